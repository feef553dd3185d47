// What the longest sequence of the ready-made sequential test costs: a
// correct priority queue checked against a model that copies its state at
// every step, 1000 cases a run, under several length bounds, with the
// growing bound and without, and the unbounded draw.
//   length_cost [RUNS]   (default 20 runs per row, seeds 0 .. RUNS-1)
// One line per row: the bound, growth, the mean length, and the median and
// worst time of a run of 1000 cases.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <queue>
#include <string>
#include <variant>
#include <vector>

#include "STM/arbitraries.h"
#include "STM/commands.h"
#include "STM/rtype_show.h"
#include "STM/sequential.h"
#include "qcheck/random.h"
#include "qcheck/test.h"

namespace {

/// Cases drawn so far and their commands, for the mean length.
std::int64_t cases = 0, commands = 0;

struct priority_queue_spec {
  struct push {
    std::int64_t x;
  };
  struct pop {};
  struct top {};
  using cmd = std::variant<push, pop, top>;
  using state = std::vector<std::int64_t>;  // sorted ascending
  using sut = std::priority_queue<std::int64_t>;

  static QCheck::arbitrary<cmd> arb_cmd(const state&) {
    return STM::commands<cmd>({STM::command_case<push>(3, STM::Arb::int_range(0, 1000)),
                               STM::command_case<pop>(1), STM::command_case<top>(1)},
                              show_cmd);
  }
  static state init_state() { return {}; }
  static std::string show_cmd(const cmd& c) {
    if (const push* p = std::get_if<push>(&c)) return "push " + std::to_string(p->x);
    return std::holds_alternative<pop>(c) ? "pop" : "top";
  }
  static state next_state(const cmd& c, const state& s) {
    state next = s;
    if (const push* p = std::get_if<push>(&c)) {
      next.insert(std::upper_bound(next.begin(), next.end(), p->x), p->x);
    } else if (std::holds_alternative<pop>(c) && !next.empty()) {
      next.pop_back();
    }
    return next;
  }
  static sut init_sut() {
    ++cases;
    return {};
  }
  static void cleanup(sut&) {}
  static bool precond(const cmd& c, const state& s) {
    return std::holds_alternative<push>(c) || !s.empty();
  }
  static STM::res run(const cmd& c, sut& q) {
    ++commands;
    if (const push* p = std::get_if<push>(&c)) {
      q.push(p->x);
      return STM::value(STM::unit, Values::unit{});
    }
    const std::int64_t x = q.top();
    if (std::holds_alternative<pop>(c)) q.pop();
    return STM::value(STM::int_, x);
  }
  static bool postcond(const cmd& c, const state& s, const STM::res& r) {
    return std::holds_alternative<push>(c) || r == STM::value(STM::int_, s.back());
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t runs = argc > 1 ? std::atoll(argv[1]) : 20;
  std::printf("| longest | grows | mean length | ms median / 1000 cases | ms worst |\n");
  std::printf("|---|---|---|---|---|\n");
  for (const std::int64_t longest : {0, 10000, 2000, 1000, 500, 200}) {
    for (const bool grow : {false, true}) {
      if (longest == 0 && grow) continue;
      STM::sequential_options opts;
      opts.max_cmds = longest;
      opts.grow_lengths = grow;
      const QCheck::Test::t test = STM::sequential_test<priority_queue_spec>(1000, "pq", opts);
      std::vector<double> ms;
      cases = commands = 0;
      for (std::int64_t seed = 0; seed < runs; ++seed) {
        QCheck::Random_state st = QCheck::Random_state::make(seed);
        const auto t0 = std::chrono::steady_clock::now();
        const QCheck::Test::result r = QCheck::Test::check(test, st);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
        if (r.outcome != QCheck::Test::state::success) std::printf("unexpected failure\n");
      }
      std::sort(ms.begin(), ms.end());
      std::printf("| %s | %s | %.0f | %.1f | %.1f |\n",
                  longest == 0 ? "none" : std::to_string(longest).c_str(), grow ? "yes" : "no",
                  cases == 0 ? 0.0 : static_cast<double>(commands) / static_cast<double>(cases),
                  ms[ms.size() / 2], ms.back());
      std::fflush(stdout);
    }
  }
}
