// The agreement property and test, driven by a small instrumented
// specification whose every member can be told to misbehave.
#include <gtest/gtest.h>

#include <stdexcept>

#include "STM/rtype_show.h"
#include "exn/exn.h"
#include "qcheck/failure.h"
#include "qcheck/gen.h"
#include "qcheck/random.h"
#include "vetra_runtime/init.h"
#include "vetra_runtime_qcheck_stm/vetra_runtime_qcheck_stm.h"

namespace {

using Vetra_runtime_qcheck_stm::expected_result;
using Vetra_runtime_qcheck_stm::report;

// What the instrumented specification was asked to do and what it saw.
struct script {
  // Both fields are compared with the command's value, not its position in the list. The default
  // -1 matches no command that meets the precondition.
  int run_throws_at = -1;         // the command whose run throws
  int next_state_throws_at = -1;  // the command whose next_state throws
  bool init_sut_throws = false;
  bool cleanup_throws = false;
  // `suts` counts only systems that were really created, while `cleanups` and `runs` also count
  // calls that then throw.
  int suts = 0, cleanups = 0, runs = 0;
  std::vector<int> ran;
};
// Global because the members of `Counting` are static and have no object to keep this in. It must
// be reset before each scenario, or counts and faults carry over.
script the;

// A type of its own, so the table of failures can tell it from the std::runtime_error that
// `cleanup` throws.
struct boom : Exn::exception {
  boom() : exception("Test.Boom") {}
};

// Commands are integers; a negative one breaks its precondition. The model
// state counts the commands stepped over.
struct Counting {
  using cmd = int;
  using state = int;
  struct sut {
    int id;
  };
  // Draws only 0 to 9, so generated commands always meet the precondition and 7 turns up often. No
  // shrinker is passed for single commands.
  static QCheck::arbitrary<cmd> arb_cmd(const state&) {
    return QCheck::make<int>(QCheck::Gen::map([](std::int64_t x) { return static_cast<int>(x); },
                                              QCheck::Gen::int_range(0, 9)),
                             [](const int& c) { return "cmd " + std::to_string(c); });
  }
  static state init_state() { return 0; }
  // Differs on purpose from the arbitrary's "cmd N": the reproduction program shows this text, the
  // counterexample listing shows the other.
  static std::string show_cmd(const cmd& c) { return "op " + std::to_string(c) + " sut"; }
  static state next_state(const cmd& c, const state& s) {
    if (c == the.next_state_throws_at) throw boom();
    return s + 1;
  }
  // Throws before counting, so a failed creation leaves `suts` at 0 and no cleanup is expected for
  // it.
  static sut init_sut() {
    if (the.init_sut_throws) throw boom();
    return sut{++the.suts};
  }
  // Counts before throwing, so a cleanup that fails is still seen to have been called.
  static void cleanup(sut&) {
    ++the.cleanups;
    if (the.cleanup_throws) throw std::runtime_error("cleanup");
  }
  static bool precond(const cmd& c, const state&) { return c >= 0; }
  // The command is recorded before the throw, and the result is the command itself, so a trace
  // shows which call gave which result.
  static STM::res run(const cmd& c, sut&) {
    ++the.runs;
    the.ran.push_back(c);
    if (c == the.run_throws_at) throw boom();
    return STM::res(STM::int_, std::int64_t{c});
  }
  // Always false, so a property that consulted it would fail even the lists expected to pass.
  static bool postcond(const cmd&, const state&, const STM::res&) { return false; }
};
using Bridge = Vetra_runtime_qcheck_stm::Make<Counting>;

// Reports the command 7, judged against the model state before it.
std::optional<report> report_seven(const int& c, const int& s, const STM::res& r) {
  // The expected value is the model state passed in, which makes the state visible in the message:
  // after two accepted calls it reads `assert (r = 2)`. The empty clause list leaves only a blank
  // clause section under the headline.
  if (c != 7) return std::nullopt;
  return report{
      "Counter", "make ()", expected_result::value(STM::res(STM::int_, std::int64_t{s})), "op", {}};
  (void)r;
}
void no_init_check() {}

class Agree : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Vetra_runtime::initialise(); }
  void SetUp() override { the = script{}; }
};

TEST_F(Agree, PassingListsRunEverythingAndCleanUpOnce) {
  // Even an empty list creates one system and cleans it up.
  EXPECT_TRUE(Bridge::agree_prop(no_init_check, report_seven, {}));
  EXPECT_EQ(the.suts, 1);
  EXPECT_EQ(the.cleanups, 1);
  EXPECT_EQ(the.runs, 0);
  // The specification's own postcondition (always false here) is never asked.
  EXPECT_TRUE(Bridge::agree_prop(no_init_check, report_seven, {1, 2, 3}));
  EXPECT_EQ(the.ran, (std::vector<int>{1, 2, 3}));
  // The script is not reset between the two calls, so this is one cleanup for each list.
  EXPECT_EQ(the.cleanups, 2);
}

