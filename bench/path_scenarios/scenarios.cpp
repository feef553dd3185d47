/*
 * Times the graph commands in three ways and prints one summary line for each. find_and_shrink
 * measures, per seed, the time to the first reported violation and to the end of the whole check;
 * the first moment travels through first_report, which timed_postcond writes and which must be
 * cleared before each seed. throughput and bare both run 1000 cases on the correct graph, one
 * through the test engine and one in a plain loop, so that their commands per second can be
 * compared.
 */
#include "scenarios.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "STM/sequential.h"
#include "qcheck/test.h"
#include "specs.h"
#include "vetra_runtime_qcheck_stm/make.h"

namespace Bench {
namespace {

using clock_type = std::chrono::steady_clock;

double seconds_between(clock_type::time_point a, clock_type::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Sorts its own copy, so the caller's order is kept. An even count averages the two middle values:
// 1, 2, 4, 10 gives 3. An empty list gives 0.
template <class T>
double median(std::vector<T> xs) {
  std::sort(xs.begin(), xs.end());
  const std::size_t n = xs.size();
  if (n == 0) return 0;
  if (n % 2 == 1) return static_cast<double>(xs[n / 2]);
  return (static_cast<double>(xs[n / 2 - 1]) + static_cast<double>(xs[n / 2])) / 2;
}

// When the current seed's first violation was reported.
std::optional<clock_type::time_point> first_report;

// Passes the program's verdict on unchanged and notes the time of the first violation only. Later
// violations in the same check leave that time alone, so it marks the end of the search and not of
// the shrinking.
std::optional<Vetra_runtime_qcheck_stm::report> timed_postcond(const Main::cmd& c,
                                                               const Main::state& s,
                                                               const STM::res& r) {
  std::optional<Vetra_runtime_qcheck_stm::report> verdict = Main::vetra_postcond(c, s, r);
  if (verdict && !first_report) first_report = clock_type::now();
  return verdict;
}

QCheck::Test::t find_and_shrink_test() {
  using Bridge = Vetra_runtime_qcheck_stm::Make<Buggy>;
  // The bridge's agreement over the engine's sequences, their lengths
  // uniform in 0..100.
  return STM::agreement_test<Buggy, Vetra_runtime_qcheck_stm::report>(
      100, "Path S1", {Main::check_init_state, timed_postcond, &Bridge::message},
      QCheck::Gen::int_range(0, 100));
}

// Counts newline characters, so a last line without one would not be counted.
std::size_t lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

// One test value serves all the seeds. A seed without a failure is left out of the figures, and it
// makes the status 1 even when other seeds found theirs.
int find_and_shrink(std::int64_t first_seed, std::int64_t seeds) {
  const QCheck::Test::t test = find_and_shrink_test();
  std::vector<double> total, find;
  std::vector<std::size_t> length;
  for (std::int64_t seed = first_seed; seed < first_seed + seeds; ++seed) {
    // timed_postcond writes only while this is empty, so without the reset a later seed would be
    // measured against an earlier seed's report.
    first_report.reset();
    QCheck::Random_state st = QCheck::Random_state::make(seed);
    const clock_type::time_point start = clock_type::now();
    const QCheck::Test::result r = QCheck::Test::check(test, st);
    const clock_type::time_point end = clock_type::now();
    // Both conditions are needed: a check can only be timed below if a violation passed through
    // timed_postcond, since first_report is dereferenced there.
    if (r.outcome != QCheck::Test::state::failed || !first_report) {
      std::fprintf(stderr, "seed=%lld: no failure found\n", static_cast<long long>(seed));
      continue;
    }
    const std::string& text = r.instances.front().text;
    total.push_back(seconds_between(start, end));
    find.push_back(seconds_between(start, *first_report));
    length.push_back(lines(text));
    std::fprintf(stderr, "seed=%lld len=%zu steps=%lld\n%s", static_cast<long long>(seed),
                 length.back(), static_cast<long long>(r.instances.front().shrink_steps),
                 text.c_str());
  }
  // The minimum and maximum below dereference an iterator, which needs at least one value.
  if (total.empty()) {
    std::printf("subject=engine scenario=S1 seeds=%lld found=0\n", static_cast<long long>(seeds));
    return 1;
  }
  std::printf(
      "subject=engine scenario=S1 seeds=%lld found=%zu seconds_median=%.6f seconds_min=%.6f "
      "seconds_max=%.6f find_seconds_median=%.6f len_median=%g len_min=%zu len_max=%zu\n",
      static_cast<long long>(seeds), total.size(), median(total),
      *std::min_element(total.begin(), total.end()), *std::max_element(total.begin(), total.end()),
      median(find), median(length), *std::min_element(length.begin(), length.end()),
      *std::max_element(length.begin(), length.end()));
  return static_cast<std::int64_t>(total.size()) == seeds ? 0 : 1;
}

int throughput(std::int64_t seed) {
  using Bridge = Vetra_runtime_qcheck_stm::Make<Correct>;
  const QCheck::Test::t test = Bridge::agree_test(
      1000, "Path S2", [] {}, correct_postcond);
  // The counter is static and shared by the whole process, so it is cleared just before the timed
  // check.
  Correct::executed = 0;
  QCheck::Random_state st = QCheck::Random_state::make(seed);
  const clock_type::time_point start = clock_type::now();
  const QCheck::Test::result r = QCheck::Test::check(test, st);
  const double seconds = seconds_between(start, clock_type::now());
  std::printf(
      "subject=engine scenario=S2 cases=%lld passed=%lld commands=%lld seconds=%.6f "
      "cmds_per_s=%.0f\n",
      static_cast<long long>(r.generated), static_cast<long long>(r.passed),
      static_cast<long long>(Correct::executed), seconds,
      static_cast<double>(Correct::executed) / seconds);
  if (r.outcome != QCheck::Test::state::success) {
    for (const auto& c : r.instances) {
      std::fprintf(stderr, "%s\n", c.text.c_str());
      for (const std::string& m : c.messages) std::fprintf(stderr, "%s\n", m.c_str());
    }
    return 1;
  }
  // A successful outcome is not enough: all 1000 cases must also have passed.
  return r.passed == 1000 ? 0 : 1;
}

int bare(std::int64_t seed) {
  QCheck::Random_state st = QCheck::Random_state::make(seed);
  std::int64_t commands = 0, wrong = 0;
  const clock_type::time_point start = clock_type::now();
  for (int i = 0; i < 1000; ++i) {
    // The length as the engine draws it: the band, then the value.
    const std::uint64_t band = st.below(20);
    // Bands 0..9 give a length below 10, 10..14 below 100, 15..18 below 1000, and 19 below 10000.
    // The weights 10, 5, 4 and 1 in 20 make the mean about 364 commands, most of it from the rare
    // long cases.
    const std::uint64_t n = st.below(band < 10 ? 10 : band < 15 ? 100 : band < 19 ? 1000 : 10000);
    Main::state model = Main::init_state();
    reach_graph g;
    for (std::uint64_t k = 0; k < n; ++k) {
      const Main::cmd c = draw_cmd(st, model.vertices);
      // A broken precondition is counted and the command still runs; any count above zero makes
      // the status 1.
      if (!Main::precond(c, model)) ++wrong;
      if (const auto* add = std::get_if<Main::Add_vertex>(&c)) {
        add_vertex(g, add->v);
      } else if (const auto* add = std::get_if<Main::Add_edge>(&c)) {
        add_edge(g, add->a, add->b);
      } else {
        const auto& check = std::get<Main::Check_path>(c);
        if (check_path(g, check.a, check.b) != model_reaches(model, check.a, check.b)) ++wrong;
      }
      // The model steps after the command has been checked, so the precondition and the path
      // comparison see the state before it.
      model = Main::next_state(c, model);
      ++commands;
    }
  }
  const double seconds = seconds_between(start, clock_type::now());
  std::printf(
      "subject=plain_loop scenario=S2 cases=1000 commands=%lld seconds=%.6f cmds_per_s=%.0f\n",
      static_cast<long long>(commands), seconds, static_cast<double>(commands) / seconds);
  return wrong == 0 ? 0 : 1;
}

}  // namespace Bench
