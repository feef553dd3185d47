// Reports, their merging, and the witness of undescribed results.
#include <gtest/gtest.h>

#include "STM/rtype_show.h"
#include "exn/exn.h"
#include "main/locations.h"
#include "vetra_runtime_qcheck_stm/vetra_runtime_qcheck_stm.h"

namespace {

using namespace Vetra_runtime_qcheck_stm;

// Fixes the module, the setup text and the expected result, so that two reports made here can
// differ only in function name and clauses.
report make(std::string fun, std::vector<term> terms) {
  return report{"Path", "empty ()", expected_result::exception("Not_found"), std::move(fun),
                std::move(terms)};
}

TEST(Report, AppendKeepsTheGivenValueOrMergesTerms) {
  const term a_term{"a", Main::Locations::assoc_body()};
  const term b_term{"b", Main::Locations::check_path_not_found()};
  report a = make("f", {a_term});
  report b = make("f", {b_term});
  // The differing module name shows which side wins: the merge below still succeeds and keeps
  // "Path" from the first report.
  b.module_name = "Other";
  EXPECT_EQ(append(std::nullopt, std::nullopt), std::nullopt);
  EXPECT_EQ(append(a, std::nullopt), a);
  EXPECT_EQ(append(std::nullopt, b), b);
  std::optional<report> merged = append(a, b);
  // Guards the dereferences below, which need a report to be present.
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->module_name, "Path");
  EXPECT_EQ(merged->function_name, "f");
  // The first report's clauses come before the second's.
  EXPECT_EQ(merged->terms, (std::vector<term>{a_term, b_term}));
  // Reports can be merged only for the same function; "f" against "g" raises an assertion failure
  // instead of returning a report.
  EXPECT_THROW(append(a, make("g", {})), Exn::Assert_failure);
}

TEST(Report, EqualityIsFieldByField) {
  EXPECT_EQ(make("f", {}), make("f", {}));
  EXPECT_NE(make("f", {}), make("g", {}));
  report v1 = make("f", {});
  v1.expected = expected_result::value(STM::res(STM::int_, std::int64_t{1}));
  report v2 = v1;
  // Packs the number afresh, so the equality below must compare the packed values and cannot rest
  // on v2 being a copy of v1.
  v2.expected = expected_result::value(STM::res(STM::int_, std::int64_t{1}));
  EXPECT_EQ(v1, v2);
  v2.expected = expected_result::value(STM::res(STM::int_, std::int64_t{2}));
  EXPECT_NE(v1, v2);
  // A returned value and an exception differ even when all other fields agree.
  EXPECT_NE(v1, make("f", {}));
}

// The clauses listed in place, as a checker writes them, and every copy and
// move of a report keep each field and the clauses' order.
TEST(Report, ConstructionCopiesAndMovesKeepEveryField) {
  const term a_term{"a", Main::Locations::assoc_body()};
  const term b_term{"b", Main::Locations::check_path_not_found()};
  const report listed{
      "Path", "empty ()", expected_result::exception("Not_found"), "f", {a_term, b_term}};
  EXPECT_EQ(listed, make("f", {a_term, b_term}));
  // The order of clauses is part of equality, so the same two clauses swapped make a different
  // report.
  EXPECT_NE(listed, make("f", {b_term, a_term}));
  EXPECT_EQ(listed.module_name, "Path");
  EXPECT_EQ(listed.init_sut_text, "empty ()");
  EXPECT_EQ(listed.function_name, "f");
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas into
  // several macro arguments.
  EXPECT_EQ((report{"Path", "empty ()", expected_result::exception("Not_found"), "f", {}}),
            make("f", {}));

  // Moves are made from this copy, so that listed stays intact as the reference for the checks
  // that follow.
  report copy = listed;
  EXPECT_EQ(copy, listed);
  report moved = std::move(copy);
  EXPECT_EQ(moved, listed);
  report assigned = make("g", {});
  // The target already holds another name and no clauses; assignment must replace both.
  assigned = listed;
  EXPECT_EQ(assigned, listed);
  // Goes back from two clauses to one, this time from a temporary, so a clause left over from the
  // old contents would show.
  assigned = make("g", {b_term});
  EXPECT_EQ(assigned, make("g", {b_term}));
  // The reports above expect an exception; this covers copying and moving the other kind, which
  // holds a packed result.
  expected_result value = expected_result::value(STM::res(STM::int_, std::int64_t{3}));
  expected_result value_copy = value;
  EXPECT_EQ(value_copy, value);
  expected_result value_moved = std::move(value_copy);
  EXPECT_EQ(value_moved, value);

  // An empty report: empty texts, no clause, an exception with an empty name.
  const report empty;
  EXPECT_EQ(empty.module_name, "");
  EXPECT_EQ(empty.init_sut_text, "");
  EXPECT_EQ(empty.function_name, "");
  EXPECT_TRUE(empty.terms.empty());
  EXPECT_EQ(empty.expected, expected_result::exception(""));
  EXPECT_EQ(expected_result{}, expected_result::exception(""));
}

// From literals, as a hand-written checker builds a report: the same report
// as from strings, the clauses kept in the order listed.
TEST(Report, BuiltFromLiteralsEqualsBuiltFromStrings) {
  const std::string name = "Not_found";
  EXPECT_EQ(expected_result::exception("Not_found"), expected_result::exception(name));
  EXPECT_NE(expected_result::exception("Failure"), expected_result::exception(name));

  // The nested braces build each clause directly from a literal and a location, without a named
  // term or vector.
  const report from_literals{
      "Path",
      "empty ()",
      expected_result::exception("Not_found"),
      "f",
      {{"a", Main::Locations::assoc_body()}, {"b", Main::Locations::check_path_not_found()}}};
  EXPECT_EQ(from_literals, make("f", {{"a", Main::Locations::assoc_body()},
                                      {"b", Main::Locations::check_path_not_found()}}));
  EXPECT_NE(from_literals, make("f", {{"b", Main::Locations::check_path_not_found()},
                                      {"a", Main::Locations::assoc_body()}}));
  // Empty braces in the last place must mean no clauses, the same as an empty vector passed
  // through make.
  const report no_clause{"Path", "empty ()", expected_result::exception("Not_found"), "f", {}};
  EXPECT_EQ(no_clause, make("f", {}));
}

TEST(Dummy, WitnessAndPrinter) {
  EXPECT_EQ(Dummy.name(), "Vetra_runtime_qcheck_stm.Dummy");
  EXPECT_EQ(show_res(STM::res(dummy, Values::unit{})), "unknown value");
  EXPECT_EQ(dummy.show(Values::unit{}), "unknown value");
  EXPECT_TRUE(is_dummy(STM::res(dummy, Values::unit{})));
  // The first entry packs the same unit value as the dummy results above, so is_dummy must tell
  // them apart by the witness and not by the value.
  const STM::res others[] = {STM::res(STM::unit, Values::unit{}),
                             STM::res(STM::int_, std::int64_t{0}), STM::res(STM::bool_, true),
                             STM::res(STM::option(STM::int_), std::optional<std::int64_t>{})};
  for (const STM::res& r : others) EXPECT_FALSE(is_dummy(r)) << show_res(r);
  // A case of the same name made elsewhere is another case.
  static constexpr STM::rtype_case impostor{"Vetra_runtime_qcheck_stm.Dummy", 0};
  // Name, value type and value all match the real witness here, so a comparison by name would
  // wrongly accept this result.
  EXPECT_FALSE(is_dummy(
      STM::res(STM::rtype_show<Values::unit>(impostor, [](const Values::unit&) { return "x"; }),
               Values::unit{})));
}

}  // namespace
