/*
 * Exercises two ways of bounding a property's running time. prop_timeout runs the property in the
 * calling process under an alarm and throws Util::Timeout on expiry, whether the property polls
 * check_timeout, is woken from a blocking call or swallows the exception. fork_prop_with_timeout
 * runs it in a child and takes the answer from how the child ends. The tests also check what must
 * not outlast or leak from a call, such as an armed alarm, a recorded expiry or buffered output.
 */
#include "util/timeout.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/process.h"

namespace {

// Waits in short sleeps, checking for the time-out, for at most about 30 s:
// an implementation that never signals ends the loop instead of hanging.
bool wait_checking(int) {
  for (int i = 0; i < 3000; ++i) {
    Util::check_timeout();
    usleep(10'000);
  }
  return true;
}

// alarm(0) returns the seconds left on a pending alarm, or 0 if there is none, and cancels it, so
// a failing check cannot let the alarm strike a later test.
unsigned alarm_left() {
  return alarm(0);
}

TEST(PropTimeout, APropertyThatFinishesGivesItsAnswer) {
  EXPECT_TRUE(Util::prop_timeout(
      5, [](int x) { return x == 1; }, 1));
  EXPECT_FALSE(Util::prop_timeout(
      5, [](int x) { return x == 1; }, 2));
  EXPECT_TRUE(Util::prop_timeout(
      0, [](int) { return true; }, 0));
  EXPECT_EQ(alarm_left(), 0u) << "the alarm was left armed";
  EXPECT_NO_THROW(Util::check_timeout());
}

TEST(PropTimeout, APropertyThatChecksIsCutShort) {
  EXPECT_THROW(Util::prop_timeout(1, wait_checking, 0), Util::Timeout);
  EXPECT_EQ(alarm_left(), 0u);
  // The expiry belongs to that call only.
  EXPECT_NO_THROW(Util::check_timeout());
  EXPECT_TRUE(Util::prop_timeout(
      5, [](int) { return true; }, 0));
}

TEST(PropTimeout, ABlockingCallIsInterruptedAndTheAnswerDiscarded) {
  bool returned = false;
  EXPECT_THROW(Util::prop_timeout(
                   1,
                   [&](int) {
                     sleep(60);
                     // The signal makes sleep return early and the property runs on to its end;
                     // its true must still give way to Timeout.
                     returned = true;
                     return true;
                   },
                   0),
               Util::Timeout);
  EXPECT_TRUE(returned);
}

TEST(PropTimeout, ASwallowedTimeoutIsStillReported) {
  // The property hides the Timeout and answers true, so prop_timeout has to notice the expiry
  // itself after the property returns.
  auto swallowing = [](int x) {
    try {
      return wait_checking(x);
    } catch (const Util::Timeout&) {
      return true;
    }
  };
  EXPECT_THROW(Util::prop_timeout(1, swallowing, 0), Util::Timeout);
}

TEST(PropTimeout, AnExceptionPropagatesAndDisarmsTheAlarm) {
  // Failure leaves the property long before the 30 s are over, so the 0 from alarm_left shows that
  // the exception path cancelled the alarm.
  EXPECT_THROW(Util::prop_timeout(
                   30, [](int) -> bool { throw Exn::Failure("inner"); }, 0),
               Exn::Failure);
  EXPECT_EQ(alarm_left(), 0u);
  EXPECT_THROW(Util::prop_timeout(
                   -1, [](int) { return true; }, 0),
               Exn::Invalid_argument);
}

TEST(PropTimeout, TimeoutIsNamedAndHasNoArguments) {
  Util::Timeout t;
  EXPECT_EQ(t.name(), "Util.Timeout");
  EXPECT_TRUE(t.args().empty());
  EXPECT_EQ(Exn::to_string(Exn::value::of(t)), "Util.Timeout");
}

struct fork_case {
  std::string what;
  std::function<bool(int)> prop;
  bool expected;
};

TEST(ForkPropWithTimeout, TheChildsEndGivesTheAnswer) {
  // Only the child's end counts: _exit(0) gives true although the property never returned, while a
  // non-zero status, an exception or SIGTERM gives false.
  const std::vector<fork_case> cases = {
      {"true", [](int x) { return x == 3; }, true},
      {"false", [](int x) { return x != 3; }, false},
      {"raises", [](int) -> bool { throw Exn::Failure("in the child"); }, false},
      {"raises a foreign exception", [](int) -> bool { throw 1; }, false},
      {"exits with 3", [](int) -> bool { _exit(3); }, false},
      {"exits with 0", [](int) -> bool { _exit(0); }, true},
      {"killed by another signal",
       [](int) {
         raise(SIGTERM);
         return true;
       },
       false},
      {"stops itself",
       [](int) {
         // A stopped child has not ended, so a parent waiting only for termination would stay
         // blocked here.
         raise(SIGSTOP);
         return true;
       },
       false},
  };
  for (const fork_case& c : cases) {
    EXPECT_EQ(Util::fork_prop_with_timeout(30, c.prop, 3), c.expected) << c.what;
  }
}

TEST(ForkPropWithTimeout, ChangesInTheChildStayThere) {
  int touched = 0;
  EXPECT_TRUE(Util::fork_prop_with_timeout(
      30,
      [&](int) {
        touched = 1;
        return true;
      },
      0));
  EXPECT_EQ(touched, 0);
}

TEST(ForkPropWithTimeout, TheAlarmKillingTheChildIsATimeout) {
  // A handler installed by prop_timeout must not keep the child alive.
  EXPECT_TRUE(Util::prop_timeout(
      5, [](int) { return true; }, 0));
  EXPECT_THROW(Util::fork_prop_with_timeout(
                   1,
                   [](int) {
                     // A handler inherited through fork would merely cut one sleep short, and the
                     // loop would go on to answer true.
                     for (int i = 0; i < 60; ++i) sleep(1);
                     return true;
                   },
                   0),
               Util::Timeout);
}

TEST(ForkPropWithTimeout, WaitsForItsOwnChildOnly) {
  pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) _exit(0);
  // Until reaped, the other child waits as a finished child with status 0.
  siginfo_t info{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(other), &info, WEXITED | WNOWAIT), 0);
  // The other child's status 0 would read as true, so the answer false shows that the wait picked
  // the right child.
  EXPECT_FALSE(Util::fork_prop_with_timeout(
      30, [](int) { return false; }, 0));
  int status = -1;
  EXPECT_EQ(waitpid(other, &status, 0), other) << "the other child was reaped";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(ForkPropWithTimeout, OutputIsWrittenOnceAndTheChildNeverRunsOn) {
  Support::outcome o = Support::run_in_child([] {
    // fork copies an unflushed stdio buffer, so text left in it could be written by both
    // processes.
    std::printf("before;");  // still buffered at the fork
    bool a = Util::fork_prop_with_timeout(
        30,
        [](int) {
          std::printf("child;");  // buffered when the child ends
          return true;
        },
        0);
    bool b = Util::fork_prop_with_timeout(
        30, [](int) -> bool { throw Exn::Not_found(); }, 0);
    std::printf("after %d %d;", a, b);
    std::fflush(stdout);
    return 0;
  });
  EXPECT_EQ(o.exit_status, 0);
  EXPECT_EQ(o.out, "before;child;after 1 0;");
}

}  // namespace
