// The worker threads of a parallel run.
#pragma once

#include <chrono>
#include <vector>

#include "values/function.h"

namespace STM::detail {

/// Runs each element of `bodies` (at least one) on a new thread of its
/// own, all released together: the first thread runs `prefix` while the
/// others sleep, then all meet at a spinning barrier, so that every command
/// is under the time limit and the lists truly overlap. True when all
/// returned within `limit` (the threads are joined; a limit too long for the
/// clock means no limit); an exception escaping a body is rethrown here
/// after all returned (an exception out of `prefix` skips every list).
/// False when time ran out: the run is abandoned, a worker that has not
/// started its list yet gives up, and the threads are detached and left
/// running, so the bodies must own (through what they capture) everything
/// they touch. A thread that cannot be started makes the others return
/// without running their bodies, then the error is rethrown.
bool run_threads(std::function<void()> prefix, std::vector<std::function<void()>> bodies,
                 std::chrono::milliseconds limit);

}  // namespace STM::detail
