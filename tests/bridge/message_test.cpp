// The violation message: headline, violated clauses, reproduction program.
#include <gtest/gtest.h>

#include "STM/rtype_show.h"
#include "exn/exn.h"
#include "main/locations.h"
#include "main/spec.h"
#include "qcheck/failure.h"
#include "support/golden.h"
#include "values/result.h"
#include "vetra_runtime/init.h"
#include "vetra_runtime_qcheck_stm/dummy.h"

namespace {

using Main::check_result;
using Main::STMTests;
using Vetra_runtime_qcheck_stm::expected_result;
using Vetra_runtime_qcheck_stm::report;

// Checks the text of a violation report against literal strings. Each test pairs a trace, the
// calls made with their results, with a report holding the expectation and the violated clauses,
// and `message_of` catches the failure that `message` raises to get at its text. The expected text
// is put together from clause lines, the fixed `program_head` and a body that depends on the
// trace, so a change in layout usually touches several of these constants.
STM::res unit_res() {
  return STM::res(STM::unit, Values::unit{});
}
// The exception is held as an error value inside the result, which is why the trace prints it as
// `Error (Not_found)`.
STM::res not_found_res() {
  return STM::res(Main::check_path_result(), check_result::error(Exn::value::of(Exn::Not_found{})));
}

// The base report: one clause and an expected exception. Tests copy it and change the one field
// they are about.
report path_report() {
  return report{"Path",
                "empty ()",
                expected_result::exception("Not_found"),
                "check_path",
                {{"false", Main::Locations::check_path_not_found()}}};
}

// The text that `message` raises as the user failure.
std::string message_of(const STMTests::trace& t, const report& r) {
  // Raising is the normal outcome. If `message` returns, the failure is recorded and the empty
  // string lets the caller's comparison go on; other exceptions pass through.
  try {
    STMTests::message(t, r);
  } catch (const QCheck2::Test::User_fail& f) {
    return f.message();
  }
  ADD_FAILURE() << "message returned without raising";
  return "";
}

class Message : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Vetra_runtime::initialise(); }
};

// The part of the program that is the same for every trace here. `sut` is set from the report's
// "empty ()".
const char* const program_head =
    "when executing the following sequence of operations:\n"
    "\n"
    "  open Path\n"
    "  let protect f = try Ok (f ()) with e -> Error e\n"
    "  let sut = empty ()\n";

// Replaces the equality assertion when the report expects an exception: the match ignores the
// exception's arguments and rejects a normal result.
const char* const not_found_assertion =
    "  assert (match r with\n"
    "            | Error (Not_found _) -> true\n"
    "            | _ -> false)\n";

TEST_F(Message, CheckPathNotFoundAfterOneVertexGivesTheWholeMessage) {
  const std::string text =
      message_of({{Main::Add_vertex{1}, unit_res()}, {Main::Check_path{1, 2}, not_found_res()}},
                 path_report());
  EXPECT_EQ(text, Support::path_violation_message({"add_vertex 1 sut"},
                                                  "protect (fun () -> check_path 1 2 sut)"));
  // The 18 lines are 2 for the headline, 3 for the clause, 5 for the program head, 2 for the
  // add_vertex call and 6 for the failing call with its assertion and closing line.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 18);
}

