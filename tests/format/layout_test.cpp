// Whole messages laid out by the engine from their format strings, with
// small stand-ins for the printers that the reporting libraries supply.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "format/fmt.h"
#include "format/printf.h"
#include "support/golden.h"

namespace {

using Format::formatter;
using text_printer = Fmt::t<std::string>;
using thunk = std::function<void(formatter&)>;

// Lets a whole closure be the argument of one %a. Errors with different formats and argument types
// can then sit in one list with a single element printer.
const auto run_thunk = [](formatter& f, const thunk& t) { t(f); };

// The printer is captured by value because the returned function outlives the parameter. The
// quotes are written outside p, so style escapes fall between them.
text_printer quoted(text_printer p) {
  return [p](formatter& f, const std::string& s) { Format::fprintf(f, "`%a'", p, s); };
}
text_printer colored(Format::style s) {
  return Fmt::styled(s, Fmt::string());
}

// The violation report: one bullet per error, each a format of its own.
struct report_printers {
  // Members are initialised in the order of their declaration, so term must stay before terms and
  // quoted_exn before allowed, which are built from them.
  text_printer term = quoted(colored(Format::style::bold));
  // The terms are separated by a forced break, one to a line, whereas the allowed exceptions below
  // share a line as long as they fit.
  Fmt::t<std::vector<std::string>> terms = Fmt::list(term, Fmt::any("@\n"));
  text_printer quoted_exn = quoted(colored(Format::style::bold));
  Fmt::t<std::vector<std::string>> allowed = Fmt::list(quoted_exn, Fmt::comma());
  text_printer red = colored(Format::style::red);
  text_printer yellow = colored(Format::style::yellow);

