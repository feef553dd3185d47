// The searches over the orders of several command lists after a prefix,
// over the table of a specification (compiled once in the library): whether
// every order respects the preconditions, and whether some order explains
// observed results. An order keeps the order of each list and interleaves
// the lists in any way; with the time each call began and ended, it may
// also be required to respect real time (a call that returned before
// another one began comes first), which makes the second search a check of
// linearizability.
//
// Both go depth first over the points (c_1, ..., c_n), c_k commands of list
// k done, lists tried in their order at every point. A specification that
// declares `STM::equal_states_behave_alike` (the table then has the keys of
// settled states) lets them skip a point reached again with a state equal
// to one already searched from there: the search is then memoised over (the
// calls placed, model state), and commuting calls no longer cost every
// order. The searches over the interleavings of two lists
// ("STM/detail/interleavings.h") are these with two lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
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

/// When one call began and ended, in any unit of one clock (the parallel
/// test: nanoseconds of `std::chrono::steady_clock` since the run began).
struct call_time {
  std::int64_t begin = 0, end = 0;
};

/// The answer of `some_order_explains`.
enum class order_verdict : unsigned char {
  /// Some order explains every result.
  explained,
  /// No order does.
  unexplained,
  /// The search took its budget of steps before settling either.
  inconclusive,
};

/// Whether every order of `lists` after `prefix` respects the
/// preconditions from `state` (a `next_state` that throws keeps the state).
/// `too_many_steps` after `max_steps` steps (one command tried at one
/// point) without an answer.
bool all_orders_ok(const erased_spec& spec, cmd_span prefix, const std::vector<cmd_span>& lists,
                   const void* state, std::uint64_t max_steps = unbounded_steps);

/// Whether some order of `lists` after `prefix` explains the observed
/// results from `state`, as `some_order_explains` answers it;
/// `too_many_steps` after `max_steps` steps without an answer.
bool order_explains(const erased_spec& spec, observed_span prefix,
                    const std::vector<observed_span>& lists, const void* state,
                    const std::vector<std::vector<call_time>>* times = nullptr,
                    std::uint64_t max_steps = unbounded_steps);

/// Whether some order of `lists` after `prefix` explains the observed
/// results from `state`; when `times` is given (for each list, the time of
/// each of its calls), only orders that respect real time count.
/// `next_state` failures propagate.
order_verdict some_order_explains(const erased_spec& spec, observed_span prefix,
                                  const std::vector<observed_span>& lists, const void* state,
                                  const std::vector<std::vector<call_time>>* times = nullptr,
                                  std::uint64_t max_steps = unbounded_steps);

}  // namespace STM::detail
