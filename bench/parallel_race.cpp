// The parallel test on the racy counter of examples/parallel_counter.
//   parallel_race find [FIRST_SEED N_SEEDS COUNT REPEAT [standard|thorough|both]]
//     per seed: whether the lost update was found, the time of the whole
//     test (find and shrink) and the shrunk triple's number of commands;
//     then the share found and the medians over the seeds that found it,
//     with the standard shrinker, the thorough one, or both (the default:
//     each seed in one mode then the other, so that both see the same load);
//   parallel_race cost [RUNS]
//     the time of one run of a two-command triple on the atomic counter
//     (two threads started, the barrier, joined), against the same commands
//     on a pair of threads kept across runs, and the commands alone.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "../examples/parallel_counter/counter_spec.h"
#include "../examples/parallel_counter/counters.h"
#include "STM/detail/triple_run.h"
#include "STM/internal.h"
#include "STM/parallel.h"
#include "STM/rtype_show.h"
#include "STM/spec.h"
#include "qcheck/random.h"
#include "qcheck/test.h"
#include "timing.h"

namespace {

using bench::clock_type;
using bench::median;
using bench::ms_since;

std::size_t commands_in(const std::string& text) {
  std::size_t n = 0;
  for (std::size_t at = text.find(" sut"); at != std::string::npos; at = text.find(" sut", at + 1))
    ++n;
  return n;
}

/// The racy counter shrunk by the thorough shrinker.
struct Thorough_racy_spec : Counter_spec<Racy_counter> {};

}  // namespace

template <>
inline constexpr STM::shrinking STM::shrink_mode<Thorough_racy_spec> = STM::shrinking::thorough;

namespace {

/// The seeds one test found its fault on, with the time and shrunk size of each.
struct find_runs {
  const char* mode;
  QCheck::Test::t test;
  std::vector<double> times;
  std::vector<std::size_t> sizes;
};

void find_once(find_runs& runs, std::int64_t seed) {
  QCheck::Random_state st = QCheck::Random_state::make(seed);
  const auto t0 = clock_type::now();
  const QCheck::Test::result r = QCheck::Test::check(runs.test, st);
  const double ms = ms_since(t0);
  const bool found = r.outcome == QCheck::Test::state::failed;
  const std::size_t size = found ? commands_in(r.instances[0].text) : 0;
  std::fprintf(stderr, "seed %lld, %s: %s, %.1f ms, %zu commands\n", static_cast<long long>(seed),
               runs.mode, found ? "found" : "not found", ms, size);
  if (found) {
    runs.times.push_back(ms);
    runs.sizes.push_back(size);
  }
}

int find(std::int64_t first, std::int64_t n, std::int64_t count, std::int64_t repeat,
         const std::string& modes) {
  if (modes != "standard" && modes != "thorough" && modes != "both") {
    std::fprintf(stderr, "find: the mode is standard, thorough or both, not '%s'\n", modes.c_str());
    return 2;
  }
  STM::parallel_options opts;
  opts.repeat = repeat;
  std::vector<find_runs> all;
  if (modes != "thorough") {
    // The parallel test shrinks thoroughly unless told otherwise.
    STM::shrink_options standard;
    standard.mode = STM::shrinking::standard;
    all.push_back(
        {"standard",
         STM::parallel_test<Counter_spec<Racy_counter>>(count, "racy counter", opts, standard),
         {},
         {}});
  }
  if (modes != "standard") {
    all.push_back(
        {"thorough", STM::parallel_test<Thorough_racy_spec>(count, "racy counter", opts), {}, {}});
  }
  for (std::int64_t seed = first; seed < first + n; ++seed) {
    for (find_runs& runs : all) find_once(runs, seed);
  }
  for (const find_runs& runs : all) {
    const std::vector<std::size_t>& sizes = runs.sizes;
    std::printf(
        "find, %s: count %lld, repeat %lld: found on %zu of %lld seeds; median %.1f ms to find "
        "and shrink; median shrunk size %zu commands (min %zu, max %zu)\n",
        runs.mode, static_cast<long long>(count), static_cast<long long>(repeat), runs.times.size(),
        static_cast<long long>(n), median(runs.times), median(sizes),
        sizes.empty() ? 0 : *std::min_element(sizes.begin(), sizes.end()),
        sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end()));
  }
  return 0;
}

/// Two threads kept across runs, released together by the same kind of
/// spinning barrier as the engine's, for comparison only.
class kept_pair {
 public:
  template <class L, class R>
  kept_pair(L left, R right)
      : a_([this, left] { loop(left); }), b_([this, right] { loop(right); }) {}
  ~kept_pair() {
    stop_ = true;
    go_.fetch_add(1);
    a_.join();
    b_.join();
  }
  /// One run: both bodies once, released together; returns when both are done.
  void run() {
    done_.store(0);
    go_.fetch_add(1, std::memory_order_release);
    while (done_.load(std::memory_order_acquire) < 2) std::this_thread::yield();
  }

 private:
  template <class F>
  void loop(const F& body) {
    unsigned seen = 0;
    for (;;) {
      while (go_.load(std::memory_order_acquire) == seen) std::this_thread::yield();
      ++seen;
      if (stop_) return;
      body();
      done_.fetch_add(1, std::memory_order_release);
    }
  }
  std::atomic<unsigned> go_{0};
  std::atomic<int> done_{0};
  std::atomic<bool> stop_{false};
  std::thread a_, b_;
};

int cost(std::int64_t runs) {
  using S = Counter_spec<Atomic_counter>;
  using M = STM::Internal::Make<S>;
  const M::triple t{{}, {S::incr{}}, {S::get{}}};
  std::vector<double> fresh, kept, alone;
  for (std::int64_t k = 0; k < runs; ++k) {
    const auto t0 = clock_type::now();
    const auto o = STM::detail::run_triple<S>(t, std::chrono::milliseconds(10000));
    fresh.push_back(ms_since(t0) * 1000.0);
    if (!M::check_obs(o.prefix, o.left, o.right, 0)) std::abort();
  }
  {
    S::sut sut = S::init_sut();
    kept_pair pair([&] { (void)S::run(S::incr{}, sut); }, [&] { (void)S::run(S::get{}, sut); });
    for (std::int64_t k = 0; k < runs; ++k) {
      const auto t0 = clock_type::now();
      pair.run();
      kept.push_back(ms_since(t0) * 1000.0);
    }
  }
  for (std::int64_t k = 0; k < runs; ++k) {
    const auto t0 = clock_type::now();
    S::sut sut = S::init_sut();
    (void)S::run(S::incr{}, sut);
    (void)S::run(S::get{}, sut);
    alone.push_back(ms_since(t0) * 1000.0);
  }
  std::printf(
      "cost: %lld runs, median per run: %.1f us with two new threads, %.1f us with two kept "
      "threads, %.2f us for the commands alone\n",
      static_cast<long long>(runs), median(fresh), median(kept), median(alone));
  return 0;
}

std::int64_t arg(int argc, char** argv, int i, std::int64_t fallback) {
  return argc > i ? std::atoll(argv[i]) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "find") {
    return find(arg(argc, argv, 2, 1), arg(argc, argv, 3, 100), arg(argc, argv, 4, 200),
                arg(argc, argv, 5, STM::parallel_options{}.repeat), argc > 6 ? argv[6] : "both");
  }
  if (mode == "cost") return cost(arg(argc, argv, 2, 2000));
  std::fprintf(stderr,
               "usage: %s find [FIRST_SEED N_SEEDS COUNT REPEAT [standard|thorough|both]] | cost "
               "[RUNS]\n",
               argv[0]);
  return 2;
}
