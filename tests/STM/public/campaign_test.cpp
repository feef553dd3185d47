// The engine's sequential and parallel tests run as campaigns: the same
// report, counts, statistics and shrink log for 1, 2, 4, 8 and 16 workers
// on one seed, each worker on systems of its own. Also run under
// ThreadSanitizer (scripts/run-tsan.sh).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "STM/STM.h"
#include "qcheck/campaign.h"
#include "qcheck/runner.h"
#include "qcheck/statistics.h"
#include "support/breakable_counter_spec.h"

namespace {
namespace campaign_test {

struct counter {
  std::atomic<std::int64_t> value{0};
};

// A counter whose `add` is one too many once the value reached 35: short
// sequences rarely get there, so the first failure falls in a later block.
using late_fault_spec = Counter_test::spec<35>;

// A counter shared by the parallel lists, atomic and correct, but for a
// rare command that reads it wrong in every interleaving: whether a triple
// fails does not depend on timing.
struct rare_bad_read_spec {
  struct incr {};
  struct get {};
  struct bad_get {};
  using cmd = std::variant<incr, get, bad_get>;
  using state = std::int64_t;
  using sut = std::unique_ptr<counter>;

  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    static const QCheck::arbitrary<cmd> arb = STM::commands<cmd>(
        {STM::command_case<incr>(30), STM::command_case<get>(10), STM::command_case<bad_get>(1)},
        show_cmd);
    return arb;
  }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) {
    if (std::holds_alternative<incr>(c)) return "incr sut";
    return std::holds_alternative<get>(c) ? "get sut" : "bad_get sut";
  }
  static state next_state(const cmd& c, const state& n) {
    return std::holds_alternative<incr>(c) ? n + 1 : n;
  }
  static sut init_sut() { return std::make_unique<counter>(); }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& s) {
    if (std::holds_alternative<incr>(c)) {
      ++s->value;
      return STM::value(STM::unit, Values::unit{});
    }
    const std::int64_t v = s->value.load();
    return STM::value(STM::int_, std::holds_alternative<get>(c) ? v : -1);
  }
  static bool postcond(const cmd& c, const state& n, const STM::res& r) {
    return std::holds_alternative<incr>(c) || r == STM::value(STM::int_, n);
  }
};

// The console texts of a result: outcome sections and statistics.
std::string texts(const std::string& name, const QCheck::Test::result& r) {
  return QCheck_base_runner::outcome_text(name, r) + QCheck_base_runner::statistics_text(name, r) +
         "generated " + std::to_string(r.generated) + ", discarded " + std::to_string(r.discarded);
}

// What a console display would receive: the workers' merged progress, each
// event checked against the campaign's bounds, and the shrink log.
class recorder final : public QCheck::Test::listener {
 public:
  explicit recorder(std::int64_t cases) : cases_(cases) {}
  void on_progress(const QCheck::Test::progress& p) override {
    EXPECT_EQ(p.count, cases_);
    EXPECT_LE(p.passed + p.failed + p.errored, p.generated);
    EXPECT_LE(p.generated, cases_ + 200);
  }
  void on_shrink_step(std::int64_t step, const QCheck::Test::lazy_text& input) override {
    log += "shrink step " + std::to_string(step) + ": " + input() + "\n";
  }
  std::string log;

 private:
  std::int64_t cases_;
};

// The report of one run, with its shrink log.
std::string report(const QCheck::Test::t& test, std::int64_t block_size, std::int64_t workers) {
  QCheck::Random_state st = QCheck::Random_state::make(2024);
  recorder events(test.expected_count(false));
  const QCheck::Test::result r = QCheck::Test::check(
      test.with_campaign(QCheck::Test::campaign{block_size, workers}), st, false, &events, true);
  return texts(test.name(), r) + "\n" + events.log;
}

TEST(Campaign, SameReportForEveryNumberOfWorkers) {
  STM::sequential_options short_lists;
  short_lists.max_cmds = 12;
  STM::parallel_options few_runs;
  few_runs.repeat = 2;
  struct test_case {
    QCheck::Test::t test;
    std::int64_t block_size;
    const char* expected;  // in the failure section
  };
  const test_case cases[] = {
      {STM::sequential_test<late_fault_spec>(600, "late fault", short_lists), 20,
       "Test late fault failed"},
      {STM::parallel_test<rare_bad_read_spec>(150, "bad read", few_runs), 10,
       "Test bad read failed"},
  };
  for (const test_case& tc : cases) {
    const std::string one = report(tc.test, tc.block_size, 1);
    EXPECT_NE(one.find(tc.expected), std::string::npos) << one;
    EXPECT_NE(one.find("shrink step 1: "), std::string::npos) << one;
    for (std::int64_t workers : {2, 4, 8, 16}) {
      Counter_test::inits = 0;
      Counter_test::cleanups = 0;
      EXPECT_EQ(report(tc.test, tc.block_size, workers), one)
          << tc.test.name() << " with " << workers << " workers";
      // Every counter made is cleaned up, in the blocks stopped early too.
      EXPECT_EQ(Counter_test::cleanups.load(), Counter_test::inits.load()) << workers;
    }
  }
}

// The first failure of the sequential case does not fall in block 0, so the
// workers above had blocks both before and after it to run.
TEST(Campaign, TheSequentialFaultShowsAfterTheFirstBlock) {
  STM::sequential_options short_lists;
  short_lists.max_cmds = 12;
  const auto test = STM::sequential_test<late_fault_spec>(600, "late fault", short_lists);
  QCheck::Random_state st = QCheck::Random_state::make(2024);
  const QCheck::Test::result first =
      QCheck::Test::check(test.with_campaign(QCheck::Test::campaign{20, 1, 0, 30}), st);
  EXPECT_EQ(first.outcome, QCheck::Test::state::success);
}

}  // namespace campaign_test
}  // namespace
