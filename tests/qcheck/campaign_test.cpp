// Campaigns: the block arithmetic, the block streams, the same report for
// every number of workers, shards that together run each case once, the
// lowest failing block, discards and merged statistics, and the settings.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "qcheck/campaign.h"
#include "qcheck/settings.h"
#include "qcheck/test.h"

namespace {

using namespace QCheck;
namespace QT = QCheck::Test;
using ints = std::vector<std::int64_t>;

// Checks how a test's cases are split into blocks, and that workers and shards change who runs a
// block but not what the report says. The helpers feed one another: small_lists supplies the
// inputs, rare_fault is a property that seldom fails, run_campaign starts from a fresh state of a
// fixed seed, and of flattens the result into a report that compares with ==. Most run tests
// compare two such reports, or one run with the sum of its blocks run alone. The settings tests
// read through a file-level map that stands in for the process environment.
arbitrary<ints> small_lists() {
  return make(Gen::list_size(Gen::int_range(0, 8), Gen::int_range(0, 999)),
              Print::list<std::int64_t>(Print::int_),
              Shrink::list<std::int64_t>(Shrink::shrinker<std::int64_t>(Shrink::int_)));
}

// Fails on a list of at least five elements that holds 999: rare enough
// that the first failure falls in a middle block.
bool rare_fault(const ints& l) {
  // Short lists pass even when they hold 999, so a failing list can shrink no further than five
  // elements and must keep its 999.
  if (l.size() < 5) return true;
  for (std::int64_t x : l) {
    if (x == 999) return false;
  }
  return true;
}

// Builds a new state from the seed on each call, so two calls with the same seed differ only in
// their campaign settings. The default 11 matters: ReportsTheLowestFailingBlock needs a seed whose
// first failure comes after block 0, and comparisons with QT::check must start from 11 too.
QT::result run_campaign(const QT::t& test, const QT::campaign& c, std::int64_t seed = 11,
                        bool statistics = false) {
  return QT::check_campaign(test, Random_state::make(seed), c, false, nullptr, statistics);
}

// Everything a report shows, as one comparable value.
struct report {
  QT::state outcome;
  std::int64_t count, generated, passed, failed, errored, discarded;
  std::vector<std::string> texts, warnings;
  std::vector<std::int64_t> steps;
  std::vector<std::pair<std::string, std::int64_t>> collected;
  std::vector<std::pair<std::string, std::vector<std::int64_t>>> stats;
  // The defaulted comparison covers all members, so a field added here takes part in each report
  // comparison at once.
  friend bool operator==(const report&, const report&) = default;
};

// The braces fill the members by position, so their order must follow the struct's. The two empty
// ones are texts and steps, filled from the counter-examples below. The example number is not
// copied, which is why the examples test checks it on the result itself.
report of(const QT::result& r) {
  report out{r.outcome,   r.count, r.generated, r.passed, r.failed,    r.errored,
             r.discarded, {},      r.warnings,  {},       r.collected, r.stats};
  for (const QT::counter_example& c : r.instances) {
    out.texts.push_back(c.text);
    out.steps.push_back(c.shrink_steps);
  }
  return out;
}

TEST(CampaignBlocks, CountsSharesAndShards) {
  struct block_case {
    std::int64_t count, block_size, blocks;
  };
  // Block counts round up: 1001 cases in blocks of 100 need 11 blocks, the last with one case, and
  // no cases need no block. The INT64_MAX row catches a rounding such as count + size - 1, which
  // would overflow.
  for (const block_case& bc :
       {block_case{0, 10, 0}, block_case{1, 10, 1}, block_case{10, 10, 1}, block_case{11, 10, 2},
        block_case{1000, 100, 10}, block_case{1001, 100, 11}, block_case{7, 1, 7},
        block_case{INT64_MAX, INT64_MAX, 1}}) {
    SCOPED_TRACE(std::to_string(bc.count) + "/" + std::to_string(bc.block_size));
    ASSERT_EQ(QT::block_count(bc.count, bc.block_size), bc.blocks);
    std::int64_t cases = 0, extra = 0;
    for (std::int64_t b = 0; b < bc.blocks; ++b) {
      const QT::block_range blk = QT::block_of(bc.count, bc.block_size, b);
      // Each block must start where the previous ones ended, so the blocks leave no gap and never
      // overlap.
      EXPECT_EQ(blk.first_case, cases);
      EXPECT_GE(blk.count, 1);
      EXPECT_LE(blk.count, bc.block_size);
      EXPECT_GE(blk.max_gen, blk.count);
      cases += blk.count;
      extra += blk.max_gen - blk.count;
    }
    EXPECT_EQ(cases, bc.count);
    // The extra draws are the single-stream run's 200, shared out.
    if (bc.count > 0 && bc.count < INT64_MAX - 200) {
      // Count 0 has no block to carry extra draws, and near INT64_MAX the count plus 200 would not
      // fit, so both are left out. With 7 blocks 200 does not divide evenly, yet the shares must
      // still add up to it.
      EXPECT_EQ(extra, 200);
    }
  }
  // Shards cover the blocks once, in order, for more or fewer shards than blocks.
  for (std::int64_t blocks : {0, 1, 5, 50, 51}) {
    for (std::int64_t shards : {1, 2, 7, 50, 64}) {
      std::int64_t next = 0;
      for (std::int64_t i = 0; i < shards; ++i) {
        const QT::shard_blocks s = QT::blocks_of_shard(blocks, i, shards);
        // A shard is the half-open range from first to end. With 5 blocks in 64 shards at least 59
        // are empty, which is why end may equal first.
        EXPECT_EQ(s.first, next);
        EXPECT_GE(s.end, s.first);
        next = s.end;
      }
      EXPECT_EQ(next, blocks) << blocks << " blocks in " << shards << " shards";
    }
  }
  std::int64_t cases = 0;
  // The campaign fields are block size, workers, shard index and number of shards. Here 11 blocks
  // are spread over 7 shards, and the short last block must count as one case, not 100.
  for (std::int64_t i = 0; i < 7; ++i) cases += QT::shard_cases(1001, {100, 1, i, 7});
  EXPECT_EQ(cases, 1001);
}

TEST(CampaignBlocks, StreamsDependOnSeedAndBlockOnly) {
  const Random_state start = Random_state::make(5);
  // Block 0 continues the start state unchanged; a campaign of one block can match the
  // single-stream run only because of this.
  EXPECT_EQ(QT::block_state(start, 0), start);
  std::set<std::uint64_t> firsts;
  for (std::int64_t b = 0; b < 100; ++b) {
    Random_state st = QT::block_state(start, b);
    firsts.insert(st.next_u64());
    // Drawing from st must not affect a later block_state call: the state is derived again from
    // the seed and the block number alone.
    EXPECT_EQ(QT::block_state(start, b), QT::block_state(Random_state::make(5), b));
  }
  EXPECT_EQ(firsts.size(), 100u);
  EXPECT_FALSE(QT::block_state(start, 3) == QT::block_state(Random_state::make(6), 3));
}

// A campaign of one block is the single-stream run, cases, discards and
// shrinking included.
TEST(CampaignRun, OneBlockIsTheSingleStreamRun) {
  const auto failing = QT::make(3000, "rare", small_lists(), rare_fault);
  // Lengths run from 0 to 8 and only 7 and 8 are accepted, so this test exercises discarded draws
  // beside the shrinking of the first one.
  const auto discarding = QT::make(300, "discards", small_lists(), [](const ints& l) {
    QCheck2::assume(l.size() > 6);
    return true;
  });
  for (const QT::t* test : {&failing, &discarding}) {
    Random_state st = Random_state::make(11);
    const report single = of(QT::check(*test, st));
    // A block size equal to the test's count puts all cases into block 0.
    EXPECT_EQ(of(run_campaign(*test, {test->count(), 1, 0, 1})), single) << test->name();
  }
}

TEST(CampaignRun, SameReportForEveryNumberOfWorkers) {
  const auto failing = QT::make(3000, "rare", small_lists(), rare_fault);
  const auto passing = QT::make(2000, "passes", small_lists(), [](const ints&) { return true; });
  for (const QT::t* test : {&failing, &passing}) {
    const report one = of(run_campaign(*test, {50, 1}, 11, true));
    // Makes sure that a failure is really being compared; if the seed gave none, both tests would
    // only compare passing runs.
    if (test == &failing) {
      ASSERT_EQ(one.outcome, QT::state::failed);
    }
    for (std::int64_t workers : {2, 4, 8, 16}) {
      EXPECT_EQ(of(run_campaign(*test, {50, workers}, 11, true)), one)
          << test->name() << " with " << workers << " workers";
    }
  }
}

// The reported failure is the lowest failing block's, shrunk there, with
// the counts of the blocks before it and its own.
TEST(CampaignRun, ReportsTheLowestFailingBlock) {
  const auto test = QT::make(3000, "rare", small_lists(), rare_fault);
  const std::int64_t blocks = QT::block_count(3000, 50);
  std::vector<QT::result> alone;
  std::int64_t lowest = -1;
  for (std::int64_t b = 0; b < blocks; ++b) {
    // With as many shards as blocks, shard b is exactly block b, so this runs the 60 blocks of 50
    // cases one at a time and keeps their results by block number.
    alone.push_back(run_campaign(test, {50, 1, b, blocks}));
    if (lowest < 0 && alone.back().outcome == QT::state::failed) lowest = b;
  }
  // A failure in block 0 would leave no earlier block to count, and -1 would mean that no block
  // failed.
  ASSERT_GT(lowest, 0) << "the seed should put the first failure after block 0";
  // With eight workers a later block may finish or fail before the lowest failing one; the report
  // must not depend on that.
  const QT::result r = run_campaign(test, {50, 8});
  ASSERT_EQ(r.outcome, QT::state::failed);
  EXPECT_EQ(of(r).texts, of(alone[static_cast<std::size_t>(lowest)]).texts);
  std::int64_t generated = 0;
  for (std::int64_t b = 0; b <= lowest; ++b)
    generated += alone[static_cast<std::size_t>(b)].generated;
  // Blocks after the lowest failing one add nothing to the counts, even if a worker had already
  // run them.
  EXPECT_EQ(r.generated, generated);
  EXPECT_EQ(r.failed, 1);
}

// Explicit examples run once, first, in the campaign's first block: not
// again in every block, and only in the shard that holds block 0; a
// failing example is the campaign's report, as in the single-stream run.
TEST(CampaignRun, ExplicitExamplesRunOnceInTheFirstBlock) {
  // Atomic because the property runs on several worker threads at once.
  std::atomic<int> example_calls{0};
  const auto test = QT::make(
      1000, "examples", small_lists(),
      [&](const ints& l) {
        // Drawn elements lie between 0 and 999, so a negative first element marks one of the
        // explicit examples.
        if (!l.empty() && l[0] < 0) ++example_calls;
        return true;
      },
      std::vector<ints>{{-1}, {-2, 5}, {-3}});
  const QT::result whole = run_campaign(test, {20, 4});
  EXPECT_EQ(whole.outcome, QT::state::success);
  EXPECT_EQ(whole.examples, 3);
  EXPECT_EQ(example_calls.load(), 3);
  struct shard_case {
    std::int64_t shard, examples;
  };
  // 1000 cases in blocks of 20 make 50 blocks, shared by 5 shards. Block 0 belongs to shard 0, so
  // shards 1 and 4 must run no example.
  for (const shard_case& sc : {shard_case{0, 3}, shard_case{1, 0}, shard_case{4, 0}}) {
    example_calls = 0;
    const QT::result r = run_campaign(test, {20, 2, sc.shard, 5});
    EXPECT_EQ(r.examples, sc.examples) << "shard " << sc.shard;
    EXPECT_EQ(example_calls.load(), sc.examples) << "shard " << sc.shard;
  }

  const auto failing = QT::make(
      1000, "second example fails", small_lists(), [](const ints& l) { return l.size() != 2; },
      std::vector<ints>{{1}, {7, 8}});
  Random_state st = Random_state::make(11);
  const QT::result single = QT::check(failing, st);
  const QT::result campaign = run_campaign(failing, {20, 4});
  ASSERT_EQ(single.outcome, QT::state::failed);
  EXPECT_EQ(of(campaign), of(single));
  ASSERT_EQ(campaign.instances.size(), 1u);
  // Examples are numbered from 1, so {7, 8} is number 2.
  EXPECT_EQ(campaign.instances[0].example, 2);
}

// The shards of a campaign run every case of it once: the same inputs, as
// a multiset, as the campaign run whole.
TEST(CampaignRun, ShardsTogetherRunEveryCaseOnce) {
  std::mutex m;
  // A multiset, because short lists such as the empty one can be drawn more than once and a set
  // would hide a case that was lost or run twice.
  std::multiset<ints> seen;
  const auto test = QT::make(1000, "record", small_lists(), [&](const ints& l) {
    const std::lock_guard<std::mutex> lock(m);
    seen.insert(l);
    return true;
  });
  run_campaign(test, {20, 4});
  // The property keeps a reference to seen, so the same object must collect the second round. A
  // moved-from container has an unspecified content, hence the clear before the shards run.
  const std::multiset<ints> whole = std::move(seen);
  seen.clear();
  for (std::int64_t i = 0; i < 7; ++i) {
    const QT::result r = run_campaign(test, {20, 3, i, 7});
    EXPECT_EQ(r.count, QT::shard_cases(1000, {20, 3, i, 7}));
  }
  EXPECT_EQ(whole.size(), 1000u);
  EXPECT_EQ(seen, whole);
}

// Discards: each block may draw its share of the extra 200; the warning on
// too few passing inputs is judged once, on the merged counts.
TEST(CampaignRun, DiscardsAndTheWarningAreJudgedOnTheWhole) {
  const auto mostly_discarded = QT::make(1000, "strict", small_lists(), [](const ints& l) {
    // The length is tested first, so l[0] is not read on an empty list.
    QCheck2::assume(l.size() == 8 && l[0] < 100);
    return true;
  });
  for (std::int64_t workers : {1, 6}) {
    const QT::result r = run_campaign(mostly_discarded, {100, workers});
    EXPECT_EQ(r.outcome, QT::state::success);
    // Ten blocks of 100 cases may draw 120 inputs each. So few inputs pass that each block uses up
    // its allowance, giving 10 * 120 = 1200.
    EXPECT_EQ(r.generated, 1200);
    EXPECT_EQ(r.passed + r.discarded, 1200);
    // One warning, not one for each of the ten blocks.
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0], QCheck::detail::too_few_passed_warning("strict", r.passed, 1000));
  }
}