  std::vector<thunk> eight_cases() const {
    const std::string x = "x > 0", exn = "Not_found";
    // The closures capture this copy by value, and so do not depend on the object they came from,
    // which is a temporary in the tests below.
    auto r = *this;
    return {
        [r](formatter& f) { Format::fprintf(f, "the axiom was %a.", r.red, "violated"); },
        [r, exn](formatter& f) {
          Format::fprintf(f, "the evaluation of the axiom %a:@\n  @[%a@]", r.red,
                          "raised an exception", r.quoted_exn, exn);
        },
        [r, x](formatter& f) {
          Format::fprintf(f, "the %a@\n  @[%a@]@\nwas %a in %a.", r.yellow, "invariant", r.term, x,
                          r.red, "violated", r.yellow, "the post-state");
        },
        [r, x](formatter& f) {
          Format::fprintf(f, "the %a@\n  @[%a@]@\nwas %a.", r.yellow, "pre-condition", r.term, x,
                          r.red, "violated");
        },
        [r, x, exn](formatter& f) {
          Format::fprintf(f, "the evaluation of the %a@\n  @[%a@]@\n%a:@\n  @[%a@]", r.yellow,
                          "post-condition", r.term, x, r.red, "raised an exception", r.quoted_exn,
                          exn);
        },
        [r, exn](formatter& f) {
          Format::fprintf(f,
                          "it raised an %a:@\n  @[%a@]@\nonly the following exceptions were "
                          "declared:@\n  @[%a@]",
                          r.red, "unexpected exception", r.quoted_exn, exn, r.allowed,
                          std::vector<std::string>{"Invalid_argument", "Failure"});
        },
        [r, x](formatter& f) {
          Format::fprintf(f,
                          "a %a in@\n  @[%a@]@\nwas not detected.@\nFunction should have "
                          "raised %a.",
                          r.red, "`checks' precondition violation", r.term, x, r.quoted_exn,
                          "Invalid_argument");
        },
        [r](formatter& f) {
          // The newlines before "but none" and "were violated" are plain characters and not forced
          // breaks, so the text after them starts at column 0 instead of the bullet's margin. The
          // forced break before the terms does return to that margin, column 4, and two spaces put
          // them at column 6. The exception stands after three spaces, at column 7.
          Format::fprintf(f,
                          "it %a@\n   @[%a@]\nbut none of the declared `checks' "
                          "preconditions@\n  @[%a@]\nwere violated.",
                          r.red, "raised exception", r.quoted_exn, "Invalid_argument", r.terms,
                          std::vector<std::string>{"a", "b"});
        },
    };
  }
};

// The errors sit in a box opened after two spaces, at column 2, and each error in another one
// opened after its dash, at column 4. Forced breaks inside an error therefore line up under its
// first word. The closing "@." ends the line and writes the text out.
void print_report(formatter& f, const std::vector<thunk>& errors) {
  const Fmt::t<thunk> bullet = [](formatter& f, const thunk& t) {
    Format::fprintf(f, "- @[%a@]", run_thunk, t);
  };
  Format::fprintf(
      f, "%s@\n%a in function %a@\n  @[%a@]@.",
      "File \"path\", line 44, characters 26-31:", Fmt::styled(Format::style::red, Fmt::string()),
      "Runtime error", quoted(colored(Format::style::blue)), "check_path",
      Fmt::list(bullet, Fmt::any("@\n")), errors);
}

TEST(Layout, EightViolationCasesInAReport) {
  std::string out;
  {
    formatter f = formatter::into(out);
    print_report(f, report_printers{}.eight_cases());
  }
  EXPECT_EQ(out,
            "File \"path\", line 44, characters 26-31:\n"
            "Runtime error in function `check_path'\n"
            "  - the axiom was violated.\n"
            "  - the evaluation of the axiom raised an exception:\n"
            "      `Not_found'\n"
            "  - the invariant\n"
            "      `x > 0'\n"
            "    was violated in the post-state.\n"
            "  - the pre-condition\n"
            "      `x > 0'\n"
            "    was violated.\n"
            "  - the evaluation of the post-condition\n"
            "      `x > 0'\n"
            "    raised an exception:\n"
            "      `Not_found'\n"
            "  - it raised an unexpected exception:\n"
            "      `Not_found'\n"
            "    only the following exceptions were declared:\n"
            "      `Invalid_argument', `Failure'\n"
            "  - a `checks' precondition violation in\n"
            "      `x > 0'\n"
            "    was not detected.\n"
            "    Function should have raised `Invalid_argument'.\n"
            "  - it raised exception\n"
            "       `Invalid_argument'\n"
            "but none of the declared `checks' preconditions\n"
            "      `a'\n"
            "      `b'\n"
            "were violated.\n");
}

// The two spaces before the box are literal text in the format, so they remain on a line of their
// own when the list prints nothing.
TEST(Layout, ReportWithoutErrorsEndsWithALineOfTwoSpaces) {
  std::string out;
  {
    formatter f = formatter::into(out);
    print_report(f, {});
  }
  EXPECT_EQ(out,
            "File \"path\", line 44, characters 26-31:\n"
            "Runtime error in function `check_path'\n"
            "  \n");
}

TEST(Layout, ReportWritesStyleEscapesOnlyWithARenderer) {
  std::string out;
  {
    formatter f = formatter::into(out);
    f.set_style_renderer(Format::ansi_style);
    // One error is enough here, the first, whose only styled word is "violated".
    print_report(f, {report_printers{}.eight_cases()[0]});
  }
  // The quotes around the function name stay outside the blue escapes, and each colour is ended by
  // code 39, which restores the default foreground.
  EXPECT_EQ(out,
            "File \"path\", line 44, characters 26-31:\n"
            "\x1b[31mRuntime error\x1b[39m in function `\x1b[34mcheck_path\x1b[39m'\n"
            "  - the axiom was \x1b[31mviolated\x1b[39m.\n");
}

// The violation message with its reproduction program.
struct step {
  std::string cmd, result;
};

// Writes the steps as a program: the last one is bound to r and checked by the assertion, those
// before it are run and their results dropped. The trace must have at least one step, because its
// last element is read unconditionally.
void print_trace(formatter& f, const std::vector<step>& trace, const std::string& exn) {
  const Fmt::t<std::string> expected = [](formatter& f, const std::string& name) {
    // The outer box opens after the 8 columns of "assert (", at column 10 once the program is
    // indented by 2. The inner one opens two columns further, so both arms of the match start at
    // column 12.
    Format::fprintf(f, "assert (@[match r with@\n  @[| Error (%s _) -> true@\n| _ -> false@]@])@\n",
                    name);
  };
  const Fmt::t<std::vector<step>> aux = [expected, exn](formatter& f, const std::vector<step>& t) {
    // Stops one short of the end, since the last step is printed below. Writing i + 1 on the left
    // avoids subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
      Format::fprintf(f, "let _ = %s@\n(* returned %s *)@\n", t[i].cmd, t[i].result);
    Format::fprintf(f, "let r = %s@\n%a(* returned %s *)@\n", t.back().cmd, expected, exn,
                    t.back().result);
  };
  Format::fprintf(
      f, "@[open %s@\nlet protect f = try Ok (f ()) with e -> Error e@\nlet sut = %s@\n%a@]",
      "Path", "empty ()", aux, trace);
}

using term = std::pair<std::string, std::string>;  // location line, clause text

// Joins the violated clauses and the program into one text. Both "@;" hints stand outside any box
// at the start of a fresh line, and each yields the empty line seen before the indented part.
std::string message(const std::vector<term>& terms, const std::vector<step>& trace) {
  const Fmt::t<term> pp_aux = [](formatter& f, const term& t) {
    // The forced break after the box belongs to the clause itself, and the list adds another
    // between clauses. Two clauses are thus a blank-looking line apart, and the last one is
    // followed by a line holding only the indentation.
    Format::fprintf(f, "@[%a@\n  @[%s@]@]@\n", Fmt::string(), t.first, t.second);
  };
  const Fmt::t<std::vector<step>> pp_trace = [](formatter& f, const std::vector<step>& t) {
    print_trace(f, t, "Not_found");
  };
  return Format::sprintf(
      "Quorel specification violation in function %s\n@;  @[%a@]@\nwhen executing the "
      "following sequence of operations:@\n@;  @[%a@]@.",
      "check_path", Fmt::list(pp_aux, Fmt::any("@\n")), terms, pp_trace, trace);
}

const term path_term{"File \"path\", line 44, characters 26-31:", "false"};
// The first step only prepares the graph. The second is the call under test, so it must come last
// to be bound to r.
const std::vector<step> path_trace{{"add_vertex 1 sut", "()"},
                                   {"protect (fun () -> check_path 1 2 sut)", "Error (Not_found)"}};

TEST(Layout, ViolationMessageOfEighteenLines) {
  EXPECT_EQ(message({path_term}, path_trace),
            Support::path_violation_message({"add_vertex 1 sut"},
                                            "protect (fun () -> check_path 1 2 sut)"));
}

TEST(Layout, ViolationMessageWithoutClausesHasOneTwoSpaceLine) {
  // With a single step the loop over the earlier ones does not run, so no "let _" line appears.
  const std::string m = message({}, {path_trace.back()});
  // The empty clause list leaves just the two literal spaces on the third line. The last line has
  // two spaces as well: the program ends with a forced break inside its box, which indents a line
  // that nothing follows.
  EXPECT_EQ(m,
            "Quorel specification violation in function check_path\n"
            "\n"
            "  \n"
            "when executing the following sequence of operations:\n"
            "\n"
            "  open Path\n"
            "  let protect f = try Ok (f ()) with e -> Error e\n"
            "  let sut = empty ()\n"
            "  let r = protect (fun () -> check_path 1 2 sut)\n"
            "  assert (match r with\n"
            "            | Error (Not_found _) -> true\n"
            "            | _ -> false)\n"
            "  (* returned Error (Not_found) *)\n"
            "  \n");
}

TEST(Layout, LongShownValuesStayOnOneLine) {
  // At 135 characters the command is far longer than a usual line. It is printed through %s, where
  // its spaces are plain text and not break hints, so the engine has no place to split it.
  const std::string long_cmd = "add_vertex " + std::string(120, '9') + " sut";
  const std::string m = message({path_term}, {{long_cmd, "()"}, path_trace.back()});
  EXPECT_NE(m.find("\n  let _ = " + long_cmd + "\n"), std::string::npos) << m;
}

}  // namespace
