// The controlled mode of the parallel test on the modules of
// examples/controlled.
//   controlled rate [SCHEDULES]
//     schedules per second on a 3+3 triple of the correct bounded counter
//     (random walk and PCT), through `parallel_prop`;
//   controlled find [FIRST_SEED N_SEEDS [random|pct|exhaustive]]
//     the racy bounded counter per seed in the stress mode and the controlled
//     one (the default strategy, or the one named): found or not, the time to find and shrink; then
//     whether running each found seed again gives the same text;
//   controlled window [RUNS]
//     the shrunk failing triple of the bounded counter (one increment, then
//     one on each thread): the share of stress runs that show the race, and
//     the share of schedules of each strategy that do;
//   controlled sweep [N_SEEDS]
//     for the racy counter, the racy stack and the deadlocking bank, the
//     random walk and PCT of depth 2 and 3, with 10, 20, 40 and 100 schedules per triple: the seeds
//     found and the median time to find and shrink (how the defaults were chosen);
//   controlled deadlock [FIRST_SEED N_SEEDS]
//     the bank with opposite lock orders: reported as a deadlock, and how long
//     each seed took;
//   controlled exhaustive
//     the schedules the exhaustive search runs on a 3+3 triple of each correct
//     module for 0 to 3 preemptions, and its time;
//   controlled cost [OPS]
//     the primitives outside a controlled run beside the standard types, in
//     nanoseconds per operation.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

// The bank as its test build makes it: over the instrumented mutex.
#define BANK_CONTROLLED_TEST
#include "../examples/controlled/bank_spec.h"
#include "../examples/controlled/bounded_counter.h"
#include "../examples/controlled/counter_spec.h"
#include "../examples/controlled/stack.h"
#include "../examples/controlled/stack_spec.h"
#include "STM/detail/triple_run.h"
#include "STM/internal.h"
#include "STM/parallel.h"
#include "STM/sched.h"
#include "qcheck/random.h"
#include "qcheck/seed.h"
#include "qcheck/test.h"
#include "timing.h"

