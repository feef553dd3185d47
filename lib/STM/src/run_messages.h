// Pieces of the messages of a parallel run no order explains, shared by the
// runs of two lists and of more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "STM/detail/sequence_engine.h"
#include "STM/detail/spec_table.h"

namespace STM::detail {

/// When the prefix's own results already break the model from the initial
/// state: the message that shows it as a failing sequence, saying that this
/// happened before `lists` (such as "the two lists") ran in parallel, `run`
/// (`run_of`) and that `later` commands of `whole` (such as "the triple")
/// after the failing one were not judged; without a replay line, ending
/// without a newline. Nothing when the prefix holds.
std::optional<std::string> prefix_alone_message(const erased_spec& spec, const erased_trace& prefix,
                                                std::size_t later, const std::string& lists,
                                                const std::string& whole, const std::string& run);

/// "(run RUN of REPEAT of WHOLE)", WHOLE such as "this triple".
std::string run_of(std::int64_t run, std::int64_t repeat, const std::string& whole);

/// `m`, then on a line of its own how to replay, when the runner gives a
/// replay line.
std::string with_replay_line(std::string m);

}  // namespace STM::detail
