// How the ready-made sequential and parallel tests draw and shrink, beyond
// what a specification declares about itself ("STM/spec.h"): the
// shrinker, the bound on sequence length and how it grows, the redraw of
// commands whose precondition fails, and a bound on one shrink.
//
// Each setting is chosen, first that applies:
//   1. in the options a test is made with (`sequential_options`, the
//      `shrink_options` of `parallel_test`);
//   2. at run time, by the environment when the test is made:
//        STM_SHRINK=standard|thorough   the shrinker
//        STM_MAX_CMDS=N                 the longest sequence (0: no bound)
//        STM_SWARM=0|1                  swarm generation (sequential test)
//      a value that is not one of these throws `Exn::Invalid_argument`;
//   3. by the specification's declaration (`STM::shrink_mode<S>`,
//      `STM::max_cmds<S>`);
//   4. the defaults: the deep thorough shrinker, `default_max_cmds`.
#pragma once

#include <cstdint>
#include <optional>

#include "STM/examples.h"
#include "STM/spec.h"
#include "values/duration.h"

namespace STM {

/// The longest sequence a ready-made test draws when nothing else is
/// chosen. The lengths follow `QCheck::Gen::nat` taken modulo the bound
/// plus one; at 1000 the mean is about 140 commands, where the unbounded
/// draw's is about 370 with a tail to 10,000 that dominates the run time of
/// a model that copies its state.
inline constexpr std::int64_t default_max_cmds = 1000;

/// Draws of a command whose precondition fails before the sequence ends.
inline constexpr std::int64_t default_redraws = 100;

/// A bound on one shrink of a ready-made test: once either is spent the
/// shrinker offers no more candidates and the smallest failing input found
/// so far is reported. 0 leaves that bound off.
struct shrink_budget {
  /// Candidates offered: in the sequential test every one, those the
  /// precondition filter then drops included (the engine's sequences: those
  /// kept); in the parallel test the triples kept, each run `repeat` times.
  std::int64_t candidates = 200000;
  /// Time from the first candidate.
  std::chrono::milliseconds time{20000};
};

/// How a ready-made test shrinks.
struct shrink_options {
  /// The shrinker; unset: STM_SHRINK, then `shrink_mode<S>`, then thorough.
  /// The ready-made sequential test's thorough shrinker is the deep one
  /// (`Internal::shrink_list_deep`).
  std::optional<shrinking> mode;
  /// The bound on one shrink.
  shrink_budget budget;
};

/// The settings of a sequential test (`STM::sequential_test`).
struct sequential_options {
  /// The shrinker and the bound on one shrink.
  shrink_options shrink;
  /// The longest sequence (0: no bound); unset: STM_MAX_CMDS, then
  /// `max_cmds<S>` when declared, then `default_max_cmds`.
  std::optional<std::int64_t> max_cmds;
  /// The bound grows with the case number, from 2 up to the longest
  /// sequence half-way through the cases (`grown_bound`), so that early
  /// cases are short and a fault short sequences show is found, and
  /// shrunk, quickly. Off: every case is drawn under the longest bound.
  bool grow_lengths = true;
  /// A command whose precondition fails in the state the commands before it
  /// reach is drawn again, up to this many draws in all; when none holds,
  /// the sequence ends before it. Drawn sequences are then valid by
  /// construction (a `next_state` that throws aside). 0: drawn once, and a
  /// sequence with a failing precondition is discarded.
  std::int64_t redraws = default_redraws;
  /// Swarm generation: each case leaves out a random subset of the command
  /// kinds (each kind, as `cmd_kind` names it, in half the cases), drawing
  /// a command again while its kind is left out; a case whose draws give
  /// only left-out kinds keeps them all. Unset: STM_SWARM, else off.
  std::optional<bool> swarm;
  /// The engine's sequences instead (`Internal::Make<S>::arb_cmds`): the
  /// declarations alone, the declared length bound without growth, no
  /// redraw, the declared shrinker without the deep passes; for replaying
  /// a seed of a test built on the engine. Only `shrink.budget` still applies.
  bool engine_sequences = false;
  /// Command lists run before the random cases ("STM/examples.h"): not
  /// counted in the case count, shrunk like any case when they fail.
  STM::examples examples = {};
};

namespace detail {

/// The shrinker chosen by `chosen`, else STM_SHRINK, else `declared`, and
/// thorough when `declared` is `shrinking::unspecified`.
shrinking resolved_shrink_mode(std::optional<shrinking> chosen, shrinking declared);

/// The longest sequence chosen by `chosen`, else STM_MAX_CMDS, else
/// `declared` when positive, else `default_max_cmds`; 0 is no bound.
std::int64_t resolved_max_cmds(std::optional<std::int64_t> chosen, std::int64_t declared);

/// Swarm generation as `chosen` says, else as STM_SWARM (unset, empty or
/// 0: off; 1: on).
bool resolved_swarm(std::optional<bool> chosen);

/// The length bound of case `index` (from 0) of a run of `count` cases
/// under the longest bound `max` > 0: max x (index + 1) / (count / 2),
/// rounded up, at least 2 and at most `max`.
constexpr std::int64_t grown_bound(std::int64_t index, std::int64_t count,
                                   std::int64_t max) noexcept {
  const std::int64_t ramp = count / 2 > 0 ? count / 2 : 1;
  // A bound too large to scale is reached at once.
  if (index >= ramp || max > INT64_MAX / ramp) return max;
  const std::int64_t scaled = (index + 1) * max;
  const std::int64_t grown = scaled / ramp + (scaled % ramp != 0 ? 1 : 0);
  const std::int64_t bound = grown < 2 ? 2 : grown;
  return bound < max ? bound : max;
}

}  // namespace detail

}  // namespace STM
