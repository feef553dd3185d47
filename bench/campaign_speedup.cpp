// The speed-up of a campaign on several workers: the ready-made sequential
// test of a correct set (a sorted vector) against a model that copies its
// state at every step (a sorted vector, then a std::set), COUNT cases in
// blocks of 100, on 1, 2, 4, ... workers.
//   campaign_speedup [vector|set [COUNT [RUNS [WORKERS...]]]]
//   (default vector 20000 3 1 2 4 8)
// One line per worker count: the median wall time of RUNS runs, the
// speed-up over the first worker count (times that count) and its share of
// the ideal, and the median processor time (user and system, all threads)
// of a run: when it stays that of one worker, the campaign adds no work
// and a speed-up below the ideal means that no more cores were free; the reports of every run are
// compared, and a run whose report differs from the first one is flagged (it would be a fault). A
// process that has started a thread makes the C library's allocator take locks from then on, so
// campaign_speedup.sh runs each worker count in a process of its own and compares them.
#include <sys/resource.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "STM/STM.h"
#include "qcheck/campaign.h"
#include "qcheck/runner.h"
#include "qcheck/statistics.h"

namespace {

// The processor time the process has used so far, in seconds.
double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct sorted_set {
  std::vector<std::int64_t> items;
  void insert(std::int64_t x) {
    auto it = std::lower_bound(items.begin(), items.end(), x);
    if (it == items.end() || *it != x) items.insert(it, x);
  }
  void erase(std::int64_t x) {
    auto it = std::lower_bound(items.begin(), items.end(), x);
    if (it != items.end() && *it == x) items.erase(it);
  }
  bool mem(std::int64_t x) const { return std::binary_search(items.begin(), items.end(), x); }
};

// The model: a std::set (a node per element, copied at every step: many
// small allocations) or a sorted std::vector (one allocation per copy).
template <class Model>
struct set_spec {
  struct insert {
    std::int64_t x;
  };
  struct erase {
    std::int64_t x;
  };
  struct mem {
    std::int64_t x;
  };
  struct size {};
  using cmd = std::variant<insert, erase, mem, size>;
  using state = Model;
  using sut = std::unique_ptr<sorted_set>;

  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    static const QCheck::arbitrary<cmd> arb = STM::commands<cmd>(
        {STM::command_case<insert>(4, STM::Arb::int_range(0, 200)),
         STM::command_case<erase>(2, STM::Arb::int_range(0, 200)),
         STM::command_case<mem>(2, STM::Arb::int_range(0, 200)), STM::command_case<size>(1)},
        show_cmd);
    return arb;
  }
  static state init_state() { return {}; }
  static std::string show_cmd(const cmd& c) {
    if (const insert* i = std::get_if<insert>(&c)) return "insert " + std::to_string(i->x);
    if (const erase* e = std::get_if<erase>(&c)) return "erase " + std::to_string(e->x);
    if (const mem* m = std::get_if<mem>(&c)) return "mem " + std::to_string(m->x);
    return "size";
  }
  static state next_state(const cmd& c, const state& s) {
    state next = s;
    if (const insert* i = std::get_if<insert>(&c)) add(next, i->x);
    if (const erase* e = std::get_if<erase>(&c)) remove(next, e->x);
    return next;
  }
  static void add(std::set<std::int64_t>& s, std::int64_t x) { s.insert(x); }
  static void remove(std::set<std::int64_t>& s, std::int64_t x) { s.erase(x); }
  static bool has(const std::set<std::int64_t>& s, std::int64_t x) { return s.count(x) > 0; }
  static void add(std::vector<std::int64_t>& s, std::int64_t x) {
    auto it = std::lower_bound(s.begin(), s.end(), x);
    if (it == s.end() || *it != x) s.insert(it, x);
  }
  static void remove(std::vector<std::int64_t>& s, std::int64_t x) {
    auto it = std::lower_bound(s.begin(), s.end(), x);
    if (it != s.end() && *it == x) s.erase(it);
  }
  static bool has(const std::vector<std::int64_t>& s, std::int64_t x) {
    return std::binary_search(s.begin(), s.end(), x);
  }
  static sut init_sut() { return std::make_unique<sorted_set>(); }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& s) {
    if (const insert* i = std::get_if<insert>(&c)) s->insert(i->x);
    if (const erase* e = std::get_if<erase>(&c)) s->erase(e->x);
    if (const mem* m = std::get_if<mem>(&c)) return STM::value(STM::bool_, s->mem(m->x));
    if (std::holds_alternative<size>(c)) {
      return STM::value(STM::int_, static_cast<std::int64_t>(s->items.size()));
    }
    return STM::value(STM::unit, Values::unit{});
  }
  static bool postcond(const cmd& c, const state& s, const STM::res& r) {
    if (const mem* m = std::get_if<mem>(&c)) return r == STM::value(STM::bool_, has(s, m->x));
    if (std::holds_alternative<size>(c)) {
      return r == STM::value(STM::int_, static_cast<std::int64_t>(s.size()));
    }
    return true;
  }
};

void measure(const QCheck::Test::t& test, std::int64_t count, int runs,
             const std::vector<std::int64_t>& worker_counts) {
  std::string first_report;
  double one_worker = 0;
  std::printf("%s: %lld cases in blocks of 100, median of %d runs\n", test.name().c_str(),
              static_cast<long long>(count), runs);
  std::printf("workers  median s  speed-up  of ideal  cpu s  same report  report hash\n");
  for (std::int64_t workers : worker_counts) {
    std::vector<double> times, cpu;
    bool same = true;
    for (int run = 0; run < runs; ++run) {
      QCheck::Random_state st = QCheck::Random_state::make(1);
      const double cpu_start = cpu_seconds();
      const auto start = std::chrono::steady_clock::now();
      const QCheck::Test::result r = QCheck::Test::check(
          test.with_campaign(QCheck::Test::campaign{100, workers}), st, false, nullptr, true);
      times.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      cpu.push_back(cpu_seconds() - cpu_start);
      const std::string report = QCheck_base_runner::outcome_text(test.name(), r) +
                                 QCheck_base_runner::statistics_text(test.name(), r);
      if (first_report.empty()) first_report = report;
      same = same && report == first_report;
    }
    const double wall = median(times);
    if (one_worker == 0) one_worker = wall * static_cast<double>(worker_counts.front());
    const double speedup = one_worker / wall;
    std::printf("%7lld  %8.3f  %8.2f  %7.0f%%  %5.2f  %11s  %016zx\n",
                static_cast<long long>(workers), wall, speedup,
                100.0 * speedup / static_cast<double>(workers), median(cpu), same ? "yes" : "NO",
                std::hash<std::string>{}(first_report));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string model = argc > 1 ? argv[1] : "vector";
  const std::int64_t count = argc > 2 ? std::atoll(argv[2]) : 20000;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
  std::vector<std::int64_t> worker_counts;
  for (int i = 4; i < argc; ++i) worker_counts.push_back(std::atoll(argv[i]));
  if (worker_counts.empty()) worker_counts = {1, 2, 4, 8};
  if (model == "set") {
    measure(STM::sequential_test<set_spec<std::set<std::int64_t>>>(count, "node-based model"),
            count, runs, worker_counts);
  } else {
    measure(STM::sequential_test<set_spec<std::vector<std::int64_t>>>(count, "vector model"), count,
            runs, worker_counts);
  }
  return 0;
}
