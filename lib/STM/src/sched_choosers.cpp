// Schedules and the choosers of the controlled mode's strategies.
#include "sched_choosers.h"

#include <algorithm>
#include <bit>

namespace STM::sched::detail {

// Keeps just the departures from the default: with threads 0 and 1 enabled and 0 current, choosing
// 1 at decision 4 records {4, 1}, while choosing 0 records nothing.
schedule schedule_of(const std::vector<decision>& ds) {
  schedule s;
  for (std::size_t i = 0; i < ds.size(); ++i) {
    if (ds[i].chosen != default_choice(ds[i].enabled, ds[i].current))
      s.push_back({i, ds[i].chosen});
  }
  return s;
}

std::size_t preemptions(const std::vector<decision>& ds) {
  return static_cast<std::size_t>(std::count_if(ds.begin(), ds.end(), is_preemption));
}

std::uint64_t rng::next() {
  // The state itself only steps by an odd constant, wrapping modulo 2^64; the mixing below affects
  // the output alone.
  std::uint64_t z = (s_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::uint64_t rng::below(std::uint64_t n) {
  return next() % n;
}

// `next_` only moves forward, so indices must not decrease and a second run needs a new chooser.
int replay_chooser::choose(std::size_t index, std::uint32_t enabled, int current) {
  while (next_ < s_.size() && s_[next_].at < index) ++next_;
  if (next_ < s_.size() && s_[next_].at == index) {
    const int t = s_[next_].thread;
    // The range test comes before the shift, which is undefined for a negative or too large count.
    if (t >= 0 && t < 32 && (enabled & (std::uint32_t{1} << t)) != 0) return t;
    if (!diverged_) diverged_ = index;
  }
  return default_choice(enabled, current);
}

int sequence_chooser::choose(std::size_t index, std::uint32_t enabled, int current) {
  if (index < t_.size()) {
    const int t = t_[index];
    if (t >= 0 && t < 32 && (enabled & (std::uint32_t{1} << t)) != 0) return t;
  }
  return default_choice(enabled, current);
}

int random_chooser::choose(std::size_t, std::uint32_t enabled, int) {
  // Needs a non-empty `enabled`, or `below` would divide by zero. `k` then counts down over the
  // set bits: for threads 0, 1 and 3 with k = 2, the loop returns 3.
  std::uint64_t k = r_.below(static_cast<std::uint64_t>(std::popcount(enabled)));
  for (int i = 0; i < 32; ++i) {
    if ((enabled & (std::uint32_t{1} << i)) == 0) continue;
    if (k-- == 0) return i;
  }
  return -1;
}

pct_chooser::pct_chooser(std::uint64_t seed, int threads, int depth, std::size_t steps) {
  rng r(seed);
  // Initial priorities depth .. depth + threads - 1, in a random order.
  for (int i = 0; i < threads; ++i) priority_.push_back(depth + i);
  for (std::size_t i = priority_.size(); i > 1; --i)
    std::swap(priority_[i - 1], priority_[r.below(i)]);
  // Depth 3 with 2 threads gives initial priorities 3 and 4 and two change points, whose
  // priorities 0 and 1 lie below both.
  for (int j = 1; j < depth && steps > 0; ++j) changes_.push_back(r.below(steps));
}

int pct_chooser::choose(std::size_t index, std::uint32_t enabled, int current) {
  for (std::size_t j = 0; j < changes_.size(); ++j) {
    // Before the first step `current` is -1 and there is no thread to lower. If two change points
    // fall on one decision, the later entry's priority stays.
    if (changes_[j] == index && current >= 0)
      priority_[static_cast<std::size_t>(current)] = static_cast<std::int64_t>(j);
  }
  int best = -1;
  for (int i = 0; i < static_cast<int>(priority_.size()); ++i) {
    if ((enabled & (std::uint32_t{1} << i)) == 0) continue;
    if (best < 0 ||
        priority_[static_cast<std::size_t>(i)] > priority_[static_cast<std::size_t>(best)])
      best = i;
  }
  return best;
}

}  // namespace STM::sched::detail
