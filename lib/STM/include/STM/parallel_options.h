// The settings of the parallel test ("STM/parallel.h"): the stress mode's
// and those of the controlled mode ("STM/sched.h"), with their limits.
#pragma once

#include <cstdint>
#include <string>

#include "STM/examples.h"
#include "values/duration.h"

namespace STM {

/// How the parallel test runs the lists of a case (the two of a triple, or
/// `threads` lists).
enum class parallel_mode {
  /// On real threads, one per list, released together, `repeat` times:
  /// timing decides the interleaving.
  stress,
  /// On threads, one per list, that run one at a time, switching only at the
  /// operations of the instrumented primitives ("STM/sched.h"), as a
  /// strategy chooses: any failure replays exactly.
  controlled,
};

/// How the controlled mode chooses the schedules of a case.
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

/// The settings of a parallel test.
struct parallel_options {
  /// The prefix has 0 .. `seq_len` commands.
  std::int64_t seq_len = 3;
  /// The two parallel lists have together 2 .. 2 x `par_len` commands.
  std::int64_t par_len = 3;
  /// Runs of each triple (and of each shrink candidate); at least 1.
  std::int64_t repeat = 25;
  /// The longest the commands of one run may take (thread start included;
  /// `init_sut` and `cleanup` are not limited).
  std::chrono::milliseconds time_limit{2000};
  /// The lists run side by side, one per thread: 2 .. `max_parallel_threads`.
  /// With more than 2 (or with `real_time`), the test runs a prefix and that
  /// many lists instead of triples (see "More than two threads" below).
  std::int64_t threads = 2;
  /// Also require the order that explains a run to respect real time: a
  /// call that returned before another one began must come before it
  /// (linearizability). Runs the lists as with more than two threads.
  bool real_time = false;
  /// Triples run before the random ones ("STM/examples.h"): not counted in
  /// the case count, run `repeat` times and shrunk like any triple. With
  /// more than two threads, a triple's lists run on the first two threads
  /// and the other threads have empty lists.
  STM::triple_examples examples = {};
  /// Stress (real threads, `repeat` runs) or controlled (one thread at a
  /// time, `schedule` decides; `repeat` is not used).
  parallel_mode mode = parallel_mode::stress;
  schedule_options schedule{};
  /// A directory: a failure (in either mode, one lane per thread) also
  /// writes a picture of the run there, one HTML page per test named after it, and
  /// names the file on a line after the failure's text. Empty: the
  /// environment's STM_PICTURE, when set, says where; else no picture.
  std::string picture = {};
};

/// The most threads a parallel test runs lists on.
inline constexpr std::int64_t max_parallel_threads = 8;

/// Runs abandoned after a timeout, per failing triple, before shrinking
/// stops running candidates.
inline constexpr int max_abandoned_runs = 3;

/// The steps (one command tried at one position) an interleaving search of
/// the parallel test may take.
inline constexpr std::uint64_t max_search_steps = std::uint64_t{1} << 27;

namespace detail {

/// The controlled mode's options' errors, as `Exn::Invalid_argument`.
void check_schedule_options(const schedule_options& s);

}  // namespace detail

}  // namespace STM
