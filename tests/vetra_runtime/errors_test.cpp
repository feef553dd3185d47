// Building reports, and what Errors::report prints and raises.
#include <gtest/gtest.h>

#include <string>

#include "exn/exn.h"
#include "fixture.h"
#include "support/process.h"
#include "vetra_runtime/errors.h"

namespace {

using namespace Vetra_runtime;

class Reporting : public vetra_test::Runtime {};

const error a = Checks_undetected{"a"};
const error b = Axiom_violated{};

// Registers the axiom last, so it heads the list and is printed before the undetected check.
error_report two_errors() {
  error_report r = Errors::create(vetra_test::line_44(), "check_path");
  Errors::register_(r, a);
  Errors::register_(r, b);
  return r;
}

TEST(Errors, CreateThenRegisterPutsTheNewestFirst) {
  error_report r = Errors::create(vetra_test::lines_3_to_5(), "add_edge");
  EXPECT_EQ(r.loc, vetra_test::lines_3_to_5());
  EXPECT_EQ(r.fun_name, "add_edge");
  EXPECT_TRUE(r.errors.empty());

  // Registering must give r a new list rather than change shared nodes, or this copy would grow
  // too.
  const Plist::plist<error> before = r.errors;
  Errors::register_(r, a);
  Errors::register_(r, b);
  EXPECT_EQ(r.errors.to_vector(), (std::vector<error>{b, a}));
  EXPECT_TRUE(before.empty()) << "an earlier copy of the list is unchanged";
}

TEST(Errors, ErrorsCompareStructurally) {
  const Exn::value nf = Exn::value::of(Exn::Not_found{});
  // nf and the second exception are built separately, so equality has to come from their contents.
  // The unequal pairs below differ in one thing each: the term kind, the alternative held by the
  // error, or the list of names.
  EXPECT_EQ(
      error(Condition_raised{"t", term_kind::Postcondition, nf}),
      error(Condition_raised{"t", term_kind::Postcondition, Exn::value::of(Exn::Not_found{})}));
  EXPECT_NE(error(Condition_raised{"t", term_kind::Postcondition, nf}),
            error(Condition_raised{"t", term_kind::Precondition, nf}));
  EXPECT_NE(error(Condition_violated{"t", term_kind::Postcondition}),
            error(Invariant_violated{"t", term_kind::Postcondition}));
  EXPECT_NE(error(Undeclared_exception{{"Failure"}, nf}), error(Undeclared_exception{{}, nf}));
}

TEST_F(Reporting, ErrorPrintsInItsStandardForm) {
  const Error e(two_errors());
  EXPECT_EQ(e.name(), "Vetra_runtime.Error");
  EXPECT_EQ(Exn::to_string(Exn::value::of(e)), "Vetra_runtime.Error(_)");
  // Equality follows the report's contents: an Error built from an equal report matches, while one
  // with the same location and function but no errors does not.
  EXPECT_EQ(Exn::value::of(Error(two_errors())), Exn::value::of(e));
  EXPECT_NE(Exn::value::of(Error(Errors::create(vetra_test::line_44(), "check_path"))),
            Exn::value::of(e));
}

TEST_F(Reporting, EmptyReportPrintsNothingAndReturns) {
  // The child's streams are captured apart from the test's own, so the empty strings below show
  // that nothing was printed on either.
  const Support::outcome o = Support::run_in_child([] {
    Vetra_runtime::initialise();
    Errors::report(Errors::create(vetra_test::line_44(), "check_path"));
    return 0;
  });
  EXPECT_EQ(o.exit_status, 0);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
}

TEST_F(Reporting, NonEmptyReportPrintsOnStandardErrorAndRaisesError) {
  const Support::outcome o = Support::run_in_child([] {
    Vetra_runtime::initialise();
    const error_report r = two_errors();
    try {
      Errors::report(r);
    } catch (const Error& e) {
      // The child's return value comes back as exit_status, so each outcome has its own number: 0
      // for an equal report, 2 for a different one, 3 when report returns.
      return e.report() == r ? 0 : 2;
    }
    return 3;
  });
  EXPECT_EQ(o.exit_status, 0) << "2: Error carries another report; 3: nothing was raised";
  EXPECT_EQ(o.out, "");
  // Columns are offsets from the line start: 1879 - 1853 = 26 and 1884 - 1853 = 31. The errors are
  // printed from the head of the list, so b comes before a.
  EXPECT_EQ(o.err,
            "File \"path\", line 44, characters 26-31:\n"
            "Runtime error in function `check_path'\n"
            "  - the axiom was violated.\n"
            "  - a `checks' precondition violation in\n"
            "      `a'\n"
            "    was not detected.\n"
            "    Function should have raised `Invalid_argument'.\n");
  EXPECT_FALSE(vetra_test::has_escape(o.err));
}

TEST_F(Reporting, SuccessiveReportsStartAtColumnZero) {
  // Each report ends with its newline, so the next one is laid out afresh.
  const Support::outcome o = Support::run_in_child([] {
    Vetra_runtime::initialise();
    for (int i = 0; i < 2; ++i) {
      error_report r = Errors::create(vetra_test::line_44(), "f");
      Errors::register_(r, Axiom_violated{});
      try {
        // A non-empty report throws, and the catch below lets the loop go on to the second report
        // in the same process.
        Errors::report(r);
      } catch (const Error&) {
      }
    }
    return 0;
  });
  const std::string one =
      "File \"path\", line 44, characters 26-31:\n"
      "Runtime error in function `f'\n"
      "  - the axiom was violated.\n";
  EXPECT_EQ(o.exit_status, 0);
  EXPECT_EQ(o.err, one + one);
}

}  // namespace