// Statistics merge in block order: classes by first occurrence, the
// values of each statistic block after block.
TEST(CampaignRun, StatisticsMergeInBlockOrder) {
  arbitrary<ints> arb = small_lists();
  edit_extras(arb).collect = [](const ints& l) { return l.size() % 2 == 0 ? "even" : "odd"; };
  edit_extras(arb).stats = {{"length", [](const ints& l) { return std::int64_t(l.size()); }}};
  const auto test = QT::make(400, "stats", arb, [](const ints&) { return true; });
  const QT::result whole = run_campaign(test, {40, 5}, 3, true);
  std::vector<std::int64_t> lengths;
  std::map<std::string, std::int64_t> classes;
  for (std::int64_t b = 0; b < 10; ++b) {
    // Uses the same seed 3 as the whole run; with another seed block b would draw different lists
    // and the sums could not match.
    const QT::result part = run_campaign(test, {40, 1, b, 10}, 3, true);
    lengths.insert(lengths.end(), part.stats[0].second.begin(), part.stats[0].second.end());
    for (const auto& [cls, n] : part.collected) classes[cls] += n;
  }
  ASSERT_EQ(whole.stats.size(), 1u);
  // Compares the values in order, so merging the blocks as they finish would fail here. The class
  // counts below are compared by name only.
  EXPECT_EQ(whole.stats[0].second, lengths);
  ASSERT_EQ(whole.collected.size(), 2u);
  for (const auto& [cls, n] : whole.collected) EXPECT_EQ(n, classes[cls]) << cls;
}

