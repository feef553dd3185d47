// The controlled mode of the parallel test: what it finds under each
// strategy, how it reports races and deadlocks, that a failure replays to
// the same text, that the schedule shrinks, that a system changing outside
// the primitives is called out, and the exhaustive search's bound.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <regex>
#include <string>
#include <vector>

#include "STM/internal.h"
#include "STM/parallel.h"
#include "STM/sched.h"
#include "bank_spec.h"
#include "bounded_counter.h"
#include "counter_spec.h"
#include "exn/exn.h"
#include "gtest_integration/check.h"
#include "qcheck/failure.h"
#include "qcheck/random.h"
#include "qcheck/seed.h"
#include "qcheck/test.h"
#include "sched_fixtures.h"
#include "stack.h"
#include "stack_spec.h"
#include "support/caught.h"
#include "support/process.h"

namespace {

using P = STM::sched::primitives;
using Racy_counter = Bounded_counter_spec<Bounded_counter<P, true>>;
using Correct_counter = Bounded_counter_spec<Bounded_counter<P, false>>;
using QCheck::Test::state;

// Sets the mode and the strategy and leaves the rest at the defaults, so a test that needs other
// bounds edits the returned options.
STM::parallel_options controlled(STM::schedule_strategy s) {
  STM::parallel_options o;
  o.mode = STM::parallel_mode::controlled;
  o.schedule.strategy = s;
  return o;
}

/// The failure's message of `test` run from `seed`; empty when it passed.
struct checked {
  state outcome;
  std::string message;
};
checked check(const QCheck::Test::t& test, std::int64_t seed) {
  // The runner's global seed is set along with the local generator, so that both come from the
  // same number; it is put to -1 after the run so that this seed does not carry over into later
  // tests.
  QCheck_base_runner::set_seed(seed);
  QCheck::Random_state st = QCheck::Random_state::make(seed);
  const QCheck::Test::result r = QCheck::Test::check(test, st);
  QCheck_base_runner::set_seed(-1);
  checked c{r.outcome, {}};
  // The first message of the first counter-example is preferred. A run that ended by an exception
  // without such a message gives the exception's text instead, and a passing run leaves the
  // message empty.
  if (!r.instances.empty() && !r.instances[0].messages.empty())
    c.message = r.instances[0].messages[0];
  else if (r.exception)
    c.message = Exn::to_string(*r.exception);
  return c;
}

/// The message `parallel_prop` fails with on `t`, without its replay line.
template <class S>
std::string prop_failure(const typename STM::Internal::Make<S>::triple& t,
                         const STM::parallel_options& o) {
  // The property runs directly on the given triple, with no generation or shrinking around it.
  // Only a User_fail is turned into text; another exception leaves the function and fails the
  // calling test.
  try {
    STM::parallel_prop<S>(t, o);
  } catch (const QCheck2::Test::User_fail& e) {
    std::string m = e.message();
    // The text is cut at the line break before the replay line, so callers can compare the whole
    // remainder exactly.
    if (const auto at = m.find("\nreplay with:"); at != std::string::npos) m.resize(at);
    return m;
  }
  // Reached when the property did not throw. ADD_FAILURE records the failure without returning,
  // which a function with a string result needs, and the empty text then fails the caller's
  // searches too.
  ADD_FAILURE() << "the triple passed";
  return "";
}

// Counts matches that do not overlap. The iterators refer to the regex rather than copy it, so it
// has to live until the count is done; a temporary passed by a caller lasts for the whole call.
std::size_t count_of(const std::string& text, const std::regex& re) {
  return static_cast<std::size_t>(
      std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

TEST(Controlled, EveryStrategyFindsTheCheckThenActRaceAndReplaysItToTheSameText) {
  for (auto s : {STM::schedule_strategy::random_walk, STM::schedule_strategy::pct,
                 STM::schedule_strategy::exhaustive}) {
    const QCheck::Test::t test =
        STM::parallel_test<Racy_counter>(100, "bounded counter", controlled(s));
    for (std::int64_t seed : {1}) {
      const checked first = check(test, seed);
      ASSERT_EQ(first.outcome, state::failed) << static_cast<int>(s) << " seed " << seed;
      EXPECT_NE(first.message.find("no interleaving of the two columns explains these results"),
                std::string::npos)
          << first.message;
      // Shrunk: random walk preempts at many decisions, one is enough.
      EXPECT_NE(first.message.find("Interleaving, 1 preemption (marked *):"), std::string::npos)
          << first.message;
      // The untrimmed messages are compared, so the replay line has to come out the same as well
      // as the results and the interleaving.
      EXPECT_EQ(check(test, seed).message, first.message);
    }
  }
}

TEST(Controlled, TheGoogleTestIntegrationShowsTheSameFailureText) {
  const QCheck::Test::t test = STM::parallel_test<Racy_counter>(
      100, "bounded counter", controlled(STM::schedule_strategy::random_walk));
  std::string console = check(test, 5).message;
  // This check also guards the cut below: resizing to npos would throw instead of reporting the
  // missing line.
  ASSERT_NE(console.find("\nreplay with:"), std::string::npos) << console;
  console.resize(console.find("\nreplay with:"));
  ::setenv("STM_GTEST_SEED", "5", 1);
  // The integration takes its seed from the environment variable, set to the same 5 that gave the
  // console text. The variable is removed before the assertions, since a failing ASSERT returns
  // from the test at once.
  const ::testing::AssertionResult r = Gtest_integration::passes("test", test);
  ::unsetenv("STM_GTEST_SEED");
  ASSERT_FALSE(r);
  // The console text has to appear inside the integration's message; text around it is allowed.
  EXPECT_NE(std::string(r.message()).find(console), std::string::npos) << r.message();
}

TEST(Controlled, AFaultThatNeedsAPreemptionPassesTheBoundZeroAndFailsTheBoundOne) {
  using S = Racy_counter;
  // The three lists are the common prefix, the left thread and the right thread, with one incr
  // each.
  const STM::Internal::Make<S>::triple t{{S::incr{}}, {S::incr{}}, {S::incr{}}};
  STM::parallel_options o = controlled(STM::schedule_strategy::exhaustive);
  // With no preemption allowed, one incr finishes before the other starts, so the check and the
  // addition of a call are not separated and the results fit a sequential order.
  o.schedule.max_preemptions = 0;
  EXPECT_TRUE(STM::parallel_prop<S>(t, o));
  // One preemption is enough to stop the left thread between its load and its fetch_add, let the
  // right thread do both, and then let the left one add on the strength of an outdated check.
  o.schedule.max_preemptions = 1;
  const std::string m = prop_failure<S>(t, o);
  // The whole text is compared, including the number of the failing schedule. A change to the
  // table layout, the names of the operations or the order of the search therefore shows up here.
  EXPECT_EQ(m,
            "Results observed in the controlled run:\n"
            "\n"
            "                            |            \n"
            "                     incr sut : true     \n"
            "                            |            \n"
            "                 .---------------------.\n"
            "                 |                     |            \n"
            "          incr sut : true       incr sut : true     \n"
            "\n"
            "no interleaving of the two columns explains these results (schedule 4 of the "
            "exhaustive search with at most 1 preemption)\n"
            "\n"
            "Interleaving, 1 preemption (marked *):\n"
            "\n"
            "  step  thread  command      operation\n"
            "     1  left    1. incr sut  start\n"
            "     2  left    1. incr sut  load atomic 1\n"
            "*    3  right   1. incr sut  start\n"
            "     4  right   1. incr sut  load atomic 1\n"
            "     5  right   1. incr sut  fetch_add atomic 1\n"
            "     6  left    1. incr sut  fetch_add atomic 1");
}

// On two threads and on three, where the texts name the threads by number.
TEST(Controlled, OppositeLockOrdersAreADeadlockWithWhatEachThreadHoldsAndWaitsFor) {
  // One configuration: the number of threads, the seeds to run, and a regex for how the message
  // names a thread.
  struct on {
    std::int64_t threads;
    std::vector<std::int64_t> seeds;
    const char* names;
  };
  for (const on& r : {on{2, {1, 2}, "(left|right)"}, on{3, {1}, R"(list \d)"}}) {
    // The strategy is read from default options, so this test follows the default if that changes.
    STM::parallel_options o = controlled(STM::parallel_options{}.schedule.strategy);
    o.threads = r.threads;
    if (r.threads > 2) {
      // Short lists and fewer schedules keep the runs of three threads cheap.
      o.seq_len = 1;
      o.par_len = 2;
      o.schedule.schedules = 10;
    }
    const QCheck::Test::t test = STM::parallel_test<Bank_spec<Bank<false>>>(100, "bank", o);
    for (std::int64_t seed : r.seeds) {
      SCOPED_TRACE(std::to_string(r.threads) + " threads, seed " + std::to_string(seed));
      const checked c = check(test, seed);
      ASSERT_EQ(c.outcome, state::failed) << c.message;
      EXPECT_NE(c.message.find("deadlock: every unfinished thread is blocked"), std::string::npos)
          << c.message;
      // Exactly two threads form the cycle, each holding one mutex and waiting for one held by
      // another thread. With three threads the regex expects numbered lists in place of left and
      // right.
      EXPECT_EQ(
          count_of(c.message,
                   std::regex(std::string(R"(: holds mutex \d; waits for mutex \d \(held by )") +
                              r.names + R"(\))")),
          2u)
          << c.message;
      // The results table marks the same two calls as blocked, since neither returned a result.
      EXPECT_EQ(count_of(c.message, std::regex("transfer sut [ab] [ab] : blocked")), 2u)
          << c.message;
    }
  }
}

TEST(Controlled, ALockTakenTwiceByOneThreadIsADeadlockEvenInThePrefix) {
  using S = Fixtures::Reentrant_spec;
  // The second command of the prefix blocks on a lock its own thread holds, before the parallel
  // part begins. The add of the left list is there to show how commands that never started are
  // reported; the right list is empty.
  const STM::Internal::Make<S>::triple t{
      {Fixtures::add{}, Fixtures::add_twice{}}, {Fixtures::add{}}, {}};
  const std::string m = prop_failure<S>(t, controlled(STM::schedule_strategy::pct));
  EXPECT_NE(m.find("deadlock: every unfinished thread is blocked"), std::string::npos) << m;
  // No other thread is involved, so the report has to say that the holder and the waiter are the
  // same.
  EXPECT_NE(m.find("prefix  in 2. add_twice sut: holds the lock; waits for the lock (which it "
                   "holds itself)"),
            std::string::npos)
      << m;
  EXPECT_NE(m.find("add_twice sut : blocked"), std::string::npos) << m;
  EXPECT_NE(m.find("add sut : not run"), std::string::npos) << m;
  // The prefix runs on one thread, so there is nothing to preempt and the count is 0.
  EXPECT_NE(m.find("Interleaving of the prefix, 0 preemptions:"), std::string::npos) << m;
}

TEST(Controlled, ALostWakeUpIsADeadlockOnTheConditionAndTheCorrectSignalPasses) {
  using Faulty = Fixtures::Signal_spec<true>;
  using Correct = Fixtures::Signal_spec<false>;
  for (auto s : {STM::schedule_strategy::random_walk, STM::schedule_strategy::pct,
                 STM::schedule_strategy::exhaustive}) {
    SCOPED_TRACE(static_cast<int>(s));
    // The signal is lost only when the firing thread runs its three steps
    // between the waiter's load and its lock: more schedules than the
    // default, so that the sampling strategies meet that one.
    STM::parallel_options o = controlled(s);
    o.schedule.schedules = 100;
    // The prefix is empty, the waiter is on the left and the firing thread on the right.
    const std::string m =
        prop_failure<Faulty>({{}, {Fixtures::wait_signal<true>{}}, {Fixtures::fire<true>{}}}, o);
    // The waiter holds nothing and waits on a condition that no one will notify again, because the
    // right thread has finished. That is a deadlock without any cycle of locks.
    EXPECT_NE(m.find("left   in 1. wait sut: holds nothing; waits on done (not notified)"),
              std::string::npos)
        << m;
    EXPECT_NE(m.find("right  finished"), std::string::npos) << m;
    // The correct variant runs under the same options, so its pass cannot be put down to fewer
    // schedules being tried.
    EXPECT_TRUE(STM::parallel_prop<Correct>(
        {{}, {Fixtures::wait_signal<false>{}}, {Fixtures::fire<false>{}}}, o));
  }
}

TEST(Controlled, ASystemThatChangesOutsideThePrimitivesIsCalledNonDeterministic) {
  using S = Bounded_counter_spec<Fixtures::Drifting>;
  const STM::Internal::Make<S>::triple t{{S::incr{}}, {S::incr{}}, {S::incr{}}};
  for (auto s : {STM::schedule_strategy::random_walk, STM::schedule_strategy::exhaustive}) {
    const std::string m = prop_failure<S>(t, controlled(s));
    // The failure is run again under its own schedule. If the switch points differ, something
    // other than the schedule decides what happens, and the message says so.
    EXPECT_NE(m.find("replaying the schedule gave a different sequence of switch points"),
              std::string::npos)
        << m;
    // No interleaving may be shown, since one that does not reproduce would mislead the reader.
    EXPECT_EQ(m.find("Interleaving"), std::string::npos) << m;
  }
}

TEST(Controlled, TheCorrectModulesPassEveryScheduleWithinTheBoundAndTheTestSaysSo) {
  // The tests run in a child process so that what they print can be captured and matched; the
  // result comes back as the exit status, 0 when all three pass.
  const Support::outcome o = Support::run_in_child([] {
    STM::parallel_options opts = controlled(STM::schedule_strategy::exhaustive);
    opts.schedule.max_preemptions = 2;
    const std::vector<QCheck::Test::t> tests = {
        STM::parallel_test<Correct_counter>(5, "counter", opts),
        STM::parallel_test<Bank_spec<Bank<true>>>(5, "bank", opts),
        STM::parallel_test<Stack_spec<Lock_free_stack<P, false>>>(5, "stack", opts)};
    for (const QCheck::Test::t& t : tests) {
      if (check(t, 1).outcome != state::success) return 1;
    }
    return 0;
  });
  EXPECT_EQ(o.exit_status, 0) << o.out << o.err;
  for (const char* name : {"counter", "bank", "stack"}) {
    // The name has to start a line, and the count of triples must be the 5 asked for. The number
    // of schedules is left open because it depends on the commands drawn.
    EXPECT_TRUE(std::regex_search(
        o.out, std::regex(std::string("(^|\n)") + name +
                          R"(: no schedule with at most 2 preemptions fails \(5 triples, \d+ )"
                          R"(schedules\)\n)")))
        << o.out;
  }
}

// More lists than two: each on a thread of its own under the same
// strategies, the texts naming the lists by number, a failure replaying to
// the same text from the same seed.
TEST(Controlled, OnThreeAndFourThreadsEveryStrategyFindsTheRaceAndReplaysIt) {
  // One pairing of a thread count with a strategy; the list below does not try each strategy on
  // each count.
  struct run {
    std::int64_t threads;
    STM::schedule_strategy s;
  };
  // The strategies' own code knows the number of threads; the random walk
  // is the cheapest to run on four.
  for (const run r :
       {run{3, STM::schedule_strategy::pct}, run{3, STM::schedule_strategy::exhaustive},
        run{4, STM::schedule_strategy::random_walk}}) {
    SCOPED_TRACE(std::to_string(r.threads) + " threads, strategy " +
                 std::to_string(static_cast<int>(r.s)));
    STM::parallel_options o = controlled(r.s);
    o.threads = r.threads;
    // One prefix command, at most two on each thread and few schedules keep the runs short, as the
    // number of possible interleavings grows quickly with threads and steps.
    o.seq_len = 1;
    o.par_len = 2;
    o.schedule.schedules = 10;
    o.schedule.max_preemptions = 1;
    const QCheck::Test::t test = STM::parallel_test<Racy_counter>(20, "bounded counter", o);
    const checked first = check(test, 1);
    ASSERT_EQ(first.outcome, state::failed) << first.message;
    // With more than two lists the verdict is worded differently: it speaks of an order of calls
    // that keeps each column's order, not of an interleaving of two columns.
    EXPECT_NE(first.message.find("no order of the calls of the " + std::to_string(r.threads) +
                                 " columns that keeps the order of each column explains "
                                 "these results (schedule "),
              std::string::npos)
        << first.message;
    // The exhaustive search tries fewer preemptions first.
    if (r.s == STM::schedule_strategy::exhaustive) {
      EXPECT_NE(first.message.find("Interleaving, 1 preemption (marked *):"), std::string::npos)
          << first.message;
    }
    // The threads are the numbered lists; two of them race.
    EXPECT_GE(count_of(first.message, std::regex(R"(\n[* ] +\d+  list \d  )")), 4u)
        << first.message;
    EXPECT_EQ(count_of(first.message, std::regex(R"(  (left|right)  )")), 0u) << first.message;
    EXPECT_EQ(check(test, 1).message, first.message);
  }
}

TEST(Controlled, OnThreeThreadsTheCorrectCounterPassesTheExhaustiveSearchAndTheTestSaysSo) {
  // A child process is used here as well, to capture the line the passing test prints.
  const Support::outcome o = Support::run_in_child([] {
    STM::parallel_options opts = controlled(STM::schedule_strategy::exhaustive);
    opts.threads = 3;
    opts.schedule.max_preemptions = 1;
    return check(STM::parallel_test<Correct_counter>(5, "counter", opts), 1).outcome ==
                   state::success
               ? 0
               : 1;
  });
  EXPECT_EQ(o.exit_status, 0) << o.out << o.err;
  // The summary counts cases, not triples, on three threads, and a bound of 1 takes the singular
  // "preemption".
  EXPECT_TRUE(std::regex_search(
      o.out, std::regex(R"((^|\n)counter: no schedule with at most 1 preemption fails \(5 cases, )"
                        R"(\d+ schedules\)\n)")))
      << o.out;
}

TEST(Controlled, AnExhaustiveSearchPastItsScheduleLimitErrorsTheTest) {
  STM::parallel_options o = controlled(STM::schedule_strategy::exhaustive);
  // Three schedules are too few to cover this counter's commands. The preemption bound stays at
  // its default, which the message below gives as 2.
  o.schedule.max_exhaustive_schedules = 3;
  const checked c = check(STM::parallel_test<Correct_counter>(20, "counter", o), 1);
  // The counter is correct, so the outcome may not be a failure; it may not be a success either,
  // because the search stopped before it covered what it promises.
  EXPECT_EQ(c.outcome, state::errored);
  EXPECT_NE(c.message.find("without covering every schedule with at most 2 preemptions"),
            std::string::npos)
      << c.message;
}

TEST(Controlled, BadScheduleOptionsAreRejected) {
  // Pairs a part of the expected error text with an edit that makes one setting wrong. The lambdas
  // capture nothing, so they convert to plain function pointers.
  struct bad {
    const char* expected;
    void (*edit)(STM::parallel_options&);
  };
  const std::vector<bad> cases = {
      {"schedule.schedules must be >= 1",
       [](STM::parallel_options& o) { o.schedule.schedules = 0; }},
      {"schedule.pct_depth must be >= 1",
       [](STM::parallel_options& o) { o.schedule.pct_depth = 0; }},
      {"schedule.max_preemptions must be >= 0",
       [](STM::parallel_options& o) { o.schedule.max_preemptions = -1; }},
      {"schedule.max_exhaustive_schedules must be >= 1",
       [](STM::parallel_options& o) { o.schedule.max_exhaustive_schedules = 0; }},
      // One thread runs at a time, so a judge in real time is the stress mode's.
      {"the controlled mode runs without real_time",
       [](STM::parallel_options& o) { o.real_time = true; }},
  };
  for (const bad& b : cases) {
    // The options are built anew for each row, so an earlier wrong setting cannot cause the error
    // of a later one.
    STM::parallel_options o = controlled(STM::schedule_strategy::pct);
    b.edit(o);
    // The test is only built, never run, so the error has to come from checking the options up
    // front.
    const Exn::value e =
        Support::caught([&] { (void)STM::parallel_test<Correct_counter>(1, "counter", o); });
    EXPECT_NE(Exn::to_string(e).find(b.expected), std::string::npos) << Exn::to_string(e);
    // The stress mode does not read them.
    o.mode = STM::parallel_mode::stress;
    // The wrong value is still in place and only the mode has changed, so building the test must
    // now succeed.
    EXPECT_NO_THROW((void)STM::parallel_test<Correct_counter>(1, "counter", o));
  }
}

}  // namespace
