// Time limits for a property: in this process through the alarm clock, or
// in a forked child process killed by the alarm signal.
//
// The process alarm clock (alarm, SIGALRM) is one per process: these
// functions are meant for a single-threaded caller, and a `prop_timeout`
// inside another replaces the outer call's alarm. The Path test program
// calls neither; they are offered to properties that need a time limit.
#pragma once

#include <functional>
#include <utility>

#include "exn/exn.h"
#include "util/detail/timeout.h"

namespace Util {

/// Raised when a property runs out of time.
struct Timeout : Exn::exception {
  Timeout() : exception("Util.Timeout") {}
};

/// Runs `prop(x)` with the alarm clock set to `seconds` and gives its answer;
/// `Timeout` when the alarm went off before `prop` was done. An exception
/// from `prop` propagates; the alarm is disarmed on every exit.
///
/// A C++ exception cannot be thrown out of a signal handler at an arbitrary
/// instruction, so the SIGALRM handler installed here (and left installed)
/// only records that time is up; `Timeout` is thrown in the ordinary flow:
///  - at the next `check_timeout()` that `prop` calls (a property that may
///    run long calls it in its loops: that is where it is cut short);
///  - when a blocking call in `prop` is interrupted by the signal (the
///    handler does not ask for restarting, so sleep, read, wait... return
///    early with EINTR) and `prop` returns, or calls `check_timeout`;
///  - at the latest when `prop` returns: its answer is then discarded.
/// A property that neither checks nor blocks therefore runs to its end
/// before `Timeout` is raised. `seconds` 0 runs `prop` without a limit;
/// a negative `seconds` is `Exn::Invalid_argument`.
template <class P, class X>
bool prop_timeout(int seconds, P&& prop, const X& x);

/// Inside `prop_timeout`: `Timeout` once its alarm has gone off (and at
/// every later call until that `prop_timeout` ends). Elsewhere: nothing.
void check_timeout();

/// Runs `prop(x)` in a forked child process whose alarm clock is set to
/// `seconds` with the default action of SIGALRM (which ends the child), and
/// waits for that child only. True when the child exited with status 0
/// (prop gave true); false for any other exit status (2: prop gave false;
/// 1: prop raised, the child ending there), for a child killed by another
/// signal, and for a stopped child (which is then killed and reaped).
/// `Timeout` when the alarm killed it. Buffered output of the parent is
/// flushed before the fork and that of the child before it ends; the child
/// ends without running exit handlers or destructors of static objects.
/// Nothing that `prop` changes in memory reaches the parent.
/// `Exn::Failure` when no child process can be created.
template <class P, class X>
bool fork_prop_with_timeout(int seconds, P&& prop, const X& x);

// ---------------------------------------------------------------------------
// Definitions

template <class P, class X>
bool prop_timeout(int seconds, P&& prop, const X& x) {
  detail::alarm_guard guard(seconds);
  bool answer = std::invoke(prop, x);
  guard.finish();
  return answer;
}

template <class P, class X>
bool fork_prop_with_timeout(int seconds, P&& prop, const X& x) {
  return detail::run_forked(seconds, [&]() -> bool { return std::invoke(prop, x); });
}

}  // namespace Util
