// A campaign registered as blocks (campaign_fixture.cpp), as a user of
// GoogleTest sees it: each block is a test of its own, a failing block's
// replay line names it and reruns it alone with the same failure, and a
// failure of a block is the one that shard of the campaign reports.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

const std::string campaign_program = CAMPAIGN_PROGRAM;

Support::outcome run_campaign_fixture(const std::string& filter, std::vector<std::string> env) {
  env.insert(env.begin(), {"STM_GTEST_SEED", "STM_WORKERS", "STM_BLOCK_SIZE", "GTEST_TOTAL_SHARDS",
                           "GTEST_SHARD_INDEX", "CAMPAIGN_CHECKSUM_FILE"});
  return Support::run_program({campaign_program, "--gtest_filter=" + filter, "--gtest_color=no"},
                              env);
}

// The failure text GoogleTest printed for `test`, from its failure line to
// its end line.
std::string failure_of(const std::string& out, const std::string& test) {
  const std::size_t run = out.find("[ RUN      ] " + test + "\n");
  if (run == std::string::npos) return "<did not run>";
  const std::size_t at = out.find(": Failure\n", run);
  const std::size_t end = out.find("[  FAILED  ] " + test + " (", run);
  if (at == std::string::npos || end == std::string::npos || at > end) return "<no failure>";
  return out.substr(at, end - at);
}

TEST(GtestCampaign, AFailingBlockReplaysAloneByItsName) {
  const Support::outcome all = run_campaign_fixture("Campaign.Fails/*", {"STM_GTEST_SEED=3"});
  EXPECT_EQ(all.exit_status, 1);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(all.out, m, std::regex("\\[  FAILED  \\] (Campaign\\.Fails/block_[0-9]+) \\(")))
      << all.out;
  const std::string block = m[1];
  // Some blocks pass: the blocks are tests of their own, not one test.
  EXPECT_NE(all.out.find("[       OK ] Campaign.Fails/block_"), std::string::npos);
  const std::string failure = failure_of(all.out, block);
  EXPECT_NE(failure.find("replay with: STM_GTEST_SEED=3 "), std::string::npos) << failure;
  EXPECT_NE(failure.find("--gtest_filter=" + block + "\n"), std::string::npos) << failure;

  const Support::outcome alone = run_campaign_fixture(block, {"STM_GTEST_SEED=3"});
  EXPECT_EQ(alone.exit_status, 1);
  EXPECT_EQ(failure_of(alone.out, block), failure);
  // Workers change nothing but the time.
  const Support::outcome workers = run_campaign_fixture(block, {"STM_GTEST_SEED=3", "STM_WORKERS=4"});
  std::string with_workers = failure_of(workers.out, block);
  const std::string note = "STM_WORKERS=4 ";
  const std::size_t at = with_workers.find(note);
  ASSERT_NE(at, std::string::npos) << "the replay line keeps the campaign variables";
  with_workers.erase(at, note.size());
  EXPECT_EQ(with_workers, failure);
}

TEST(GtestCampaign, BadCampaignVariablesFailEveryBlock) {
  const Support::outcome o = run_campaign_fixture("Campaign.Cases/block_0", {"STM_WORKERS=x"});
  EXPECT_EQ(o.exit_status, 1);
  EXPECT_NE(o.out.find("STM_WORKERS must be an integer >= 0 but value is \"x\""), std::string::npos)
      << o.out;
}

}  // namespace