TEST(CampaignRun, TestsCarryTheirCampaign) {
  const auto plain = QT::make(500, "rare", small_lists(), rare_fault);
  // with_campaign returns a new test and leaves plain without a campaign, as the two checks below
  // confirm.
  const auto blocked = plain.with_campaign(QT::campaign{25, 3});
  ASSERT_TRUE(blocked.campaign().has_value());
  EXPECT_FALSE(plain.campaign().has_value());
  Random_state st = Random_state::make(11);
  // QT::check follows the campaign a test carries. Its 3 workers against 1 here make no
  // difference, but the block size of 25 must be the same, as it decides what is drawn.
  EXPECT_EQ(of(QT::check(blocked, st)), of(run_campaign(plain, {25, 1})));
}

TEST(CampaignSettings, BadSettingsAreRejected) {
  const auto test = QT::make(10, "t", small_lists(), rare_fault);
  // In order: an empty block, a negative number of workers, shard 2 of 2 when the last is 1, a
  // negative shard, and no shards at all. Zero workers is not among them, since the environment
  // table below accepts it.
  for (const QT::campaign& c :
       {QT::campaign{0, 1, 0, 1}, QT::campaign{10, -1, 0, 1}, QT::campaign{10, 1, 2, 2},
        QT::campaign{10, 1, -1, 2}, QT::campaign{10, 1, 0, 0}}) {
    EXPECT_THROW(run_campaign(test, c), Exn::Invalid_argument);
  }
}

