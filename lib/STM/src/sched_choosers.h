// Schedules and the choosers of the controlled mode's strategies: replay of a
// schedule, random walk and PCT.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sched_control.h"

namespace STM::sched::detail {

/// Where a schedule departs from the default choice (`default_choice`):
/// at decision `at`, thread `thread` goes on.
struct deviation {
  std::size_t at = 0;
  int thread = 0;
  bool operator==(const deviation&) const = default;
};
/// A schedule: its deviations, by increasing decision. Every run is
/// described by exactly one schedule (`schedule_of`).
using schedule = std::vector<deviation>;

/// The schedule the decisions of a run follow.
schedule schedule_of(const std::vector<decision>& ds);
/// The preemptions among the decisions of a run.
std::size_t preemptions(const std::vector<decision>& ds);

/// A small, fast, seeded generator (splitmix64).
class rng {
 public:
  explicit rng(std::uint64_t seed) : s_(seed) {}
  std::uint64_t next();
  /// Uniform in 0 .. n - 1 (n > 0).
  std::uint64_t below(std::uint64_t n);

 private:
  std::uint64_t s_;
};

/// Follows a schedule; a deviation whose thread cannot go on is a
/// divergence (the run then goes on with the default choice).
class replay_chooser final : public chooser {
 public:
  explicit replay_chooser(const schedule& s) : s_(s) {}
  int choose(std::size_t index, std::uint32_t enabled, int current) override;
  /// The first decision where the schedule could not be followed.
  std::optional<std::size_t> diverged() const { return diverged_; }

 private:
  const schedule& s_;
  std::size_t next_ = 0;
  std::optional<std::size_t> diverged_;
};

/// Picks thread `threads[i]` at decision i when it can go on, else the
/// default choice.
class sequence_chooser final : public chooser {
 public:
  explicit sequence_chooser(const std::vector<int>& threads) : t_(threads) {}
  int choose(std::size_t index, std::uint32_t enabled, int current) override;

 private:
  const std::vector<int>& t_;
};

/// Each decision uniform among the threads that can go on.
class random_chooser final : public chooser {
 public:
  explicit random_chooser(std::uint64_t seed) : r_(seed) {}
  int choose(std::size_t index, std::uint32_t enabled, int current) override;

 private:
  rng r_;
};

/// Probabilistic concurrency testing: random distinct priorities for the
/// `threads` threads, `depth - 1` priority change points drawn among the
/// first `steps` decisions; the enabled thread of highest priority goes on,
/// and at the j-th change point the thread that ran last drops to priority
/// j, below every initial one. A fault that needs `depth` ordering
/// constraints is found with probability at least 1 / (threads x
/// steps^(depth - 1)) per run.
class pct_chooser final : public chooser {
 public:
  pct_chooser(std::uint64_t seed, int threads, int depth, std::size_t steps);
  int choose(std::size_t index, std::uint32_t enabled, int current) override;

 private:
  std::vector<std::int64_t> priority_;
  std::vector<std::size_t> changes_;
};

}  // namespace STM::sched::detail
