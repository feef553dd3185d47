// The sequential agreement checks and the consistency test.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "STM/internal.h"
#include "exn/exn.h"
#include "qcheck/random.h"
#include "qcheck/test.h"
#include "support/counting_counter_spec.h"
#include "util/vertical.h"

namespace {
namespace agree_test {

using namespace Counter;
using M = STM::Internal::Make<careful>;
using list = std::vector<cmd>;

// The call counters are shared by the tests, so they are cleared before each one; a test that
// counts both checks clears them again in between.
class Agree : public ::testing::Test {
 protected:
  void SetUp() override { reset_counts(); }
};

// Agreement is true from one check and nullopt from the other. The caller supplies the model state
// and the system, so an empty list needs no call into the specification.
TEST_F(Agree, EmptySequenceCallsNothing) {
  sut x;
  EXPECT_TRUE(M::interp_agree(0, x, {}));
  EXPECT_EQ(M::check_disagree(0, x, {}), std::nullopt);
  EXPECT_EQ(counted.total(), 0);
}

// A command runs before its result is judged, so the failing third one still changes the system (1
// + 2 + 4 = 7) and is the last entry of the trace.
TEST_F(Agree, StopsAtTheThirdOfFive) {
  const list cmds = {add(1), add(2), bad(add(4)), add(8), add(16)};
  sut x;
  std::optional<std::vector<M::observed>> trace = M::check_disagree(0, x, cmds);
  ASSERT_TRUE(trace.has_value());
  ASSERT_EQ(trace->size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*trace)[i].first, cmds[i]);
    EXPECT_EQ(STM::show_res((*trace)[i].second), "()");
  }
  EXPECT_EQ(counted.run, 3);
  EXPECT_EQ(x.value, 7);             // commands four and five never ran
  EXPECT_EQ(counted.next_state, 2);  // not for the failing command

  reset_counts();
  // A fresh system is needed: x already holds 7, while the model starts again from 0.
  sut y;
  EXPECT_FALSE(M::interp_agree(0, y, cmds));
  EXPECT_EQ(counted.run, 3);
  EXPECT_EQ(y.value, 7);
  EXPECT_EQ(counted.next_state, 3);  // the model steps over the failing command
  // Neither creating nor cleaning up the system is done by the check; both stay with the caller.
  EXPECT_EQ(counted.init_sut + counted.cleanup, 0);
}

// The two checks differ when a postcondition fails: interp_agree still steps the model, so the
// exception of boom escapes, while check_disagree returns its trace without taking that step. In
// both, the third command never runs.
TEST_F(Agree, ThrowingModelStepOfAFailingCommand) {
  const list cmds = {add(1), bad(boom()), add(5)};
  sut x;
  EXPECT_THROW(M::interp_agree(0, x, cmds), Exn::Failure);
  EXPECT_EQ(counted.run, 2);

  reset_counts();
  sut y;
  std::optional<std::vector<M::observed>> trace = M::check_disagree(0, y, cmds);
  ASSERT_TRUE(trace.has_value());
  ASSERT_EQ(trace->size(), 2u);
  EXPECT_EQ(trace->back().first, bad(boom()));
  EXPECT_EQ(counted.run, 2);
}

TEST_F(Agree, ResultsAreJudgedAgainstTheStateBefore) {
  struct row {
    const char* name;
    list cmds;
    bool agree;
    std::size_t trace_length;  // when they disagree
  };
  // The trace length includes the failing command: in the third row four commands agree and the
  // fifth does not, giving 5. The 0 in agreeing rows is never compared, since no trace comes back.
  const std::vector<row> rows = {
      {"reads what was added", {add(2), get(), add(3), get()}, true, 0},
      {"reads the start", {get(), add(1)}, true, 0},
      {"model off by one", {add(2), get(), add(3), get(), bad(get())}, false, 5},
      {"first command fails", {bad(get()), add(1)}, false, 1},
      {"last command fails", {add(1), add(1), bad(add(1))}, false, 3},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    sut x;
    EXPECT_EQ(M::interp_agree(0, x, r.cmds), r.agree);
    sut y;
    std::optional<std::vector<M::observed>> trace = M::check_disagree(0, y, r.cmds);
    EXPECT_EQ(trace.has_value(), !r.agree);
    if (trace) {
      EXPECT_EQ(trace->size(), r.trace_length);
    }
  }
}

TEST_F(Agree, StartsFromTheGivenState) {
  sut x;
  x.value = 10;
  EXPECT_TRUE(M::interp_agree(10, x, {get(), add(1), get()}));
  sut y;
  y.value = 10;
  // The add passes although model and system differ, because its unit result reveals nothing. The
  // get then returns 11 against a model state of 1.
  EXPECT_FALSE(M::interp_agree(0, y, {add(1), get()}));
  sut z;
  z.value = 10;
  std::optional<std::vector<M::observed>> trace = M::check_disagree(0, z, {add(1), get()});
  ASSERT_TRUE(trace.has_value());
  EXPECT_EQ(STM::show_res(trace->back().second), "11");
}

