#include "gtest_integration/check.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "gtest_integration/settings.h"
#include "qcheck/kept_failures.h"
#include "qcheck/random.h"
#include "qcheck/runner.h"
#include "qcheck/seed.h"
#include "qcheck/settings.h"
#include "qcheck/statistics.h"
#include "replay.h"

namespace Gtest_integration {
namespace {

// One line of counts per test, in verbose mode only.
void print_counts(const settings& s, const QCheck::Test::t& test, const QCheck::Test::result& r) {
  const std::string line = "[ STM      ] " + test.name() + ": seed " + std::to_string(s.seed) +
                           ", generated " + std::to_string(r.generated) + ", passed " +
                           std::to_string(r.passed) + ", discarded " + std::to_string(r.discarded) +
                           ", failed " + std::to_string(r.failed) + ", errored " +
                           std::to_string(r.errored) + "\n";
  std::fputs(line.c_str(), stdout);
  std::fflush(stdout);
}

// Our replay line ends the failure, so messages leave out the console
// runner's "--seed" one; restored however the check ends.
struct host_replays_scope {
  bool before = QCheck_base_runner::host_replays();
  host_replays_scope() { QCheck_base_runner::set_host_replays(true); }
  ~host_replays_scope() { QCheck_base_runner::set_host_replays(before); }
  host_replays_scope(const host_replays_scope&) = delete;
  host_replays_scope& operator=(const host_replays_scope&) = delete;
};

// Draws a new seed for each repetition of --gtest_repeat and prints it, so
// that the repetition that failed can be replayed.
class iteration_seeds final : public ::testing::EmptyTestEventListener {
  void OnTestIterationStart(const ::testing::UnitTest&, int iteration) override {
    start_iteration(iteration);
    if (GTEST_FLAG_GET(repeat) == 1) return;
    const settings& s = current_settings();
    if (!s.error.empty()) return;
    const std::string line = "[ STM      ] iteration " + std::to_string(iteration + 1) +
                             ": random seed " + std::to_string(s.seed) + "\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
  }
};

// Installed when the program starts, as the integration is linked in: the
// listener, and the long factor left to `passes` (only long mode reads it).
[[maybe_unused]] const bool installed = [] {
  QCheck::Settings::set_long_factor_checked_by_host(true);
  ::testing::UnitTest::GetInstance()->listeners().Append(new iteration_seeds);
  return true;
}();

// A line of the integration on standard output.
void print_line(const std::string& text) {
  const std::string line = "[ STM      ] " + text + "\n";
  std::fputs(line.c_str(), stdout);
  std::fflush(stdout);
}

// The token of STM_REPLAY when it names `name`; a token that is not valid is
// noted once per process.
std::optional<QCheck::Replay::token> replay_token_for(const settings& s, const std::string& name) {
  if (s.replay.empty()) return std::nullopt;
  QCheck::Replay::decoded d = QCheck::Replay::decode(s.replay);
  if (!d.value) {
    static bool noted = false;
    if (!std::exchange(noted, true)) {
      print_line("note: STM_REPLAY is not a replay token (" + d.error +
                 "); running the tests normally");
    }
    return std::nullopt;
  }
  if (d.value->test != QCheck::Replay::hash(name)) return std::nullopt;
  return d.value;
}

}  // namespace

::testing::AssertionResult passes(const char* /*expression*/, const QCheck::Test::t& given) {
  const settings& s = current_settings();
  if (!s.error.empty()) return ::testing::AssertionFailure() << s.error;
  const QCheck::Test::t test = given.with_campaign(s.campaign.applied_to(given.campaign()));

  // Every test starts from the seed itself, as under the console runner, so
  // that one test replays alone with the same draws.
  QCheck::Random_state st = QCheck::Random_state::make(s.seed);
  QCheck::Test::keep_settings keep;
  keep.token = replay_token_for(s, test.name());
  keep.failure_db = s.failure_db;
  const QCheck::Test::kept_result k = [&] {
    const host_replays_scope scope;
    return QCheck::Test::check_kept(test, st, s.long_mode, nullptr, s.statistics, keep);
  }();
  const QCheck::Test::result& r = k.r;
  if (s.statistics) {
    std::fputs(QCheck_base_runner::statistics_text(test.name(), r).c_str(), stdout);
    std::fflush(stdout);
  }
  const std::string sections = QCheck_base_runner::outcome_text(test.name(), r);
  if (s.verbose) {
    print_counts(s, test, r);
    for (const std::string& fixed : k.fixed) print_line("fixed: " + fixed);
    if (r.outcome == QCheck::Test::state::success) std::fputs(sections.c_str(), stdout);
  }
  if (r.outcome == QCheck::Test::state::success) {
    for (const std::string& note : k.notes) print_line("note: " + note);
    return ::testing::AssertionSuccess();
  }
  std::string notes;
  for (const std::string& note : k.notes) notes += "note: " + note + "\n";
  const std::string program = this_program(), filter = current_test_filter();
  const std::string regression =
      s.regression_tests ? QCheck_base_runner::regression_text(test.name(), r) : std::string();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "random seed: " << s.seed << "\n"
          << notes << sections << regression
          << "\nreplay with: " << replay_line(s, test.long_factor(), program, filter) << "\n";
  if (s.replay_tokens && k.token) failure << "\n" << token_line(*k.token, program, filter) << "\n";
  return failure;
}

}  // namespace Gtest_integration