std::map<std::string, std::string> environment;
// Returns null for an unset variable. The pointer leads into the map's own string, so it holds
// only until environment is changed.
const char* lookup(const char* name) {
  auto it = environment.find(name);
  return it == environment.end() ? nullptr : it->second.c_str();
}

TEST(CampaignSettings, ReadFromTheEnvironment) {
  struct env_case {
    std::map<std::string, std::string> env;
    std::optional<QT::campaign> applied;  // to a test without a campaign
    std::string error;
    std::string replay;  // the words of a replay line
  };
  // An empty variable counts as unset. Fields left unset are filled with block size 100, one
  // worker and shard 0 of 1. The replay words name just the variables that were set, in a fixed
  // order, with numbers in plain form: "+07" becomes 7. Each word ends with a space.
  const env_case cases[] = {
      {{}, std::nullopt, "", ""},
      {{{"STM_WORKERS", ""}, {"STM_SHARD", ""}}, std::nullopt, "", ""},
      {{{"STM_WORKERS", "8"}}, QT::campaign{100, 8, 0, 1}, "", "STM_WORKERS=8 "},
      {{{"STM_WORKERS", "0"}}, QT::campaign{100, 0, 0, 1}, "", "STM_WORKERS=0 "},
      {{{"STM_BLOCK_SIZE", "30"}}, QT::campaign{30, 1, 0, 1}, "", "STM_BLOCK_SIZE=30 "},
      {{{"STM_SHARD", "3/50"}, {"STM_WORKERS", "2"}},
       QT::campaign{100, 2, 3, 50},
       "",
       "STM_WORKERS=2 STM_SHARD=3/50 "},
      {{{"STM_SHARD", "0/1"}, {"STM_BLOCK_SIZE", "+07"}, {"STM_WORKERS", "3"}},
       QT::campaign{7, 3, 0, 1},
       "",
       "STM_BLOCK_SIZE=7 STM_WORKERS=3 STM_SHARD=0/1 "},
      {{{"STM_WORKERS", "-1"}},
       std::nullopt,
       "STM_WORKERS must be an integer >= 0 but value is \"-1\"",
       ""},
      {{{"STM_BLOCK_SIZE", "0"}},
       std::nullopt,
       "STM_BLOCK_SIZE must be an integer >= 1 but value is \"0\"",
       ""},
      {{{"STM_SHARD", "5/5"}},
       std::nullopt,
       "STM_SHARD must be i/n with 0 <= i < n but value is \"5/5\"",
       ""},
      {{{"STM_SHARD", "2"}},
       std::nullopt,
       "STM_SHARD must be i/n with 0 <= i < n but value is \"2\"",
       ""},
      {{{"STM_SHARD", "a/b"}},
       std::nullopt,
       "STM_SHARD must be i/n with 0 <= i < n but value is \"a/b\"",
       ""},
  };
  for (const env_case& ec : cases) {
    environment = ec.env;
    if (!ec.error.empty()) {
      try {
        Settings::read_campaign(lookup);
        // Reached only when no exception came; without it a bad value that was accepted would pass
        // unnoticed.
        ADD_FAILURE() << "no error for " << ec.error;
      } catch (const Exn::Invalid_argument& e) {
        EXPECT_EQ(e.message(), ec.error);
      }
      continue;
    }
    const Settings::campaign_overrides o = Settings::read_campaign(lookup);
    EXPECT_EQ(o.applied_to(std::nullopt), ec.applied);
    EXPECT_EQ(o.replay_words(), ec.replay);
  }
  // A test's own campaign keeps what the environment leaves unset.
  environment = {{"STM_WORKERS", "4"}};
  // Only the workers change, from 1 to 4; block size 7 and shard 1 of 3 stay.
  EXPECT_EQ(Settings::read_campaign(lookup).applied_to(QT::campaign{7, 1, 1, 3}),
            (QT::campaign{7, 4, 1, 3}));
  // The map outlives this test, so it is emptied for whatever reads it next.
  environment.clear();
}

}  // namespace
