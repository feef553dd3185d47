// The searches over the interleavings of two lists after a prefix, over the
// table of a specification (compiled once in the library): whether every
// interleaving respects the preconditions, and whether some interleaving
// explains observed results. They are the searches over the orders of lists
// of "STM/detail/linearize.h" with two lists: depth first, the left list
// before the right one at every position, with an explicit stack, so long
// lists need no deep recursion. By default every interleaving is walked,
// since a state's == may ignore something `precond`, `postcond` or
// `next_state` read. A specification that declares
// `STM::equal_states_behave_alike` (the table then has the keys of settled
// states) lets the searches skip a position reached again with a state equal
// to one already searched from there: its outcome is known, and commuting
// commands no longer cost every interleaving.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "STM/detail/linearize.h"  // IWYU pragma: export
#include "STM/detail/spec_table.h"
#include "STM/res.h"

namespace STM::detail {

/// Whether every interleaving of `left` and `right` after `prefix` respects
/// the preconditions from `state` (a `next_state` that throws keeps the
/// state).
bool all_interleavings_ok(const erased_spec& spec, cmd_span prefix, cmd_span left, cmd_span right,
                          const void* state, std::uint64_t max_steps = unbounded_steps);

/// Whether some interleaving of `left` and `right` after `prefix` explains
/// the observed results from `state`; depth first, preferring the left list;
/// `next_state` failures propagate.
bool check_obs(const erased_spec& spec, observed_span prefix, observed_span left,
               observed_span right, const void* state, std::uint64_t max_steps = unbounded_steps);

}  // namespace STM::detail