namespace {

using bench::clock_type;
using bench::median;
using bench::ms_since;
using P = STM::sched::primitives;

std::int64_t arg(int argc, char** argv, int i, std::int64_t fallback) {
  return argc > i ? std::atoll(argv[i]) : fallback;
}

STM::parallel_options controlled(STM::schedule_strategy s) {
  STM::parallel_options o;
  o.mode = STM::parallel_mode::controlled;
  o.schedule.strategy = s;
  return o;
}

/// A specification that counts the systems it makes: one per schedule run.
inline std::atomic<std::int64_t> systems{0};
template <class S>
struct Counting : S {
  static typename S::sut init_sut() {
    systems.fetch_add(1);
    return S::init_sut();
  }
};

using Correct_counter = Bounded_counter_spec<Bounded_counter<P, false>>;
using Racy_counter = Bounded_counter_spec<Bounded_counter<P, true>>;

int rate(std::int64_t n) {
  using S = Counting<Correct_counter>;
  using M = STM::Internal::Make<S>;
  const M::triple t{{}, {S::incr{}, S::get{}, S::incr{}}, {S::incr{}, S::incr{}, S::get{}}};
  for (auto s : {STM::schedule_strategy::random_walk, STM::schedule_strategy::pct}) {
    STM::parallel_options o = controlled(s);
    o.schedule.schedules = n;
    systems.store(0);
    const auto t0 = clock_type::now();
    if (!STM::parallel_prop<S>(t, o)) std::abort();
    const double ms = ms_since(t0);
    std::printf("rate, %s: %lld schedules of a 3+3 triple in %.1f ms: %.0f schedules/s\n",
                s == STM::schedule_strategy::pct ? "PCT depth 3" : "random walk",
                static_cast<long long>(systems.load()), ms,
                static_cast<double>(systems.load()) / ms * 1000.0);
  }
  return 0;
}

/// One run of `test` from `seed`: found, time, and the failure's messages.
struct one_run {
  bool found;
  double ms;
  std::string text;
};
one_run check(const QCheck::Test::t& test, std::int64_t seed) {
  QCheck_base_runner::set_seed(seed);
  QCheck::Random_state st = QCheck::Random_state::make(seed);
  const auto t0 = clock_type::now();
  const QCheck::Test::result r = QCheck::Test::check(test, st);
  const double ms = ms_since(t0);
  one_run out{r.outcome == QCheck::Test::state::failed, ms, {}};
  if (out.found) {
    out.text = r.instances[0].text;
    for (const std::string& m : r.instances[0].messages) out.text += "\n" + m;
  }
  return out;
}

STM::schedule_strategy strategy_named(const std::string& s) {
  if (s == "random") return STM::schedule_strategy::random_walk;
  if (s == "exhaustive") return STM::schedule_strategy::exhaustive;
  if (s == "pct") return STM::schedule_strategy::pct;
  return STM::parallel_options{}.schedule.strategy;
}

int find(std::int64_t first, std::int64_t n, STM::schedule_strategy strategy) {
  // The racy counter with std::atomic, as production builds it, and under
  // the controlled mode.
  using Stress = Bounded_counter_spec<Bounded_counter<STM::sched::std_primitives, true>>;
  const QCheck::Test::t stress = STM::parallel_test<Stress>(200, "bounded counter");
  const QCheck::Test::t ctl =
      STM::parallel_test<Racy_counter>(200, "bounded counter", controlled(strategy));
  std::vector<double> stress_ms, ctl_ms;
  std::int64_t stress_found = 0, ctl_found = 0, same = 0;
  for (std::int64_t seed = first; seed < first + n; ++seed) {
    const one_run s = check(stress, seed);
    const one_run c = check(ctl, seed);
    const one_run again = check(ctl, seed);
    std::fprintf(stderr, "seed %lld: stress %s %.1f ms; controlled %s %.1f ms, replay %s\n",
                 static_cast<long long>(seed), s.found ? "found" : "missed", s.ms,
                 c.found ? "found" : "missed", c.ms, again.text == c.text ? "same" : "DIFFERENT");
    stress_ms.push_back(s.ms);
    ctl_ms.push_back(c.ms);
    stress_found += s.found;
    ctl_found += c.found;
    same += c.found && again.found && again.text == c.text;
  }
  std::printf("find, stress (repeat %lld): found on %lld of %lld seeds, median %.1f ms per test\n",
              static_cast<long long>(STM::parallel_options{}.repeat),
              static_cast<long long>(stress_found), static_cast<long long>(n), median(stress_ms));
  std::printf(
      "find, controlled (strategy %d): found on %lld of %lld seeds, median %.1f ms to find "
      "and shrink (max %.1f); the same text again on %lld of %lld found\n",
      static_cast<int>(strategy), static_cast<long long>(ctl_found), static_cast<long long>(n),
      median(ctl_ms), ctl_ms.empty() ? 0.0 : *std::max_element(ctl_ms.begin(), ctl_ms.end()),
      static_cast<long long>(same), static_cast<long long>(ctl_found));
  return 0;
}

int window(std::int64_t runs) {
  using Stress = Bounded_counter_spec<Bounded_counter<STM::sched::std_primitives, true>>;
  using M = STM::Internal::Make<Stress>;
  const M::triple t{{Stress::incr{}}, {Stress::incr{}}, {Stress::incr{}}};
  std::int64_t shown = 0;
  for (std::int64_t k = 0; k < runs; ++k) {
    const auto o = STM::detail::run_triple<Stress>(t, std::chrono::milliseconds(10000));
    shown += !M::check_obs(o.prefix, o.left, o.right, 0);
  }
  std::printf("window, stress: %lld of %lld runs show the race\n", static_cast<long long>(shown),
              static_cast<long long>(runs));
  using S = Counting<Racy_counter>;
  using C = STM::Internal::Make<S>;
  const C::triple c{{S::incr{}}, {S::incr{}}, {S::incr{}}};
  for (auto s : {STM::schedule_strategy::random_walk, STM::schedule_strategy::pct}) {
    STM::parallel_options o = controlled(s);
    o.schedule.schedules = 1;
    std::int64_t failed = 0;
    // One schedule per run: the k-th run's schedule comes from a triple text
    // of its own (a prefix of k - 1 gets), so that the runs differ.
    const std::int64_t n = std::min<std::int64_t>(runs, 200);
    for (std::int64_t k = 0; k < n; ++k) {
      C::triple ck = c;
      for (std::int64_t g = 0; g < k; ++g) std::get<0>(ck).push_back(S::get{});
      try {
        (void)STM::parallel_prop<S>(ck, o);
      } catch (const QCheck2::Test::User_fail&) {
        ++failed;
      }
    }
    std::printf("window, controlled %s: %lld of %lld single schedules show the race\n",
                s == STM::schedule_strategy::pct ? "PCT depth 3" : "random walk",
                static_cast<long long>(failed), static_cast<long long>(n));
  }
  return 0;
}

/// Seeds 1..n of `test`: found (and, for the bank, found as a deadlock),
/// and the median time.
template <class S>
void sweep_one(const char* name, std::int64_t n, const char* expect) {
  struct config {
    STM::schedule_strategy strategy;
    std::int64_t depth;
  };
  for (const config c :
       {config{STM::schedule_strategy::random_walk, 0}, config{STM::schedule_strategy::pct, 2},
        config{STM::schedule_strategy::pct, 3}}) {
    for (std::int64_t schedules : {10, 20, 40, 100}) {
      STM::parallel_options o = controlled(c.strategy);
      o.schedule.schedules = schedules;
      if (c.depth > 0) o.schedule.pct_depth = c.depth;
      const QCheck::Test::t test = STM::parallel_test<S>(200, name, o);
      std::vector<double> ms;
      std::int64_t found = 0;
      for (std::int64_t seed = 1; seed <= n; ++seed) {
        const one_run r = check(test, seed);
        ms.push_back(r.ms);
        found += r.found && r.text.find(expect) != std::string::npos;
      }
      const std::string how =
          c.depth > 0 ? "PCT depth " + std::to_string(c.depth) : std::string("random walk");
      std::printf("sweep, %s, %s, %lld schedules: found on %lld of %lld seeds, median %.1f ms\n",
                  name, how.c_str(), static_cast<long long>(schedules),
                  static_cast<long long>(found), static_cast<long long>(n), median(ms));
    }
  }
}

int sweep(std::int64_t n) {
  sweep_one<Racy_counter>("bounded counter", n, "no interleaving");
  sweep_one<Stack_spec<Lock_free_stack<P, true>>>("lock-free stack", n, "no interleaving");
  sweep_one<Bank_spec<Bank<false>>>("bank", n, "deadlock: every unfinished thread is blocked");
  return 0;
}

int deadlock(std::int64_t first, std::int64_t n) {
  const QCheck::Test::t test = STM::parallel_test<Bank_spec<Bank<false>>>(
      200, "bank", controlled(STM::parallel_options{}.schedule.strategy));
  std::vector<double> ms;
  std::int64_t found = 0;
  for (std::int64_t seed = first; seed < first + n; ++seed) {
    const one_run r = check(test, seed);
    const bool dl =
        r.found && r.text.find("deadlock: every unfinished thread is blocked") != std::string::npos;
    std::fprintf(stderr, "seed %lld: %s, %.1f ms\n", static_cast<long long>(seed),
                 dl ? "deadlock" : "NOT REPORTED", r.ms);
    ms.push_back(r.ms);
    found += dl;
  }
  std::printf("deadlock: reported on %lld of %lld seeds; median %.1f ms, max %.1f ms per seed\n",
              static_cast<long long>(found), static_cast<long long>(n), median(ms),
              ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()));
  return 0;
}

