// The replay line of a parallel failure's message.
#pragma once

#include <cstdint>
#include <string>

namespace STM::detail {

/// The replay line of a failure message, ending with a newline: the program
/// with the seed of the run when the runner was given one, otherwise how to
/// find it. Empty while a host such as the GoogleTest integration ends the
/// failure with a replay line of its own (`QCheck_base_runner::host_replays()`).
std::string replay_line(std::int64_t seed);

}  // namespace STM::detail
