// The parallel test over more than two lists: drawn, printed and shrunk as
// triples are (two lists are exactly a triple), shrunk to the smallest
// failing lists, run on one thread per list, judged by the search over
// orders; its failures, timeouts, inconclusive searches and option checks.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "STM/detail/lists_engine.h"
#include "STM/detail/triple_engine.h"
#include "STM/examples.h"
#include "STM/parallel.h"
#include "exn/exn.h"
#include "qcheck/random.h"
#include "qcheck/test.h"
#include "shared_counter.h"
#include "support/caught.h"
#include "support/counting_counter_spec.h"

namespace {
namespace lists_test {

using namespace Shared;
using QCheck::Test::state;
using STM::detail::erased_list;

// The erased engine takes a specification as a table of functions rather than as a type, so the
// tests that call the engine directly pass this table.
const STM::detail::erased_spec& table_of_atomic() {
  return STM::detail::erased_spec_of<atomic_spec>::table;
}

// Turns erased commands into text so that two lists can be compared by content instead of by
// pointer. The cast is unchecked: the list must hold this namespace's `cmd`, so lists of the
// Counter specification are printed through their own table instead.
std::vector<std::string> shown(const erased_list& l) {
  std::vector<std::string> out;
  for (const auto& c : l) out.push_back(show(*static_cast<const cmd*>(c.get())));
  return out;
}

// The seed fixes what is drawn, not how the threads interleave, so a test that calls this must
// hold for any schedule its specification allows.
QCheck::Test::result check(const QCheck::Test::t& test, std::int64_t seed = 1) {
  QCheck::Random_state st = QCheck::Random_state::make(seed);
  return QCheck::Test::check(test, st);
}

// Gives an empty string when there is no exception, so that it can be streamed into any assertion
// on the outcome.
std::string error_text(const QCheck::Test::result& r) {
  return r.exception ? Exn::to_string(*r.exception) : std::string();
}

class Lists : public ::testing::Test {
 protected:
  // The hook counters are shared by the tests, so each test starts them afresh before it compares
  // how many systems were created and cleaned.
  void SetUp() override { reset_hooks(); }
  void TearDown() override {
    // A test may end with a worker still held at the gate. Opening it and waiting for `blocked` to
    // reach 0 keeps that worker from touching the hooks after the next test has reset them.
    hook.gate_open = true;
    while (hook.blocked != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

TEST_F(Lists, TwoListsAreDrawnExactlyAsATriple) {
  const auto& spec = table_of_atomic();
  const auto lists = STM::detail::lists_gen(spec, 2, 3, 4);
  const auto triples = STM::detail::triple_gen(spec, 3, 4, STM::detail::spec_sources(spec));
  for (std::int64_t seed = 1; seed <= 50; ++seed) {
    QCheck::Random_state a = QCheck::Random_state::make(seed);
    // Two generators with the same seed, one for each engine. Comparing them after the draw also
    // catches an engine that gives the same lists but consumes the randomness differently, which
    // would make the next case diverge.
    QCheck::Random_state b = QCheck::Random_state::make(seed);
    const STM::detail::erased_lists l = lists(a);
    const STM::detail::erased_triple t = triples(b);
    ASSERT_EQ(l.lists.size(), 2u);
    EXPECT_EQ(shown(l.prefix), shown(std::get<0>(t)));
    EXPECT_EQ(shown(l.lists[0]), shown(std::get<1>(t)));
    EXPECT_EQ(shown(l.lists[1]), shown(std::get<2>(t)));
    EXPECT_EQ(a, b) << "the same number of draws";
  }
}

TEST_F(Lists, TheParallelLengthIsSplitEvenlyOverTheThreads) {
  for (const std::int64_t threads : {3, 5, 8}) {
    SCOPED_TRACE(threads);
    // At most 2 prefix commands and 3 per thread on average: three threads share a total of 3 to
    // 9, and a total of 7 splits as 2, 2, 3.
    const auto gen = STM::detail::lists_gen(table_of_atomic(), threads, 2, 3);
    QCheck::Random_state st = QCheck::Random_state::make(threads);
    for (int k = 0; k < 40; ++k) {
      const STM::detail::erased_lists l = gen(st);
      ASSERT_EQ(l.lists.size(), static_cast<std::size_t>(threads));
      EXPECT_LE(l.prefix.size(), 2u);
      std::size_t total = 0;
      for (std::size_t w = 0; w < l.lists.size(); ++w) {
        total += l.lists[w].size();
        // The longer lists come last, one command longer at most.
        if (w > 0) {
          EXPECT_GE(l.lists[w].size(), l.lists[w - 1].size());
          // Measured against the first list, not the previous one. Together with the check above
          // it bounds the whole spread: 2, 2, 3 passes, while 2, 3, 4 is refused although each
          // step is only one.
          EXPECT_LE(l.lists[w].size(), l.lists[0].size() + 1);
        }
      }
      // With sizes at most one apart, a total of at least one command per thread also means that
      // no list is empty: an empty list would leave the others at most one command each, and the
      // total would fall short.
      EXPECT_GE(total, static_cast<std::size_t>(threads));
      EXPECT_LE(total, static_cast<std::size_t>(3 * threads));
    }
  }
}

// Shrinking by taking the first candidate that still fails, as the check
// loop does, from three lists with the failing pair (incr then get in one
// list) buried among other commands.
TEST_F(Lists, ShrinkingKeepsTheThreadsAndReachesTheSmallestFailingLists) {
  const auto& spec = table_of_atomic();
  auto ref = [](op o) { return STM::detail::erased_spec_of<atomic_spec>::ref(cmd{o}); };
  // A plain check of the lists replaces a real run, so shrinking here is deterministic. The prefix
  // is not looked at, which is why it must vanish completely, and the pair must be adjacent within
  // one list. Writing `k + 1 < s.size()` keeps the unsigned bound from wrapping on an empty list.
  auto fails = [](const STM::detail::erased_lists& l) {
    for (const erased_list& x : l.lists) {
      const std::vector<std::string> s = shown(x);
      for (std::size_t k = 0; k + 1 < s.size(); ++k)
        if (s[k] == "incr" && s[k + 1] == "get") return true;
    }
    return false;
  };
  for (const STM::shrinking mode : {STM::shrinking::standard, STM::shrinking::thorough}) {
    SCOPED_TRACE(mode == STM::shrinking::standard ? "standard" : "thorough");
    STM::detail::erased_lists l{{ref(op::get), ref(op::incr)},
                                {{ref(op::get), ref(op::incr)},
                                 {ref(op::incr), ref(op::get), ref(op::incr), ref(op::get)},
                                 {ref(op::incr), ref(op::incr), ref(op::get)}}};
    ASSERT_TRUE(fails(l));
    const auto shrinker = STM::detail::lists_shrinker(spec, 3, mode);
    // Each pass shrinks the last accepted lists. Returning false stops the walk at the first
    // candidate that still fails, and the loop ends after a pass in which no candidate does, so
    // the result is a local minimum.
    for (bool shrunk = true; shrunk;) {
      shrunk = false;
      shrinker(l)([&](const STM::detail::erased_lists& c) {
        // A list may be emptied but not dropped, since the number of lists is the number of
        // threads.
        EXPECT_EQ(c.lists.size(), 3u);
        if (!fails(c)) return true;
        l = c;
        shrunk = true;
        return false;
      });
    }
    EXPECT_TRUE(l.prefix.empty()) << STM::detail::print_lists(spec, l);
    std::size_t total = 0;
    for (const erased_list& x : l.lists) total += x.size();
    // The two commands left can only be the incr and get of one list, as the lists still satisfy
    // `fails`.
    EXPECT_EQ(total, 2u) << STM::detail::print_lists(spec, l);
  }
}

// Two lists are printed and shrunk exactly as a triple is: the same
// candidates in the same order, in either mode, on drawn triples of a model
// with preconditions that some orders break, a step that throws and
// commands that shrink.
TEST_F(Lists, TwoListsPrintAndShrinkExactlyAsATriple) {
  const auto& spec = STM::detail::erased_spec_of<Counter::sloppy>::table;
  const STM::detail::triple_sources sources = STM::detail::spec_sources(spec);
  const auto gen = STM::detail::triple_gen(spec, 2, 2, sources);
  for (const STM::shrinking mode : {STM::shrinking::standard, STM::shrinking::thorough}) {
    SCOPED_TRACE(mode == STM::shrinking::standard ? "standard" : "thorough");
    const auto as_lists = STM::detail::lists_shrinker(spec, 2, mode);
    const auto as_triple =
        STM::detail::triple_shrinker(spec, STM::detail::shrink_triple(spec, sources), mode);
    // Seeded again for each mode, so both modes are compared on the same 40 triples.
    QCheck::Random_state st = QCheck::Random_state::make(5);
    std::size_t offered = 0;
    for (int k = 0; k < 40; ++k) {
      const STM::detail::erased_triple t = gen(st);
      const STM::detail::erased_lists l{std::get<0>(t), {std::get<1>(t), std::get<2>(t)}};
      // Checked first because the candidates below are compared by their printed text, which means
      // something only if both printers agree.
      ASSERT_EQ(STM::detail::print_lists(spec, l), STM::detail::print_triple(spec, t));
      // The candidates up to the end, or up to a `next_state` that throws
      // (which leaves either shrinker) and that exception's text.
      auto offered_by = [](auto&& shrink, const auto& v, auto&& print) {
        std::vector<std::string> out;
        try {
          shrink(v)([&](const auto& c) {
            out.push_back(print(c));
            return true;
          });
        } catch (...) {
          out.push_back("raised " + Exn::to_string(Exn::value::current()));
        }
        return out;
      };
      const std::vector<std::string> want = offered_by(
          as_triple, t, [&](const auto& c) { return STM::detail::print_triple(spec, c); });
      const std::vector<std::string> got =
          offered_by(as_lists, l, [&](const auto& c) { return STM::detail::print_lists(spec, c); });
      EXPECT_EQ(got, want) << STM::detail::print_triple(spec, t);
      offered += want.size();
    }
    // Keeps the comparison from passing on next to nothing: the 40 triples of each mode must yield
    // more than 200 entries, over five per triple on average.
    EXPECT_GT(offered, 200u);
  }
}

TEST_F(Lists, CorrectCountersPassOnThreeThreadsAndInRealTime) {
  STM::parallel_options three;
  three.threads = 3;
  three.repeat = 3;
  STM::parallel_options timed;
  timed.real_time = true;
  timed.repeat = 3;
  STM::parallel_options eight;
  eight.threads = 8;
  // One command per thread at most, and the total is never below the number of threads, so each of
  // the eight lists holds exactly one command.
  eight.par_len = 1;
  eight.repeat = 1;
  struct pass_case {
    STM::parallel_options opts;
    std::int64_t count;
  };
  // Few runs: each starts its threads, which costs much under valgrind, and
  // eight threads spinning at the barrier most of all.
  for (const pass_case& c : {pass_case{three, 10}, pass_case{timed, 10}, pass_case{eight, 4}}) {
    SCOPED_TRACE(c.opts.threads);
    reset_hooks();
    const QCheck::Test::result r =
        check(STM::parallel_test<atomic_spec>(c.count, "atomic", c.opts));
    EXPECT_EQ(r.outcome, state::success) << error_text(r);
    // A passing test makes one system per repetition and none for shrinking: 10 x 3 = 30 for the
    // first two cases and 4 x 1 = 4 for the last.
    EXPECT_EQ(hook.created, c.count * c.opts.repeat);
    EXPECT_EQ(hook.cleaned, hook.created.load());
  }
}

// Found on three threads and shrunk (by the default, thorough shrinker;
// both shrinkers are walked candidate by candidate above) to the smallest
// lists that show a lost update: incr ; get beside incr ; get, the third
// list emptied. Fewer commands always have an explaining order.
TEST_F(Lists, ALostUpdateIsFoundOnThreeThreadsAndShrunk) {
  STM::parallel_options opts;
  opts.threads = 3;
  const QCheck::Test::result r = check(STM::parallel_test<racy_spec>(50, "racy", opts), 3);
  ASSERT_EQ(r.outcome, state::failed) << error_text(r);
  ASSERT_EQ(r.instances.size(), 1u);
  const QCheck::Test::counter_example& ce = r.instances[0];
  // The counter-example is drawn in three columns.
  EXPECT_NE(ce.text.find(".---------------------.---------------------."), std::string::npos)
      << ce.text;
  // Why these four commands suffice: if both incr read 0 and both store 1, both get return 1. In
  // any order that keeps each list's own order, the later get follows both incr and would have to
  // return 2.
  EXPECT_EQ(occurrences(ce.text, "incr"), 2u) << ce.text;
  EXPECT_EQ(occurrences(ce.text, "get"), 2u) << ce.text;
  ASSERT_EQ(ce.messages.size(), 1u);
  EXPECT_NE(ce.messages[0].find("no order of the calls of the 3 columns that keeps the order of "
                                "each column explains these results"),
            std::string::npos)
      << ce.messages[0];
  EXPECT_EQ(hook.cleaned, hook.created.load());
}

// `bad_get` is wrong without any concurrency, so the lists are not needed for the failure and
// shrinking can move it into the prefix, which is then reported as a sequence and not as columns.
TEST_F(Lists, ASequentialFaultShrinksToAPrefixShownAsAFailingSequence) {
  using off_by_100 = spec<kind::atomic, op::incr, op::bad_get>;
  STM::parallel_options opts;
  opts.threads = 4;
  const QCheck::Test::result r = check(STM::parallel_test<off_by_100>(50, "off", opts));
  ASSERT_EQ(r.outcome, state::failed) << error_text(r);
  ASSERT_EQ(r.instances[0].messages.size(), 1u);
  const std::string& m = r.instances[0].messages[0];
  // Only the first line is compared whole; the failing sequence follows it. The fault shows in
  // every run, so the first of the 25 repetitions already reports it.
  EXPECT_EQ(m.substr(0, m.find('\n')),
            "the prefix fails on its own, before the 4 lists run in parallel (run 1 of 25 of "
            "these lists)")
      << m;
  EXPECT_NE(m.find("   => 1  bad_get  -> 100\n"), std::string::npos) << m;
}

// Example triples run before any draw on three threads (the third list
// empty) and on two with real time; the failing one is shrunk.
TEST_F(Lists, ExampleTriplesRunFirstAndAFailingOneIsShrunk) {
  const cmd incr{op::incr}, bad_get{op::bad_get};
  STM::parallel_options three;
  three.threads = 3;
  STM::parallel_options timed;
  timed.real_time = true;
  // Taken by value because the body sets the repetitions and the examples on its own copy.
  for (STM::parallel_options opts : {three, timed}) {
    SCOPED_TRACE(opts.threads);
    reset_hooks();
    opts.repeat = 2;
    // wrong_spec's `bad_get` is always wrong: the first example passes, the
    // second cannot.
    opts.examples = STM::triple_examples_of<wrong_spec>({
        {{incr}, {incr}, {incr}},
        {{incr, incr}, {incr, bad_get}, {incr}},
    });
    const QCheck::Test::result r = check(STM::parallel_test<wrong_spec>(20, "wrong", opts));
    ASSERT_EQ(r.outcome, state::failed) << error_text(r);
    // The failure comes from the second example, before anything was drawn, so the count of
    // generated cases stays at 0.
    EXPECT_EQ(r.generated, 0);
    EXPECT_EQ(r.examples, 2);
    const QCheck::Test::counter_example& c = r.instances.at(0);
    EXPECT_EQ(c.example, 2);
    EXPECT_EQ(occurrences(c.text, "incr"), 0u) << c.text;
    EXPECT_EQ(occurrences(c.text, "bad_get"), 1u) << c.text;
    // Two systems for the passing example, at least one for the failing one, and at least one more
    // for a shrink candidate.
    EXPECT_GE(hook.created, 4);
    EXPECT_EQ(hook.cleaned, hook.created.load());
  }
}

TEST_F(Lists, TheMessageShowsEachResultAndWhenRealTimeWasRequiredTheTimes) {
  const auto& spec = table_of_atomic();
  auto ref = [](op o) { return STM::detail::erased_spec_of<atomic_spec>::ref(cmd{o}); };
  // Built by hand, so the text is tested without running threads. The prefix has already added 1,
  // so the third list's get of 0 has no explaining order.
  STM::detail::lists_observation o;
  o.prefix = {{ref(op::incr), STM::res(STM::unit, Values::unit{})}};
  o.lists = {{{ref(op::get), STM::res(STM::int_, std::int64_t{1})}},
             {{ref(op::incr), STM::res(STM::unit, Values::unit{})}},
             {{ref(op::get), STM::res(STM::int_, std::int64_t{0})}}};
  // One begin and end pair per call, in the layout of the lists. They are printed divided by 1000:
  // 1000 and 2500 become @1.000-2.500.
  o.times = {{{1000, 2500}}, {{0, 400}}, {{3000, 3250}}};
  const std::string plain = STM::detail::lists_failure_message(spec, o, false, 2, 5);
  EXPECT_NE(plain.find("Results observed in the parallel run:\n\n"), std::string::npos) << plain;
  EXPECT_NE(plain.find("get : 1"), std::string::npos) << plain;
  EXPECT_NE(plain.find("\nno order of the calls of the 3 columns that keeps the order of each "
                       "column explains these results (run 2 of 5 of these lists)"),
            std::string::npos)
      << plain;
  // The times are filled in here too: it is the real-time flag that decides whether they are
  // shown, not their presence.
  EXPECT_EQ(plain.find('@'), std::string::npos) << plain;
  const std::string timed = STM::detail::lists_failure_message(spec, o, true, 2, 5);
  EXPECT_NE(timed.find("get : 1 @1.000-2.500"), std::string::npos) << timed;
  EXPECT_NE(timed.find("incr : () @0.000-0.400"), std::string::npos) << timed;
  EXPECT_NE(timed.find("and puts every call after the calls that returned before it began "
                       "explains these results"),
            std::string::npos)
      << timed;
}

TEST_F(Lists, AHungCommandTimesOutNamingEachList) {
  // With the gate closed `block` does not return; TearDown opens it so that the abandoned thread
  // can end.
  hook.gate_open = false;
  const auto& spec = STM::detail::erased_spec_of<blocking_spec>::table;
  auto ref = [](op o) { return STM::detail::erased_spec_of<blocking_spec>::ref(cmd{o}); };
  // Two lists finish and one hangs, so the message has to count each list separately. The limit
  // must leave both incr time to return.
  const STM::detail::erased_lists l{{}, {{ref(op::incr)}, {ref(op::incr)}, {ref(op::block)}}};
  const Exn::value e =
      Support::caught([&] { STM::detail::run_lists(spec, l, std::chrono::milliseconds(50)); });
  ASSERT_TRUE(e.is<STM::Parallel_timeout>()) << Exn::to_string(e);
  EXPECT_EQ(e.as<STM::Parallel_timeout>()->message(),
            "the commands did not return within 50 ms (prefix: 0 of 0 returned, list 1: 1 of 1 "
            "returned, list 2: 1 of 1 returned, list 3: 0 of 1 returned); their threads were "
            "abandoned and the system was not cleaned up");
}

TEST_F(Lists, ASearchOutOfBudgetIsInconclusiveAndErrorsTheTest) {
  setenv("STM_MAX_SEARCH_STEPS", "3", 1);
  struct unset {
    // Unsets the variable even when an assertion leaves the test early; it belongs to the process,
    // and later tests would otherwise run with a budget of 3.
    ~unset() { unsetenv("STM_MAX_SEARCH_STEPS"); }
  } restore;
  STM::parallel_options opts;
  opts.threads = 3;
  opts.repeat = 1;
  const QCheck::Test::result r = check(STM::parallel_test<atomic_spec>(20, "atomic", opts));
  // Errored and not failed: a search that ran out of steps has not shown that the results are
  // wrong.
  ASSERT_EQ(r.outcome, state::errored);
  const std::string text = error_text(r);
  EXPECT_NE(text.find("is inconclusive: it took its 3 steps over the orders of 3 lists of"),
            std::string::npos)
      << text;
}

TEST_F(Lists, ThreadsOutsideTwoToEightAreRejected) {
  // 1 and 9 lie just outside the accepted range. The refusal comes while the test is being made,
  // so no check is run here.
  for (const std::int64_t threads : {-1, 0, 1, 9}) {
    STM::parallel_options opts;
    opts.threads = threads;
    const Exn::value e =
        Support::caught([&] { (void)STM::parallel_test<atomic_spec>(1, "atomic", opts); });
    ASSERT_TRUE(e.is<Exn::Invalid_argument>()) << Exn::to_string(e);
    EXPECT_NE(Exn::to_string(e).find("threads must be within 2 .. 8"), std::string::npos)
        << Exn::to_string(e);
  }
}

}  // namespace lists_test
}  // namespace
