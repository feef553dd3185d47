// A campaign registered as blocks (campaign_fixture.cpp), as a user of
// GoogleTest sees it: each block is a test of its own, and a failing
// block's replay line names it and reruns it alone with the same failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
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

// The failure text GoogleTest printed for `test`, from its failure line
// (with the file and line it names) to its end line.
std::string failure_in_run(const std::string& out, const std::string& test) {
  const std::string run_line = "[ RUN      ] " + test + "\n";
  const std::size_t run = out.find(run_line);
  if (run == std::string::npos) return "<did not run>";
  const std::size_t at = run + run_line.size();
  const std::size_t end = out.find("[  FAILED  ] " + test + " (", run);
  if (end == std::string::npos || out.find(": Failure\n", at) > end) return "<no failure>";
  return out.substr(at, end - at);
}

// Splits a replay line "A=1 B=2 program --gtest_filter=F" into its
// environment and its command line (the fixture's path needs no quoting).
struct command {
  std::vector<std::string> env, argv;
};
command parse_replay(const std::string& failure) {
  std::smatch m;
  if (!std::regex_search(failure, m, std::regex("replay with: ([^\n]*)\n"))) return {};
  command c;
  std::istringstream words(m[1].str());
  for (std::string w; words >> w;) {
    const bool assignment = c.argv.empty() && w.find('=') != std::string::npos && w[0] != '/';
    (assignment ? c.env : c.argv).push_back(w);
  }
  return c;
}

const std::string fails_block = "Campaign.Fails/block_";
constexpr int fails_blocks = 10;

// The verdict ("" when it passed, else the failure text) of every block the
// whole suite ran, run with `env`.
std::vector<std::string> verdicts(const Support::outcome& run) {
  std::vector<std::string> out;
  for (int k = 0; k < fails_blocks; ++k) {
    const std::string test = fails_block + std::to_string(k);
    out.push_back(run.out.find("[       OK ] " + test + " (") != std::string::npos
                      ? ""
                      : failure_in_run(run.out, test));
  }
  return out;
}

// Each block of a whole run replays alone, from the line its failure
// printed, with the same verdict and the same failure: the block's name
// selects its cases, whatever ran before it in the process and however
// many workers run it. The fixture fails in some blocks and passes in
// others, so a name that ran another block's cases shows.
TEST(GtestCampaign, EveryBlockReplaysAloneByItsName) {
  for (const std::vector<std::string>& env :
       {std::vector<std::string>{"STM_GTEST_SEED=3"},
        std::vector<std::string>{"STM_GTEST_SEED=3", "STM_WORKERS=4", "STM_BLOCK_SIZE=7"}}) {
    SCOPED_TRACE(env.back());
    const Support::outcome all = run_campaign_fixture(fails_block + "*", env);
    EXPECT_EQ(all.exit_status, 1);
    const std::vector<std::string> whole = verdicts(all);
    const auto passed = std::count(whole.begin(), whole.end(), "");
    EXPECT_GT(passed, 0) << all.out;
    EXPECT_LT(passed, fails_blocks) << all.out;
    for (int k = 0; k < fails_blocks; ++k) {
      const std::string test = fails_block + std::to_string(k);
      SCOPED_TRACE(test);
      if (whole[k].empty()) {
        EXPECT_EQ(run_campaign_fixture(test, env).exit_status, 0);
        continue;
      }
      // The failure names the user's STM_CAMPAIGN_TEST and the block.
      EXPECT_NE(whole[k].find("campaign_fixture.cpp:"), std::string::npos) << whole[k];
      const command replay = parse_replay(whole[k]);
      ASSERT_EQ(replay.argv.size(), 2u) << whole[k];
      EXPECT_EQ(replay.argv[1], "--gtest_filter=" + test);
      std::vector<std::string> replay_env = {"STM_GTEST_SEED", "STM_WORKERS", "STM_BLOCK_SIZE"};
      replay_env.insert(replay_env.end(), replay.env.begin(), replay.env.end());
      for (const std::string& e : env) {
        EXPECT_NE(std::find(replay.env.begin(), replay.env.end(), e), replay.env.end())
            << "the replay line keeps " << e;
      }
      std::vector<std::string> argv = replay.argv;
      argv.push_back("--gtest_color=no");
      const Support::outcome alone = Support::run_program(argv, replay_env);
      EXPECT_EQ(alone.exit_status, 1);
      EXPECT_EQ(failure_in_run(alone.out, test), whole[k]);
    }
  }
}

TEST(GtestCampaign, BadCampaignVariablesFailEveryBlock) {
  const Support::outcome o = run_campaign_fixture("Campaign.Cases/block_0", {"STM_WORKERS=x"});
  EXPECT_EQ(o.exit_status, 1);
  EXPECT_NE(o.out.find("STM_WORKERS must be an integer >= 0 but value is \"x\""), std::string::npos)
      << o.out;
}

}  // namespace
