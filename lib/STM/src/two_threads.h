// The worker threads of a parallel run.
#pragma once

#include <chrono>
#include <vector>

#include "values/function.h"

namespace STM::detail {

/// Runs `left` and `right` on two new threads released together: the first
/// thread runs `prefix` while the second one sleeps, then both meet at a
/// spinning barrier, so that every command is under the time limit and the
/// lists truly overlap. True when both returned within `limit` (the threads
/// are joined; a limit too long for the clock means no limit); an exception
/// escaping a body is rethrown here after both returned (an exception out
/// of `prefix` skips both lists). False when time ran out: the run is
/// abandoned, a worker that has not started its list yet gives up, and the
/// threads are detached and left running, so the bodies must own (through
/// what they capture) everything they touch. A thread that cannot be started
/// makes the other one return without running its body, then the error is
/// rethrown.
bool run_two(std::function<void()> prefix, std::function<void()> left, std::function<void()> right,
             std::chrono::milliseconds limit);

/// The same with one new thread per element of `bodies` (at least one), all
/// released together; the first runs `prefix` while the others sleep.
bool run_threads(std::function<void()> prefix, std::vector<std::function<void()>> bodies,
                 std::chrono::milliseconds limit);

}  // namespace STM::detail