TEST_F(Message, TraceLengthsAndExpectations) {
  // Shared by all rows, because they change only the expected result and never the clauses of
  // `path_report`.
  const std::string clauses =
      "Quorel specification violation in function check_path\n"
      "\n"
      "  File \"path\", line 44, characters 26-31:\n"
      "    false\n"
      "  \n";
  report int_value = path_report();
  // A negative value stands bare in the assertion, `r = -7`, whereas a negative argument in a call
  // is put in parentheses, `(-7)`.
  int_value.expected = expected_result::value(STM::res(STM::int_, std::int64_t{-7}));
  report dummy_value = path_report();
  // With the dummy type there is nothing to compare, so the assertion line is dropped and the
  // result prints as "unknown value".
  dummy_value.expected =
      expected_result::value(STM::res(Vetra_runtime_qcheck_stm::dummy, Values::unit{}));
  struct row {
    const char* name;
    STMTests::trace trace;
    report r;
    std::string body;  // the lines after "let sut = ..."
  };
  // Only the last entry is bound to `r` and asserted on; earlier ones become `let _` with their
  // result in a comment. With a single entry there are no `let _` lines.
  const row rows[] = {
      {"one entry",
       {{Main::Check_path{1, 2}, not_found_res()}},
       path_report(),
       "  let r = protect (fun () -> check_path 1 2 sut)\n" + std::string(not_found_assertion) +
           "  (* returned Error (Not_found) *)\n  \n"},
      {"three entries",
       {{Main::Add_edge{-7, 0}, unit_res()},
        {Main::Add_vertex{3}, unit_res()},
        {Main::Check_path{-7, 5}, not_found_res()}},
       path_report(),
       "  let _ = add_edge (-7) 0 sut\n"
       "  (* returned () *)\n"
       "  let _ = add_vertex 3 sut\n"
       "  (* returned () *)\n"
       "  let r = protect (fun () -> check_path (-7) 5 sut)\n" +
           std::string(not_found_assertion) + "  (* returned Error (Not_found) *)\n  \n"},
      {"value expected",
       {{Main::Add_vertex{2}, STM::res(STM::int_, std::int64_t{5})}},
       int_value,
       "  let r = add_vertex 2 sut\n"
       "  assert (r = -7)\n"
       "  (* returned 5 *)\n"
       "  \n"},
      {"dummy value expected",
       {{Main::Add_vertex{2}, STM::res(Vetra_runtime_qcheck_stm::dummy, Values::unit{})}},
       dummy_value,
       "  let r = add_vertex 2 sut\n"
       "  (* returned unknown value *)\n"
       "  \n"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(message_of(r.trace, r.r), clauses + program_head + r.body) << r.name;
  }
}

TEST_F(Message, ClauseLists) {
  report two = path_report();
  // Clauses print in list order, each with its own location and closing line, so the added one
  // comes second.
  two.terms.emplace_back("x > 0", Main::Locations::assoc_body());
  report none = path_report();
  // With no clauses the closing line of the section still remains, between the headline's blank
  // line and the program.
  none.terms.clear();
  const STMTests::trace t{{Main::Check_path{1, 2}, not_found_res()}};
  // The program does not depend on the clauses, so both expectations end in the same text.
  const std::string tail = std::string(program_head) +
                           "  let r = protect (fun () -> check_path 1 2 sut)\n" +
                           not_found_assertion + "  (* returned Error (Not_found) *)\n  \n";
  EXPECT_EQ(message_of(t, two),
            "Quorel specification violation in function check_path\n"
            "\n"
            "  File \"path\", line 44, characters 26-31:\n"
            "    false\n"
            "  \n"
            "  File \"path\", line 3, characters 6-95:\n"
            "    x > 0\n"
            "  \n" +
                tail);
  EXPECT_EQ(message_of(t, none),
            "Quorel specification violation in function check_path\n"
            "\n"
            "  \n" +
                tail);
}

TEST_F(Message, ShownTextsStayOnOneLineWhateverTheirLength) {
  report r = path_report();
  r.function_name = std::string(120, 'f');
  const std::string text = message_of(
      {{Main::Check_path{4611686018427387903, -4611686018427387904}, not_found_res()}}, r);
  // This line is 87 characters long, so a printer that breaks lines at 80 columns would split it
  // and the search would fail.
  EXPECT_NE(text.find("  let r = protect (fun () -> check_path 4611686018427387903 "
                      "(-4611686018427387904) sut)\n"),
            std::string::npos);
  EXPECT_EQ(
      text.rfind("Quorel specification violation in function " + std::string(120, 'f') + "\n\n", 0),
      0u);
}

TEST_F(Message, AnEmptyTraceIsAProgrammingError) {
  // The last entry of a trace is the failing call, so an empty one has nothing to report. It
  // raises an assertion failure, not the user failure that `message_of` catches.
  EXPECT_THROW(STMTests::message({}, path_report()), Exn::Assert_failure);
}

}  // namespace
