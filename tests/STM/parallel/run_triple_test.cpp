// One run of a triple on two threads: what each command gave, exceptions
// out of `run` as results, the system made and cleaned once, the hooks
// that throw, and the failure message of an unexplained run.
#include <gtest/gtest.h>

#include <errno.h>

#include <string>
#include <vector>

#include "STM/detail/triple_run.h"
#include "STM/internal.h"
#include "STM/parallel.h"
#include "STM/rtype_show.h"
#include "exn/exn.h"
#include "qcheck/runner.h"
#include "qcheck/seed.h"
#include "shared_counter.h"
#include "support/caught.h"

namespace {
namespace run_triple_test {

using namespace Shared;

template <class S>
using triple = typename STM::Internal::Make<S>::triple;

template <class S>
std::vector<std::string> texts(const std::vector<typename STM::Internal::Make<S>::observed>& obs) {
  std::vector<std::string> out;
  for (const auto& [c, r] : obs) out.push_back(show(c) + " " + show_res(r));
  return out;
}

class Run_triple : public ::testing::Test {
 protected:
  void SetUp() override { reset_hooks(); }
  void TearDown() override {
    QCheck_base_runner::set_seed(-1);
    QCheck_base_runner::set_host_replays(false);
  }
  static constexpr std::chrono::milliseconds limit{5000};
};

TEST_F(Run_triple, RecordsEveryResultInOrderOnItsThread) {
  const triple<atomic_spec> t{
      {cmd{op::incr}, cmd{op::incr}}, {cmd{op::get}, cmd{op::incr}, cmd{op::get}}, {cmd{op::get}}};
  const auto o = STM::detail::run_triple<atomic_spec>(t, limit);
  EXPECT_EQ(texts<atomic_spec>(o.prefix), (std::vector<std::string>{"incr ()", "incr ()"}));
  ASSERT_EQ(o.left.size(), 3u);
  ASSERT_EQ(o.right.size(), 1u);
  EXPECT_EQ(show(o.left[0].first) + show(o.left[1].first) + show(o.left[2].first), "getincrget");
  // The left list sees 2 then 3; the right get sees 2 or 3 depending on timing.
  EXPECT_EQ(show_res(o.left[0].second), "2");
  EXPECT_EQ(show_res(o.left[2].second), "3");
  const std::string right = show_res(o.right[0].second);
  EXPECT_TRUE(right == "2" || right == "3") << right;
  EXPECT_EQ(hook.created, 1);
  EXPECT_EQ(hook.cleaned, 1);
}

TEST_F(Run_triple, ExceptionsOutOfRunBecomeResultsOnEveryThread) {
  const triple<raising_spec> t{
      {cmd{op::raise}}, {cmd{op::raise_int}, cmd{op::incr}}, {cmd{op::raise}, cmd{op::get}}};
  const auto o = STM::detail::run_triple<raising_spec>(t, limit);
  EXPECT_EQ(texts<raising_spec>(o.prefix), (std::vector<std::string>{"raise Failure(\"raised\")"}));
  EXPECT_EQ(texts<raising_spec>(o.left),
            (std::vector<std::string>{"raise_int Unknown_exception", "incr ()"}));
  EXPECT_EQ(show_res(o.right[0].second), "Failure(\"raised\")");
  EXPECT_EQ(hook.cleaned, 1);
}

TEST_F(Run_triple, InitSutThrowingLeavesWithItsExceptionAndCleansNothing) {
  hook.init_throws = true;
  const triple<atomic_spec> t{{}, {cmd{op::incr}}, {cmd{op::incr}}};
  const Exn::value e = Support::caught([&] { STM::detail::run_triple<atomic_spec>(t, limit); });
  EXPECT_EQ(Exn::to_string(e), "Failure(\"no counter today\")");
  EXPECT_EQ(hook.created, 0);
  EXPECT_EQ(hook.cleaned, 0);
}

TEST_F(Run_triple, CleanupThrowingLeavesWithItsExceptionAfterOneCall) {
  hook.cleanup_throws = true;
  const triple<atomic_spec> t{{}, {cmd{op::incr}}, {cmd{op::incr}}};
  const Exn::value e = Support::caught([&] { STM::detail::run_triple<atomic_spec>(t, limit); });
  EXPECT_EQ(Exn::to_string(e), "Failure(\"cleanup failed\")");
  EXPECT_EQ(hook.created, 1);
  EXPECT_EQ(hook.cleaned, 1);
}

TEST_F(Run_triple, HungCommandEndsTheRunWithATimeoutAndAbandonsTheSystem) {
  hook.gate_open = false;
  const triple<blocking_spec> t{{cmd{op::incr}}, {cmd{op::block}}, {cmd{op::incr}, cmd{op::incr}}};
  const Exn::value e = Support::caught(
      [&] { STM::detail::run_triple<blocking_spec>(t, std::chrono::milliseconds(100)); });
  ASSERT_TRUE(e.is<STM::Parallel_timeout>()) << Exn::to_string(e);
  EXPECT_EQ(e.as<STM::Parallel_timeout>()->message(),
            "the commands did not return within 100 ms (prefix: 1 of 1 returned, left: 0 of 1 "
            "returned, right: 2 of 2 returned); their threads were abandoned and the system was "
            "not cleaned up");
  EXPECT_EQ(hook.created, 1);
  EXPECT_EQ(hook.cleaned, 0);
  // The abandoned worker is still waiting; let it go and end.
  hook.gate_open = true;
  while (hook.blocked != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// An unexplained run fails with the triple in three columns, each command
// with its result, the verdict and the replay line; a host that prints its
// own replay line gets the message ending with the verdict.
TEST_F(Run_triple, UnexplainedRunFailsWithTheObservedColumns) {
  // Neither column changes what the other reads, so the results do not
  // depend on which thread runs first.
  const triple<wrong_spec> t{{cmd{op::incr}}, {cmd{op::raise}, cmd{op::get}}, {cmd{op::bad_get}}};
  const std::string program = program_invocation_name;
  struct seeded {
    std::int64_t seed;
    bool host_replays;
    std::string replay;
  };
  const std::vector<seeded> cases{
      {-1, false,
       "\nreplay with: " + program +
           " --seed N, where N is the random seed printed at the start of the run\n"},
      {7, false, "\nreplay with: " + program + " --seed 7\n"},
      {-5, false, "\nreplay with: " + program + " --seed -5\n"},
      {7, true, ""},
  };
  for (const seeded& c : cases) {
    SCOPED_TRACE(c.replay);
    QCheck_base_runner::set_seed(c.seed);
    QCheck_base_runner::set_host_replays(c.host_replays);
    const Exn::value e = Support::caught([&] { STM::parallel_prop<wrong_spec>(t, {}); });
    ASSERT_TRUE(e.is<QCheck2::Test::User_fail>()) << Exn::to_string(e);
    EXPECT_EQ(e.as<QCheck2::Test::User_fail>()->message(),
              "Results observed in the parallel run:\n"
              "\n"
              "                                    |            \n"
              "                                incr : ()        \n"
              "                                    |            \n"
              "                      .--------------------------.\n"
              "                      |                          |            \n"
              "          raise : Failure(\"raised\")        bad_get : 101      \n"
              "                   get : 1                                    \n"
              "\n"
              "no interleaving of the two columns explains these results (run 1 of 25 of this "
              "triple)" +
                  c.replay);
  }
  // One system per case, each cleaned up.
  EXPECT_EQ(hook.created, static_cast<int>(cases.size()));
  EXPECT_EQ(hook.cleaned, static_cast<int>(cases.size()));
}

// When the prefix's own results break the model, no interleaving is
// involved: the message shows the prefix as a failing sequence, with what
// else of the triple ran.
TEST_F(Run_triple, APrefixFailingOnItsOwnIsShownAsAFailingSequence) {
  struct prefix_case {
    const char* name;
    triple<wrong_spec> t;
    std::string expected;
  };
  const prefix_case cases[] = {
      {"the lists empty",
       {{cmd{op::incr}, cmd{op::bad_get}}, {}, {}},
       "the prefix fails on its own, before the two lists run in parallel (run 1 of 25 of this "
       "triple)\n"
       "\n"
       "postcondition failed at call 2 of 2\n"
       "\n"
       "      1  incr     -> ()\n"
       "   => 2  bad_get  -> 101\n"},
      {"more commands after it",
       {{cmd{op::bad_get}, cmd{op::incr}}, {cmd{op::incr}}, {}},
       "the prefix fails on its own, before the two lists run in parallel (run 1 of 25 of this "
       "triple)\n"
       "\n"
       "postcondition failed at call 1 of 1\n"
       "\n"
       "   => 1  bad_get  -> 100\n"
       "\n"
       "2 later commands of the triple ran too; their results were not judged\n"},
  };
  QCheck_base_runner::set_seed(7);
  const std::string replay =
      "\nreplay with: " + std::string(program_invocation_name) + " --seed 7\n";
  for (const prefix_case& c : cases) {
    SCOPED_TRACE(c.name);
    const Exn::value e = Support::caught([&] { STM::parallel_prop<wrong_spec>(c.t, {}); });
    ASSERT_TRUE(e.is<QCheck2::Test::User_fail>()) << Exn::to_string(e);
    std::string expected = c.expected;
    expected.pop_back();
    EXPECT_EQ(e.as<QCheck2::Test::User_fail>()->message(), expected + replay);
  }
}

TEST_F(Run_triple, TripleBreakingAPreconditionInSomeInterleavingIsDiscarded) {
  // get needs an earlier incr: fine after the left incr, not before it.
  // Nothing runs for a discarded triple, so no system is made.
  struct picky : atomic_spec {
    static bool precond(const cmd& c, const state& n) { return c.o != op::get || n > 0; }
  };
  const triple<picky> t{{}, {cmd{op::incr}}, {cmd{op::get}}};
  const Exn::value e = Support::caught([&] { STM::parallel_prop<picky>(t, {}); });
  EXPECT_TRUE(e.is<QCheck2::Failed_precondition>()) << Exn::to_string(e);
  EXPECT_EQ(hook.created, 0);
}

}  // namespace run_triple_test
}  // namespace
