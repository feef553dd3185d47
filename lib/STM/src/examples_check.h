// The checks of explicit examples ("STM/examples.h") when a test is made,
// and the walk that names a command whose precondition does not hold.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "STM/detail/sequence_engine.h"
#include "STM/detail/spec_table.h"
#include "STM/examples.h"

namespace STM::detail {

/// The position (from 0) of the first command of `cmds` whose precondition
/// fails along the list from the initial state (a `next_state` that throws
/// keeping the state), or nothing when all hold.
std::optional<std::size_t> first_failing_precond(const erased_spec& spec, const erased_list& cmds);

/// "command K of N (<show_cmd>)" for the command at `at` of `cmds`.
std::string command_at(const erased_spec& spec, const erased_list& cmds, std::size_t at);

/// `Exn::Invalid_argument` ("<who>: ...") unless `given` was written for
/// `spec` (or is empty) and every list's preconditions hold.
void check_examples(const erased_spec& spec, const examples& given, const char* who);

/// The same for triples: written for `spec`, and every interleaving of each
/// triple respects the preconditions (searched within `steps`).
void check_examples(const erased_spec& spec, const triple_examples& given, std::uint64_t steps,
                    const char* who);

}  // namespace STM::detail