TEST_F(Agree, AReportStopsTheRunAndBecomesTheMessage) {
  std::string message;
  try {
    Bridge::agree_prop(no_init_check, report_seven, {1, 2, 7, 8, 9});
    ADD_FAILURE() << "no failure raised";
  } catch (const QCheck2::Test::User_fail& f) {
    message = f.message();
  }
  // 8 and 9 are not run once 7 has been reported.
  EXPECT_EQ(the.ran, (std::vector<int>{1, 2, 7}));
  EXPECT_EQ(the.cleanups, 1);
  // Two earlier calls, then the failing one; the expectation is the model
  // state before it (2).
  EXPECT_NE(message.find("  let _ = op 1 sut\n  (* returned 1 *)\n  let _ = op 2 sut\n"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("  let r = op 7 sut\n  assert (r = 2)\n  (* returned 7 *)\n  \n"),
            std::string::npos)
      << message;
  EXPECT_EQ(message.rfind("Quorel specification violation in function op\n\n  \nwhen", 0), 0u)
      << message;
}

TEST_F(Agree, CheckDisagreeStepsTheModelOnlyOverAcceptedCalls) {
  the.next_state_throws_at = 7;  // never reached: 7 is the failing call
  // Built directly rather than by `init_sut`, so the counters stay at 0 unless `check_disagree`
  // itself creates or cleans up a system.
  Counting::sut s{0};
  auto outcome = Bridge::check_disagree(report_seven, 0, s, {1, 7, 2});
  ASSERT_TRUE(outcome);
  // The trace pairs each command with its result and ends with the failing call: 1, then 7.
  // Command 2 is left out.
  EXPECT_EQ(outcome->first.size(), 2u);
  EXPECT_EQ(outcome->first[1].first, 7);
  EXPECT_EQ(show_res(outcome->first[1].second), "7");
  EXPECT_EQ(the.suts, 0);
  EXPECT_EQ(the.cleanups, 0);
  EXPECT_FALSE(Bridge::check_disagree(report_seven, 0, s, {}));
}

TEST_F(Agree, FailuresOfTheTestedCode) {
  struct row {
    const char* name;
    int run_throws_at, next_state_throws_at;
    bool init_sut_throws, cleanup_throws;
    std::vector<int> cmds;
    int suts, cleanups;
    bool is_boom;  // else the cleanup's exception
  };
  // Once a system exists it is cleaned up exactly once, whichever later step throws. An exception
  // from cleanup replaces what was already under way, be it a pass, a report or a `boom` from
  // `run`.
  const row rows[] = {
      {"run throws", 2, -1, false, false, {1, 2, 3}, 1, 1, true},
      {"next_state throws", -1, 1, false, false, {1, 2}, 1, 1, true},
      {"init_sut throws", -1, -1, true, false, {1}, 0, 0, true},
      {"cleanup throws after a pass", -1, -1, false, true, {1}, 1, 1, false},
      {"cleanup throws in place of a report", -1, -1, false, true, {7}, 1, 1, false},
      {"cleanup throws in place of a run failure", 1, -1, false, true, {1}, 1, 1, false},
  };
  for (const row& r : rows) {
    // `SetUp` runs once per test, not per row, so each row starts from a fresh script here.
    the = script{};
    the.run_throws_at = r.run_throws_at;
    the.next_state_throws_at = r.next_state_throws_at;
    the.init_sut_throws = r.init_sut_throws;
    the.cleanup_throws = r.cleanup_throws;
    try {
      Bridge::agree_prop(no_init_check, report_seven, r.cmds);
      ADD_FAILURE() << r.name << ": nothing raised";
    } catch (const boom&) {
      EXPECT_TRUE(r.is_boom) << r.name;
    } catch (const std::runtime_error&) {
      EXPECT_FALSE(r.is_boom) << r.name;
    }
    EXPECT_EQ(the.suts, r.suts) << r.name;
    EXPECT_EQ(the.cleanups, r.cleanups) << r.name;
  }
}

TEST_F(Agree, InvalidListsAndInitialChecksComeFirst) {
  // Preconditions are checked over the whole list before a system is created. Stepping the model
  // over -1 would throw `boom`, as -1 is also the default of `next_state_throws_at`, so the check
  // has to stop at that command.
  EXPECT_THROW(Bridge::agree_prop(no_init_check, report_seven, {1, -1, 7}),
               QCheck2::Failed_precondition);
  EXPECT_EQ(the.suts, 0);
  EXPECT_EQ(the.runs, 0);
  int checks = 0;
  // The initial check runs once, and its exception leaves the property unchanged, with no system
  // created.
  EXPECT_THROW(Bridge::agree_prop([&] { ++checks, throw boom(); }, report_seven, {1}), boom);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(the.suts, 0);
}

TEST_F(Agree, TheTestFindsShrinksAndCleansUpEverySystem) {
  QCheck::Test::t test = Bridge::agree_test(200, "counting", no_init_check, report_seven);
  EXPECT_EQ(test.name(), "counting");
  EXPECT_EQ(test.count(), 200);
  QCheck::Random_state st = QCheck::Random_state::make(7);
  QCheck::Test::result r = QCheck::Test::check(test, st);
  ASSERT_EQ(r.outcome, QCheck::Test::state::failed);
  ASSERT_EQ(r.instances.size(), 1u);
  // The smallest failing list is the one command 7.
  EXPECT_EQ(r.instances[0].text, "   cmd 7\n");
  ASSERT_EQ(r.instances[0].messages.size(), 1u);
  // Once shrunk, 7 is the first command, so it is judged against the initial state 0.
  EXPECT_NE(r.instances[0].messages[0].find("  let r = op 7 sut\n  assert (r = 0)\n"),
            std::string::npos);
  // Each shrinking attempt that runs the property creates another system, so equal totals show
  // that failing runs clean up too.
  EXPECT_EQ(the.suts, the.cleanups);
  EXPECT_GT(the.suts, 1);
}

}  // namespace