template <class S>
void exhaust(const char* name, const typename STM::Internal::Make<S>::triple& t) {
  for (std::int64_t k = 0; k <= 3; ++k) {
    STM::parallel_options o = controlled(STM::schedule_strategy::exhaustive);
    o.schedule.max_preemptions = k;
    systems.store(0);
    const auto t0 = clock_type::now();
    if (!STM::parallel_prop<S>(t, o)) std::abort();
    std::printf("exhaustive, %s, k = %lld: %lld schedules, %.1f ms\n", name,
                static_cast<long long>(k), static_cast<long long>(systems.load()), ms_since(t0));
  }
}

int exhaustive() {
  {
    using S = Counting<Correct_counter>;
    exhaust<S>("bounded counter 3+3",
               {{}, {S::incr{}, S::get{}, S::incr{}}, {S::incr{}, S::incr{}, S::get{}}});
  }
  {
    using S = Counting<Bank_spec<Bank<true>>>;
    using T = S::transfer;
    using B = S::balance;
    exhaust<S>("bank 3+3", {{}, {T{0}, B{1}, T{1}}, {T{1}, T{0}, B{0}}});
  }
  {
    using S = Counting<Stack_spec<Lock_free_stack<P, false>>>;
    exhaust<S>("lock-free stack 3+3",
               {{}, {S::push{1}, S::pop{}, S::push{2}}, {S::push{3}, S::pop{}, S::pop{}}});
  }
  return 0;
}

