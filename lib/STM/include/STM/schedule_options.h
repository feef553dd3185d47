// The settings of the parallel test's controlled mode (see "STM/parallel.h"
// and "STM/sched.h").
#pragma once

#include <cstdint>

namespace STM {

/// How the parallel test runs the two lists of a triple.
enum class parallel_mode {
  /// On two real threads released together, `repeat` times: timing decides
  /// the interleaving.
  stress,
  /// On two threads that run one at a time, switching only at the
  /// operations of the instrumented primitives ("STM/sched.h"), as a
  /// strategy chooses: any failure replays exactly.
  controlled,
};

/// How the controlled mode chooses the schedules of a triple.
enum class schedule_strategy {
  /// Each switch point picks a thread uniformly among those that can go on.
  random_walk,
  /// Probabilistic concurrency testing with depth `pct_depth`: random
  /// thread priorities, changed at `pct_depth - 1` random switch points.
  pct,
  /// Every schedule with at most `max_preemptions` preemptions, few
  /// preemptions first.
  exhaustive,
};

/// The defaults come from `bench/controlled sweep` (docs/controlled.md): on
/// the example modules the random walk found every fault on every seed from
/// 10 schedules per triple, PCT needed 40 for some; 20 keeps a margin.
struct schedule_options {
  schedule_strategy strategy = schedule_strategy::random_walk;
  /// Schedules run per triple (random walk and PCT); at least 1.
  std::int64_t schedules = 20;
  /// PCT's depth: the ordering constraints a fault may need; at least 1.
  std::int64_t pct_depth = 3;
  /// The exhaustive search's bound on preemptions (switches away from a
  /// thread that could have gone on); at least 0.
  std::int64_t max_preemptions = 2;
  /// The most schedules the exhaustive search runs on one triple; past it the
  /// test errors rather than claim a bound it did not cover. At least 1.
  std::int64_t max_exhaustive_schedules = 100000;
  /// A waiting thread may wake without a notification.
  bool spurious_wakeups = false;
};

}  // namespace STM
