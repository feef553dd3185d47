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

/// The commands of a list as the searches read them, not owned: `size`
/// elements `stride` bytes apart from `first`, each a value of the
/// specification's command type, or (`boxed`) a `cmd_ref` to one. Typed
/// and erased lists are read in place, with no list of pointers to build.
struct cmd_span {
  const unsigned char* first = nullptr;
  std::size_t stride = 0;
  std::size_t size = 0;
  bool boxed = false;

  const void* operator[](std::size_t k) const noexcept {
    const unsigned char* p = first + k * stride;
    if (boxed) return reinterpret_cast<const cmd_ref*>(p)->get();
    return p;
  }
};

/// Executed commands with their results, not owned: the commands as in
/// `cmd_span`, each result `cmds.stride` bytes after the one before.
struct observed_span {
  cmd_span cmds;
  const unsigned char* first_result = nullptr;

  const res& result(std::size_t k) const noexcept {
    return *reinterpret_cast<const res*>(first_result + k * cmds.stride);
  }
};

/// The spans of a list and of a trace whose elements are `Cmd` values
/// (`boxed`: `cmd_ref`s).
template <class Cmd>
cmd_span span_of(const std::vector<Cmd>& l, bool boxed) {
  return {reinterpret_cast<const unsigned char*>(l.data()), sizeof(Cmd), l.size(), boxed};
}
template <class Cmd>
observed_span span_of(const std::vector<std::pair<Cmd, res>>& l, bool boxed) {
  if (l.empty()) return {};
  return {{reinterpret_cast<const unsigned char*>(&l[0].first), sizeof(std::pair<Cmd, res>),
           l.size(), boxed},
          reinterpret_cast<const unsigned char*>(&l[0].second)};
}
/// The spans of erased lists and traces.
inline cmd_span span_of(const std::vector<cmd_ref>& l) {
  return span_of(l, true);
}
inline observed_span span_of(const std::vector<std::pair<cmd_ref, res>>& l) {
  return span_of(l, true);
}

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