template <class F>
double ns_per_op(std::int64_t ops, F f) {
  std::vector<double> runs;
  for (int r = 0; r < 5; ++r) {
    const auto t0 = clock_type::now();
    for (std::int64_t i = 0; i < ops; ++i) f();
    runs.push_back(ms_since(t0) * 1e6 / static_cast<double>(ops));
  }
  return median(runs);
}

int cost(std::int64_t ops) {
  std::atomic<std::int64_t> sa{0};
  STM::sched::atomic<std::int64_t> ia{0};
  std::mutex sm;
  STM::sched::mutex im;
  const double a_std = ns_per_op(ops, [&] { sa.fetch_add(1); });
  const double a_ins = ns_per_op(ops, [&] { ia.fetch_add(1); });
  const double l_std = ns_per_op(ops, [&] { (void)sa.load(); });
  const double l_ins = ns_per_op(ops, [&] { (void)ia.load(); });
  const double m_std = ns_per_op(ops, [&] {
    sm.lock();
    sm.unlock();
  });
  const double m_ins = ns_per_op(ops, [&] {
    im.lock();
    im.unlock();
  });
  std::printf(
      "cost outside a controlled run, ns per operation (median of 5 x %lld): fetch_add %.2f "
      "std / %.2f sched; load %.2f std / %.2f sched; lock+unlock %.2f std / %.2f sched\n",
      static_cast<long long>(ops), a_std, a_ins, l_std, l_ins, m_std, m_ins);
  return sa.load() + ia.load() > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "rate") return rate(arg(argc, argv, 2, 2000));
  if (mode == "find") {
    return find(arg(argc, argv, 2, 1), arg(argc, argv, 3, 100),
                strategy_named(argc > 4 ? argv[4] : ""));
  }
  if (mode == "window") return window(arg(argc, argv, 2, 2000));
  if (mode == "sweep") return sweep(arg(argc, argv, 2, 50));
  if (mode == "deadlock") return deadlock(arg(argc, argv, 2, 1), arg(argc, argv, 3, 100));
  if (mode == "exhaustive") return exhaustive();
  if (mode == "cost") return cost(arg(argc, argv, 2, 10000000));
  std::fprintf(stderr,
               "usage: %s rate [SCHEDULES] | find [FIRST_SEED N_SEEDS [random|pct|exhaustive]] | "
               "window [RUNS] | deadlock [FIRST_SEED "
               "N_SEEDS] | exhaustive | cost [OPS]\n",
               argv[0]);
  return 2;
}
