// The searches over the interleavings of two lists after a prefix, over the
// table of a specification (compiled once in the library): whether every
// interleaving respects the preconditions, and whether some interleaving
// explains observed results.
//
// Both walk the grid of positions (i, j): i commands of the left list and j
// of the right one done. They go depth first, left before right, with an
// explicit stack, so long lists need no deep recursion. By default every
// interleaving is walked, since a state's == may ignore something
// `precond`, `postcond` or `next_state` read. A specification that declares
// `STM::equal_states_behave_alike` (the table then has the keys of settled
// states) lets the searches skip a position reached again with a state equal
// to one already searched from there: its outcome is known, and commuting
// commands no longer cost every interleaving.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "STM/detail/spec_table.h"
#include "STM/res.h"

namespace STM::detail {

/// No bound on the steps of a search.
inline constexpr std::uint64_t unbounded_steps = std::numeric_limits<std::uint64_t>::max();

/// Thrown by a search that has taken its `max_steps` steps (one command
/// tried at one position) without settling its answer.
struct too_many_steps {
  std::uint64_t steps;
};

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
