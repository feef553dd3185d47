// The parallel test through the check loop: a correct counter passes, a
// racy one is found and shrunk to the smallest triple that shows the race
// (by the standard and the thorough shrinker),
// exceptions and hooks that throw make the test errored with their text,
// a hung command ends the test with a timeout, and the options are checked.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "STM/parallel.h"
#include "STM/spec.h"
#include "exn/exn.h"
#include "qcheck/random.h"
#include "qcheck/test.h"
#include "shared_counter.h"
#include "support/caught.h"

namespace {
namespace parallel_test_test {

/// The racy counter, shrunk by the thorough shrinker.
struct racy_thorough_spec : Shared::racy_spec {};

}  // namespace parallel_test_test
}  // namespace

template <>
inline constexpr STM::shrinking STM::shrink_mode<parallel_test_test::racy_thorough_spec> =
    STM::shrinking::thorough;

namespace {
namespace parallel_test_test {

using namespace Shared;
using QCheck::Test::state;

QCheck::Test::result check(const QCheck::Test::t& test, std::int64_t seed = 1) {
  QCheck::Random_state st = QCheck::Random_state::make(seed);
  return QCheck::Test::check(test, st);
}

class Parallel_test : public ::testing::Test {
 protected:
  void SetUp() override { reset_hooks(); }
};

TEST_F(Parallel_test, CorrectCountersPassAndEverySystemIsCleanedOnce) {
  const QCheck::Test::result atomic = check(STM::parallel_test<atomic_spec>(50, "atomic"));
  EXPECT_EQ(atomic.outcome, state::success);
  EXPECT_EQ(atomic.passed, 50);
  // Exceptions thrown by `run` on either thread are results, judged as such.
  const QCheck::Test::result raising = check(STM::parallel_test<raising_spec>(50, "raising"));
  EXPECT_EQ(raising.outcome, state::success);
  EXPECT_EQ(hook.created, 100 * 25);
  EXPECT_EQ(hook.cleaned, hook.created.load());
}

TEST_F(Parallel_test, LostUpdateIsFoundAndShrunkToTwoIncrementsAndTwoReads) {
  struct mode_case {
    const char* mode;
    QCheck::Test::t test;
  };
  const mode_case cases[] = {
      {"standard", STM::parallel_test<racy_spec>(100, "racy")},
      {"thorough", STM::parallel_test<racy_thorough_spec>(100, "racy")},
  };
  for (const mode_case& c : cases) {
    SCOPED_TRACE(c.mode);
    reset_hooks();
    const QCheck::Test::result r = check(c.test, 3);
    ASSERT_EQ(r.outcome, state::failed);
    ASSERT_EQ(r.instances.size(), 1u);
    const QCheck::Test::counter_example& ce = r.instances[0];
    // Only incr ; get beside incr ; get shows a lost update: with fewer
    // commands every result has an explaining interleaving.
    EXPECT_EQ(occurrences(ce.text, "incr"), 2u) << ce.text;
    EXPECT_EQ(occurrences(ce.text, "get"), 2u) << ce.text;
    ASSERT_EQ(ce.messages.size(), 1u);
    EXPECT_NE(ce.messages[0].find("get : 1"), std::string::npos) << ce.messages[0];
    EXPECT_NE(ce.messages[0].find("no interleaving of the two columns explains these results"),
              std::string::npos);
    EXPECT_EQ(hook.cleaned, hook.created.load());
  }
}

// A fault of the commands themselves, in a system whose commands never
// overlap, shrinks to a prefix alone: its message is that of a sequence.
TEST_F(Parallel_test, ASequentialFaultShrinksToAPrefixShownAsAFailingSequence) {
  using off_by_100 = spec<kind::atomic, op::incr, op::bad_get>;
  const QCheck::Test::result r = check(STM::parallel_test<off_by_100>(100, "off"));
  ASSERT_EQ(r.outcome, state::failed);
  ASSERT_EQ(r.instances.size(), 1u);
  ASSERT_EQ(r.instances[0].messages.size(), 1u);
  const std::string& m = r.instances[0].messages[0];
  EXPECT_EQ(m.substr(0, m.find('\n')),
            "the prefix fails on its own, before the two lists run in parallel (run 1 of 25 of "
            "this triple)")
      << m;
  EXPECT_NE(m.find("postcondition failed at call 1 of 1\n\n   => 1  bad_get  -> 100\n"),
            std::string::npos)
      << m;
  EXPECT_EQ(m.find("no interleaving"), std::string::npos) << m;
}

TEST_F(Parallel_test, StatisticsTallyTheLengthsAndTheCommandKinds) {
  STM::parallel_options opts;
  opts.repeat = 1;
  QCheck::Random_state st = QCheck::Random_state::make(2);
  const QCheck::Test::result r = QCheck::Test::check(
      STM::parallel_test<atomic_spec>(30, "atomic", opts), st, false, nullptr, true);
  ASSERT_EQ(r.outcome, state::success);
  ASSERT_EQ(r.stats.size(), 3u);
  EXPECT_EQ(r.stats[0].first, "prefix length");
  EXPECT_EQ(r.stats[1].first, "left length");
  EXPECT_EQ(r.stats[2].first, "right length");
  std::int64_t commands = 0;
  for (std::size_t i = 0; i < 30; ++i) {
    const std::int64_t p = r.stats[0].second.at(i), l = r.stats[1].second.at(i),
                       rt = r.stats[2].second.at(i);
    EXPECT_TRUE(p >= 0 && p <= opts.seq_len) << p;
    // The parallel length n is split into n / 2 and n - n / 2.
    EXPECT_TRUE(rt == l || rt == l + 1) << l << " " << rt;
    EXPECT_TRUE(l + rt >= 2 && l + rt <= 2 * opts.par_len) << l + rt;
    commands += p + l + rt;
  }
  std::int64_t kinds = 0;
  for (const auto& [kind, n] : r.parts) {
    EXPECT_TRUE(kind == "incr" || kind == "get") << kind;
    kinds += n;
  }
  EXPECT_EQ(kinds, commands);
}

TEST_F(Parallel_test, ThrowingHooksMakeTheTestErroredWithTheirText) {
  struct hook_case {
    const char* name;
    std::atomic<bool>* flag;
    const char* text;
  };
  const hook_case cases[] = {
      {"init_sut", &hook.init_throws, "Failure(\"no counter today\")"},
      {"cleanup", &hook.cleanup_throws, "Failure(\"cleanup failed\")"},
  };
  for (const hook_case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_hooks();
    *c.flag = true;
    const QCheck::Test::result r = check(STM::parallel_test<atomic_spec>(10, c.name));
    ASSERT_EQ(r.outcome, state::errored);
    ASSERT_TRUE(r.exception.has_value());
    EXPECT_EQ(Exn::to_string(*r.exception), c.text);
    EXPECT_EQ(hook.cleaned, hook.created.load());
  }
}

TEST_F(Parallel_test, HungCommandErrorsTheTestWithATimeout) {
  hook.gate_open = false;
  STM::parallel_options opts;
  opts.seq_len = 0;
  opts.par_len = 1;
  opts.time_limit = std::chrono::milliseconds(50);
  const QCheck::Test::result r = check(STM::parallel_test<blocking_spec>(20, "blocking", opts));
  hook.gate_open = true;
  ASSERT_EQ(r.outcome, state::errored);
  ASSERT_TRUE(r.exception.has_value());
  EXPECT_TRUE(r.exception->is<STM::Parallel_timeout>()) << Exn::to_string(*r.exception);
  ASSERT_EQ(r.instances.size(), 1u);
  EXPECT_NE(r.instances[0].text.find("block"), std::string::npos);
  // Systems held by hung commands are never cleaned up.
  EXPECT_LT(hook.cleaned, hook.created.load());
  while (hook.blocked != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(Parallel_test, BadOptionsAreInvalidArguments) {
  struct bad {
    STM::parallel_options opts;
    const char* text;
  };
  const bad cases[] = {
      {{-1, 3, 25, std::chrono::milliseconds(1)}, "seq_len must be >= 0"},
      {{3, 0, 25, std::chrono::milliseconds(1)}, "par_len must be >= 1"},
      {{3, 3, 0, std::chrono::milliseconds(1)}, "repeat must be >= 1"},
      {{3, 3, 25, std::chrono::milliseconds(0)}, "time_limit must be positive"},
  };
  for (const bad& c : cases) {
    const Exn::value e = Support::caught([&] { STM::parallel_test<atomic_spec>(1, "t", c.opts); });
    ASSERT_TRUE(e.is<Exn::Invalid_argument>()) << Exn::to_string(e);
    EXPECT_EQ(e.as<Exn::Invalid_argument>()->message(), std::string("parallel_test: ") + c.text);
  }
}

}  // namespace parallel_test_test
}  // namespace
