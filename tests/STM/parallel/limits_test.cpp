// What a parallel test may cost when something does not finish: a hung
// command leaves no worker spinning, shrinking a timed-out triple abandons
// only a bounded number of runs, a time limit too long for the clock means
// no limit, and an interleaving search too long to finish errors the test
// with a message instead of running on.
#include <gtest/gtest.h>

#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "STM/detail/triple_run.h"
#include "STM/parallel.h"
#include "STM/spec.h"
#include "exn/exn.h"
#include "qcheck/random.h"
#include "qcheck/test.h"
#include "shared_counter.h"
#include "support/caught.h"

namespace {
namespace limits_test {

/// The atomic counter, declared to have states that behave alike when equal.
struct atomic_alike : Shared::atomic_spec {};

}  // namespace limits_test
}  // namespace

template <>
inline constexpr bool STM::equal_states_behave_alike<limits_test::atomic_alike> = true;

namespace {
namespace limits_test {

using namespace Shared;
using QCheck::Test::state;

/// CPU time of the whole process, in milliseconds.
double process_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

class Limits : public ::testing::Test {
 protected:
  void SetUp() override { reset_hooks(); }
  void TearDown() override {
    // Let the abandoned workers go and end.
    hook.gate_open = true;
    while (hook.blocked != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

TEST_F(Limits, AWorkerWaitingForAHungPrefixGivesUpWithTheRun) {
  hook.gate_open = false;
  using triple = STM::detail::typed_triple_t<blocking_spec>;
  const triple t{{cmd{op::block}}, {cmd{op::incr}}, {cmd{op::incr}}};
  const Exn::value e = Support::caught(
      [&] { STM::detail::run_triple<blocking_spec>(t, std::chrono::milliseconds(50)); });
  ASSERT_TRUE(e.is<STM::Parallel_timeout>()) << Exn::to_string(e);
  // The hung command sleeps; the other worker must not spin beside it.
  const double before = process_cpu_ms();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const double used = process_cpu_ms() - before;
  EXPECT_LT(used, 200.0) << "CPU milliseconds used while idle";
}

TEST_F(Limits, ShrinkingATimedOutTripleAbandonsABoundedNumberOfRuns) {
  hook.gate_open = false;
  STM::parallel_options opts;
  opts.seq_len = 3;
  opts.par_len = 3;
  opts.repeat = 2;
  opts.time_limit = std::chrono::milliseconds(30);
  QCheck::Random_state st = QCheck::Random_state::make(4);
  const QCheck::Test::result r =
      QCheck::Test::check(STM::parallel_test<blocking_spec>(50, "blocking", opts), st);
  ASSERT_EQ(r.outcome, state::errored);
  ASSERT_TRUE(r.exception.has_value());
  ASSERT_TRUE(r.exception->is<STM::Parallel_timeout>()) << Exn::to_string(*r.exception);
  EXPECT_NE(r.exception->as<STM::Parallel_timeout>()->message().find(
                "3 runs have been abandoned, so shrinking runs no further candidate"),
            std::string::npos)
      << Exn::to_string(*r.exception);
  // Each abandoned run holds one system that is never cleaned up.
  EXPECT_EQ(hook.created - hook.cleaned, STM::max_abandoned_runs);
}

TEST_F(Limits, ATimeLimitBeyondTheClockMeansNoLimit) {
  STM::parallel_options opts;
  opts.time_limit = std::chrono::milliseconds::max();
  QCheck::Random_state st = QCheck::Random_state::make(1);
  const QCheck::Test::result r =
      QCheck::Test::check(STM::parallel_test<atomic_spec>(20, "atomic", opts), st);
  EXPECT_EQ(r.outcome, state::success)
      << (r.exception ? Exn::to_string(*r.exception) : std::string());
  EXPECT_EQ(hook.cleaned, hook.created.load());
}

TEST_F(Limits, AnInterleavingSearchTooLongToFinishErrorsTheTest) {
  struct search_case {
    const char* name;
    std::size_t length;
    bool (*prop)(const STM::cmd_triple<atomic_spec>&, const STM::parallel_options&);
  };
  // Every interleaving of 15 and 15 commands is walked: C(30, 15) paths.
  // Remembering settled states does not make 150 and 150 short either.
  const search_case cases[] = {
      {"walked", 15, &STM::parallel_prop<atomic_spec>},
      {"remembered", 150,
       [](const STM::cmd_triple<atomic_spec>& t, const STM::parallel_options& o) {
         return STM::parallel_prop<atomic_alike>(t, o);
       }},
  };
  // A smaller budget than the default's 2^27 steps, so that the test stays
  // short under valgrind and the sanitizers; the default is the same code.
  setenv("STM_MAX_SEARCH_STEPS", "65536", 1);
  struct unset {
    ~unset() { unsetenv("STM_MAX_SEARCH_STEPS"); }
  } restore;
  for (const search_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<cmd> list(c.length, cmd{op::incr});
    const STM::cmd_triple<atomic_spec> t{{}, list, list};
    const Exn::value e = Support::caught([&] { c.prop(t, {}); });
    ASSERT_TRUE(e.is<Exn::Failure>()) << Exn::to_string(e);
    const std::string n = std::to_string(c.length);
    EXPECT_EQ(e.as<Exn::Failure>()->message(),
              std::string("parallel_test: the check of the preconditions gave up after 65536") +
                  " steps over the interleavings of lists of " + n + " and " + n +
                  " commands; a smaller par_len keeps the search short");
    // Nothing ran.
    EXPECT_EQ(hook.created, 0);
  }
  // A budget that is not a positive integer is refused by name.
  for (const char* bad : {"0", "-3", "abc"}) {
    setenv("STM_MAX_SEARCH_STEPS", bad, 1);
    const std::vector<cmd> list(2, cmd{op::incr});
    const Exn::value e = Support::caught([&] {
      STM::parallel_prop<atomic_spec>({{}, list, list}, {});
    });
    ASSERT_TRUE(e.is<Exn::Invalid_argument>()) << Exn::to_string(e);
    EXPECT_EQ(e.as<Exn::Invalid_argument>()->message(),
              std::string("STM_MAX_SEARCH_STEPS must be a positive integer but value is ") + bad);
  }
}

}  // namespace limits_test
}  // namespace
