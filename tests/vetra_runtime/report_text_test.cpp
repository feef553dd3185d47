// The exact texts of reports: every violation case, the entry layout, and
// the line breaking of long lists of declared exceptions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exn/exn.h"
#include "fixture.h"
#include "format/printf.h"
#include "vetra_runtime/errors.h"

namespace {

using namespace Vetra_runtime;

// Reports are built from lists of errors, printed through the formatter with "%a" and compared
// with their complete text, so spaces and line breaks count as much as words. `report_of` and
// `text_of` do the building and printing, and `header` holds the two opening lines shared by most
// expected texts. The cases go from one report with all kinds of error to empty lists, long lists
// and a report printed inside an indented box. The class adds nothing to its fixture.
class ReportText : public vetra_test::Runtime {};

// Prints with no style renderer set, so the result should hold text alone.
std::string text_of(const error_report& r) {
  return Format::sprintf("%a", pp_error_report, r);
}

/// A report on function `f` at line 44 whose errors print in the order given.
error_report report_of(const std::vector<error>& printed_order) {
  // Errors registered later print earlier, so the list is registered back to front. To print A
  // before B, B goes in first and A second.
  error_report r = Errors::create(vetra_test::line_44(), "f");
  for (auto it = printed_order.rbegin(); it != printed_order.rend(); ++it)
    Errors::register_(r, *it);
  return r;
}

// Ends with a newline, so the expected entries appended to it begin on the third line. It fits
// only reports made for `line_44()` and a function named `f`.
const std::string header =
    "File \"path\", line 44, characters 26-31:\n"
    "Runtime error in function `f'\n";

// Shared by the cases that need some exception but don't depend on which; it prints as
// `Not_found'.
const Exn::value not_found = Exn::value::of(Exn::Not_found{});

TEST_F(ReportText, AllEightCases) {
  // One error of each kind, listed in the order in which the expected text shows them. The two
  // conditions and the invariant use different kinds of term, so the wording for the pre-state and
  // the post-state appears side by side.
  const error_report r = report_of({
      Axiom_violated{},
      Axiom_raised{not_found},
      Invariant_violated{"x > 0", term_kind::Postcondition},
      Condition_violated{"x > 0", term_kind::Precondition},
      Condition_raised{"x > 0", term_kind::Postcondition, not_found},
      Undeclared_exception{{"Invalid_argument", "Failure"}, not_found},
      Checks_undetected{"x > 0"},
      Checks_unjustified{{"a", "b"}},
  });
  const std::string text = text_of(r);
  // The raw string starts right after the header's newline, and its line breaks and leading spaces
  // are part of the expectation, so it must not be re-indented. The unjustified `checks' entry
  // returns to column 0 for two of its lines.
  EXPECT_EQ(text, header + R"(  - the axiom was violated.
  - the evaluation of the axiom raised an exception:
      `Not_found'
  - the invariant
      `x > 0'
    was violated in the post-state.
  - the pre-condition
      `x > 0'
    was violated.
  - the evaluation of the post-condition
      `x > 0'
    raised an exception:
      `Not_found'
  - it raised an unexpected exception:
      `Not_found'
    only the following exceptions were declared:
      `Invalid_argument', `Failure'
  - a `checks' precondition violation in
      `x > 0'
    was not detected.
    Function should have raised `Invalid_argument'.
  - it raised exception
       `Invalid_argument'
but none of the declared `checks' preconditions
      `a'
      `b'
were violated.)");
  EXPECT_FALSE(vetra_test::has_escape(text));
}

TEST_F(ReportText, CheckPathExample) {
  // Another function name is used here, so the expected text spells out the full header instead of
  // sharing the constant.
  error_report r = Errors::create(vetra_test::line_44(), "check_path");
  Errors::register_(r, Condition_violated{"false", term_kind::Postcondition});
  EXPECT_EQ(text_of(r),
            "File \"path\", line 44, characters 26-31:\n"
            "Runtime error in function `check_path'\n"
            "  - the post-condition\n"
            "      `false'\n"
            "    was violated.");
}

TEST_F(ReportText, NoErrorsLeavesTwoSpacesOnTheThirdLine) {
  // The indentation of the entry list is printed even when no entry follows it, and the header's
  // newline stays as well.
  EXPECT_EQ(text_of(Errors::create(vetra_test::line_44(), "f")), header + "  ");
}

TEST_F(ReportText, KindsAndStates) {
  struct row {
    term_kind kind;
    const char* name;
    const char* state;
  };
  // The display name may contain its own quotes, as in the `checks' case, and two kinds share the
  // phrase for the pre-state.
  const row rows[] = {
      {term_kind::Checks_precondition, "`checks' pre-condition", "the pre-state"},
      {term_kind::Precondition, "pre-condition", "the pre-state"},
      {term_kind::Postcondition, "post-condition", "the post-state"},
      {term_kind::Exceptional_postcondition, "exceptional post-condition",
       "an exceptional post-state"},
  };
  for (const row& k : rows) {
    EXPECT_EQ(display_name(k.kind), k.name);
    EXPECT_EQ(state_phrase(k.kind), k.state);
    // Two errors per kind are needed because a condition prints the kind's name while an invariant
    // prints its state phrase. This ties both helper functions to the text that reports really
    // contain.
    const error_report r =
        report_of({Condition_violated{"t", k.kind}, Invariant_violated{"i", k.kind}});
    EXPECT_EQ(text_of(r), header + "  - the " + k.name +
                              "\n"
                              "      `t'\n"
                              "    was violated.\n"
                              "  - the invariant\n"
                              "      `i'\n"
                              "    was violated in " +
                              k.state + ".");
  }
}

TEST_F(ReportText, ExceptionsShowTheirStandardTexts) {
  // The message contains quotes, which the standard text escapes: bad "x" is reported as "bad
  // \"x\"". The expected literal therefore needs an escaped backslash followed by an escaped
  // quote.
  const Exn::value failure = Exn::value::of(Exn::Failure("bad \"x\""));
  const error_report r = report_of(
      {Axiom_raised{failure}, Condition_raised{"t", term_kind::Exceptional_postcondition,
                                               Exn::value::of(Exn::Invalid_argument("i"))}});
  EXPECT_EQ(text_of(r), header +
                            "  - the evaluation of the axiom raised an exception:\n"
                            "      `Failure(\"bad \\\"x\\\"\")'\n"
                            "  - the evaluation of the exceptional post-condition\n"
                            "      `t'\n"
                            "    raised an exception:\n"
                            "      `Invalid_argument(\"i\")'");
}

TEST_F(ReportText, UndeclaredExceptionBreaksLongListsAtACommaToTheBoxMargin) {
  const error_report r = report_of(
      {Undeclared_exception{{"Invalid_argument", "Failure", "Not_found", "Division_by_zero",
                             "End_of_file", "Sys_error", "Stack_overflow", "Out_of_memory"},
                            not_found}});
  // The first line of names is 69 columns wide; a space and `End_of_file', would bring it to 84,
  // so the break falls after that comma. The next line starts in the same column as the first
  // name, and no space is left at the end of the line before it.
  EXPECT_EQ(text_of(r),
            header +
                "  - it raised an unexpected exception:\n"
                "      `Not_found'\n"
                "    only the following exceptions were declared:\n"
                "      `Invalid_argument', `Failure', `Not_found', `Division_by_zero',\n"
                "      `End_of_file', `Sys_error', `Stack_overflow', `Out_of_memory'");
}

TEST_F(ReportText, EmptyListsLeaveALineOfIndentation) {
  const error_report r =
      report_of({Undeclared_exception{{}, not_found}, Checks_unjustified{{}}, Axiom_violated{}});
  // Each empty list still leaves a line of six spaces. The axiom entry at the end shows that the
  // usual layout resumes after the lines in column 0.
  EXPECT_EQ(text_of(r), header +
                            "  - it raised an unexpected exception:\n"
                            "      `Not_found'\n"
                            "    only the following exceptions were declared:\n"
                            "      \n"
                            "  - it raised exception\n"
                            "       `Invalid_argument'\n"
                            "but none of the declared `checks' preconditions\n"
                            "      \n"
                            "were violated.\n"
                            "  - the axiom was violated.");
}

TEST_F(ReportText, ChecksUnjustifiedIgnoresTheSurroundingIndentation) {
  // Printed inside a deeper box, its plain newlines still start lines in
  // column 0, and entries after it are laid out as usual.
  const error_report r = report_of({Checks_unjustified{{"n >= 0"}}, Checks_undetected{"n < 10"}});
  // The four leading spaces put the box at column 4, so entries start at column 6 instead of 2.
  // The two plain lines stay in column 0, but the quoted condition between them moves with the
  // box, to column 10.
  const std::string text = Format::sprintf("    @[%a@]", pp_error_report, r);
  EXPECT_EQ(text,
            "    File \"path\", line 44, characters 26-31:\n"
            "    Runtime error in function `f'\n"
            "      - it raised exception\n"
            "           `Invalid_argument'\n"
            "but none of the declared `checks' preconditions\n"
            "          `n >= 0'\n"
            "were violated.\n"
            "      - a `checks' precondition violation in\n"
            "          `n < 10'\n"
            "        was not detected.\n"
            "        Function should have raised `Invalid_argument'.");
}

}  // namespace