// Here boom meets its postcondition, so both checks go on to step the model and both throw. The
// step is taken after the last command too, which the second list shows.
TEST_F(Agree, ExceptionsLeaveBothChecks) {
  // A throwing model step of a passing command, also as the last command.
  for (const list& cmds : {list{add(1), boom(), add(1)}, list{add(1), boom()}}) {
    sut x;
    EXPECT_THROW(M::interp_agree(0, x, cmds), Exn::Failure);
    sut y;
    EXPECT_THROW(M::check_disagree(0, y, cmds), Exn::Failure);
    EXPECT_EQ(y.value, 1);  // the system keeps what the commands did
  }
}

TEST_F(Agree, LongSequencesInALoop) {
  list cmds(10000, add(1));
  // The 9999 adds before it agree, so the trace holds all 10000 commands and ends with the value
  // 9999.
  cmds.back() = bad(get());
  sut x;
  EXPECT_FALSE(M::interp_agree(0, x, cmds));
  sut y;
  std::optional<std::vector<M::observed>> trace = M::check_disagree(0, y, cmds);
  ASSERT_TRUE(trace.has_value());
  EXPECT_EQ(trace->size(), 10000u);
  EXPECT_EQ(STM::show_res(trace->back().second), "9999");
  cmds.back() = get();
  sut z;
  EXPECT_TRUE(M::interp_agree(0, z, cmds));
}

// The first generated sequence that breaks a precondition, replaying the
// check loop's draws from `seed`, and the number of valid ones before it.
template <class S>
std::pair<std::int64_t, std::optional<std::vector<cmd>>> first_invalid(std::int64_t seed,
                                                                       std::int64_t count) {
  using N = STM::Internal::Make<S>;
  QCheck::arbitrary<std::vector<cmd>> arb = N::arb_cmds(S::init_state());
  QCheck::Random_state st = QCheck::Random_state::make(seed);
  // Each round must take exactly one sequence from the random state and nothing else, or the
  // replay drifts away from the run it mirrors. If the fifth sequence is the first invalid one,
  // the count returned is 4.
  for (std::int64_t valid = 0; valid < count; ++valid) {
    std::vector<cmd> cmds = arb.gen(st);
    if (!N::cmds_ok(S::init_state(), cmds)) return {valid, cmds};
  }
  return {count, std::nullopt};
}

TEST_F(Agree, ConsistencyTestFailsOnAPreconditionViolated) {
  using N = STM::Internal::Make<sloppy>;
  QCheck::Test::t test = N::consistency_test(300, "sloppy counter");
  EXPECT_EQ(test.name(), "sloppy counter");
  EXPECT_EQ(test.count(), 300);
  for (std::int64_t seed : {1, 2, 3}) {
    SCOPED_TRACE(seed);
    QCheck::Random_state st = QCheck::Random_state::make(seed);
    const QCheck::Test::result r = QCheck::Test::check(test, st);
    auto [valid, cmds] = first_invalid<sloppy>(seed, 300);
    // The seeds must yield an invalid sequence within 300 draws; without one there is nothing to
    // dereference for the text comparison below.
    ASSERT_TRUE(cmds.has_value());
    EXPECT_EQ(r.outcome, QCheck::Test::state::failed);
    // Exactly the valid sequences before the first invalid one passed.
    EXPECT_EQ(r.passed, valid);
    ASSERT_EQ(r.instances.size(), 1u);
    // Shrinking offers only valid sequences, none of which fails the law.
    EXPECT_EQ(r.instances[0].shrink_steps, 0);
    // With no shrink steps taken, the reported counterexample is the drawn sequence itself, so its
    // text can be compared with the replayed one.
    EXPECT_EQ(r.instances[0].text, Util::print_vertical(show, *cmds));
  }
}

TEST_F(Agree, ConsistencyTestPassesWhenPreconditionsAreRespected) {
  using N = STM::Internal::Make<careful>;
  QCheck::Random_state st = QCheck::Random_state::make(7);
  const QCheck::Test::result r = QCheck::Test::check(N::consistency_test(300, "careful"), st);
  EXPECT_EQ(r.outcome, QCheck::Test::state::success);
  // Success alone does not tell how many sequences were tried; this shows that all 300 requested
  // ones passed.
  EXPECT_EQ(r.passed, 300);
  // The generator did produce commands with a precondition to respect.
  EXPECT_GT(counted.precond, 300);
}

}  // namespace agree_test
}  // namespace
