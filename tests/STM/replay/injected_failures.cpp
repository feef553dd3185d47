// Replay tokens on injected failures of the ready-made tests: counters that
// break at different values, under the sequential and the parallel test,
// from many seeds. Each failure's token goes through its text and is run by
// `check_kept` on a fresh test, as STM_REPLAY runs it: the replay must draw
// one case only (none of those before the failing one) and give the same
// shrunk counter-example and message. The parallel test's message names
// which of a triple's repeated runs showed the race; threads decide that, so
// that clause is left out of the comparison.
//
// The count of failures is the first argument (default 24); a second
// argument "sequential" leaves the parallel test out, "controlled" takes the
// parallel test's controlled mode instead of its stress mode (where a
// failure's schedule, drawn from its triple, replays exactly). Which inputs of a
// parallel test fail depends on how its threads race (and so on the
// machine's load), so its replays may find a failure again only by a
// different path: the suite checks the sequential faults, which must always
// reproduce, and bench/replay.sh runs 1,000 of both kinds.
//
// Prints the failures checked, the cases drawn by the original runs and by
// the replays, the median and the slowest replay and the count of those of
// 1 s or more; exits with 1 when a token did not reproduce its failure.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "STM/parallel.h"
#include "STM/sequential.h"
#include "qcheck/kept_failures.h"
#include "qcheck/replay_token.h"
#include "qcheck/test.h"
#include "support/breakable_counter_spec.h"

namespace {

using clock_type = std::chrono::steady_clock;

struct fault {
  std::string name;
  std::function<QCheck::Test::t()> make;
};

/// Which parallel test joins the sequential one.
enum class parallel_kind { none, stress, controlled };

template <std::int64_t Broken_from>
void add_faults(std::vector<fault>& faults, parallel_kind parallel) {
  using spec = Counter_test::spec<Broken_from>;
  faults.push_back({"sequential, broken from " + std::to_string(Broken_from),
                    [] { return STM::sequential_test<spec>(300, "seq"); }});
  if (parallel == parallel_kind::stress) {
    faults.push_back({"parallel, broken from " + std::to_string(Broken_from),
                      [] { return STM::parallel_test<spec>(100, "par"); }});
  } else if (parallel == parallel_kind::controlled) {
    faults.push_back({"parallel (controlled), broken from " + std::to_string(Broken_from), [] {
                        STM::parallel_options opts;
                        opts.mode = STM::parallel_mode::controlled;
                        return STM::parallel_test<spec>(100, "par", opts);
                      }});
  }
}

std::string without_run_number(const std::string& message) {
  static const std::regex run_clause(R"( ?\(run [0-9]+ of [0-9]+ of this triple\))");
  return std::regex_replace(message, run_clause, "");
}

}  // namespace

int main(int argc, char** argv) {
  const long wanted = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 24;
  const std::string kind = argc > 2 ? argv[2] : "";
  const parallel_kind parallel = kind == "sequential"   ? parallel_kind::none
                                 : kind == "controlled" ? parallel_kind::controlled
                                                        : parallel_kind::stress;
  std::vector<fault> faults;
  add_faults<3>(faults, parallel);
  add_faults<8>(faults, parallel);
  add_faults<15>(faults, parallel);
  add_faults<30>(faults, parallel);
  add_faults<60>(faults, parallel);

  long checked = 0, bad = 0, bad_parallel = 0, passed_seeds = 0;
  std::int64_t drawn_first = 0, drawn_replay = 0;
  std::vector<double> seconds;
  // A seed whose run finds no failure is passed over; a bound on the seeds
  // ends a run on a machine where the parallel races never show.
  for (std::int64_t seed = 1; checked < wanted && seed <= 4 * wanted; ++seed) {
    const fault& f = faults[static_cast<std::size_t>(seed) % faults.size()];
    const QCheck::Test::t test = f.make();
    QCheck::Random_state st = QCheck::Random_state::make(seed);
    const QCheck::Test::result r = QCheck::Test::check(test, st);
    const std::optional<QCheck::Replay::token> token = QCheck::Replay::token_of(test.name(), r);
    if (!token) {
      ++passed_seeds;
      continue;
    }
    ++checked;
    drawn_first += r.generated;

    const QCheck::Replay::decoded d = QCheck::Replay::decode(QCheck::Replay::encode(*token));
    QCheck::Test::keep_settings keep;
    keep.token = d.value;
    // Another start state than the original run's: a replay that fell back
    // to the random cases would not find the same failure by chance.
    QCheck::Random_state other = QCheck::Random_state::make(seed + 1000003);
    const auto start = clock_type::now();
    const QCheck::Test::kept_result again =
        QCheck::Test::check_kept(f.make(), other, false, nullptr, false, keep);
    seconds.push_back(std::chrono::duration<double>(clock_type::now() - start).count());
    drawn_replay += again.r.generated;

    const bool same = d.value && again.from == QCheck::Test::kept_result::origin::token &&
                      again.r.generated == 1 && again.r.outcome == r.outcome &&
                      !again.r.instances.empty() &&
                      again.r.instances[0].text == r.instances[0].text &&
                      without_run_number(QCheck::Replay::failure_text(again.r)) ==
                          without_run_number(QCheck::Replay::failure_text(r));
    if (!same) {
      ++bad;
      bad_parallel += f.name.rfind("parallel", 0) == 0;
      std::printf(
          "NOT REPRODUCED: %s, seed %lld: %s, %lld cases drawn\n--- recorded\n%s\n%s\n"
          "--- replayed\n%s\n%s\n",
          f.name.c_str(), static_cast<long long>(seed),
          again.from == QCheck::Test::kept_result::origin::token ? "the case failed again"
                                                                 : "the case passed",
          static_cast<long long>(again.r.generated), r.instances[0].text.c_str(),
          QCheck::Replay::failure_text(r).c_str(),
          again.r.instances.empty() ? "" : again.r.instances[0].text.c_str(),
          QCheck::Replay::failure_text(again.r).c_str());
    }
  }
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds.empty() ? 0 : seconds[seconds.size() / 2];
  const double slowest = seconds.empty() ? 0 : seconds.back();
  std::printf(
      "failures replayed: %ld (%ld not reproduced, %ld of them parallel), seeds without a "
      "failure: %ld\n",
      checked, bad, bad_parallel, passed_seeds);
  std::printf("cases drawn: %lld by the original runs, %lld by the replays\n",
              static_cast<long long>(drawn_first), static_cast<long long>(drawn_replay));
  const auto slow = std::count_if(seconds.begin(), seconds.end(), [](double t) { return t >= 1; });
  std::printf("replay time: median %.4f s, slowest %.4f s, %ld of 1 s or more\n", median, slowest,
              static_cast<long>(slow));
  return bad == 0 && checked == wanted ? 0 : 1;
}
