// Reports, their merging, and the witness of undescribed results.
#include <gtest/gtest.h>

#include "STM/rtype_show.h"
#include "exn/exn.h"
#include "main/locations.h"
#include "vetra_runtime_qcheck_stm/vetra_runtime_qcheck_stm.h"

namespace {

using namespace Vetra_runtime_qcheck_stm;

// Pins every field but the function name and the terms, so reports built here differ only where a
// test makes them differ.
report make(std::string fun, std::vector<term> terms) {
  return report{"Path", "empty ()", expected_result::exception("Not_found"), std::move(fun),
                std::move(terms)};
}

TEST(Report, AppendKeepsTheGivenValueOrMergesTerms) {
  const term a_term{"a", Main::Locations::assoc_body()};
  const term b_term{"b", Main::Locations::check_path_not_found()};
  report a = make("f", {a_term});
  report b = make("f", {b_term});
  // A differing module name must not stop the merge. The merged report keeps the left one's
  // "Path", and its terms are the left terms followed by the right ones.
  b.module_name = "Other";
  EXPECT_EQ(append(std::nullopt, std::nullopt), std::nullopt);
  EXPECT_EQ(append(a, std::nullopt), a);
  EXPECT_EQ(append(std::nullopt, b), b);
  std::optional<report> merged = append(a, b);
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->module_name, "Path");
  EXPECT_EQ(merged->function_name, "f");
  EXPECT_EQ(merged->terms, (std::vector<term>{a_term, b_term}));
  // Differing terms alone would be merged, as above, so it is the function names "f" and "g" that
  // raise the assertion.
  EXPECT_THROW(append(a, make("g", {})), Exn::Assert_failure);
}

TEST(Report, EqualityIsFieldByField) {
  EXPECT_EQ(make("f", {}), make("f", {}));
  EXPECT_NE(make("f", {}), make("g", {}));
  report v1 = make("f", {});
  v1.expected = expected_result::value(STM::res(STM::int_, std::int64_t{1}));
  report v2 = v1;
  // Built again rather than left as the copy from v1, so that equality must hold between two
  // results made separately, and the 2 below shows that the shown integer counts.
  v2.expected = expected_result::value(STM::res(STM::int_, std::int64_t{1}));
  EXPECT_EQ(v1, v2);
  v2.expected = expected_result::value(STM::res(STM::int_, std::int64_t{2}));
  EXPECT_NE(v1, v2);
  // Here the expected results are of different kinds, a value against the exception Not_found.
  EXPECT_NE(v1, make("f", {}));
}

TEST(Dummy, WitnessAndPrinter) {
  EXPECT_EQ(Dummy.name(), "Vetra_runtime_qcheck_stm.Dummy");
  EXPECT_EQ(show_res(STM::res(dummy, Values::unit{})), "unknown value");
  EXPECT_EQ(dummy.show(Values::unit{}), "unknown value");
  EXPECT_TRUE(is_dummy(STM::res(dummy, Values::unit{})));
  // The first of these carries the same Values::unit payload as the dummy result, so is_dummy has
  // to tell them apart by the type witness and not by the value.
  const STM::res others[] = {STM::res(STM::unit, Values::unit{}),
                             STM::res(STM::int_, std::int64_t{0}), STM::res(STM::bool_, true),
                             STM::res(STM::option(STM::int_), std::optional<std::int64_t>{})};
  for (const STM::res& r : others) EXPECT_FALSE(is_dummy(r)) << show_res(r);
  // A case of the same name made elsewhere is another case.
  static constexpr STM::rtype_case impostor{"Vetra_runtime_qcheck_stm.Dummy", 0};
  EXPECT_FALSE(is_dummy(
      STM::res(STM::rtype_show<Values::unit>(impostor, [](const Values::unit&) { return "x"; }),
               Values::unit{})));
}

}  // namespace
