// Kept failures under the console runner, driven as a separate process over
// the demo suite: the token replay line and what running it does, test
// selection by name, a bad token, and the failure database across runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

Support::outcome demo(std::vector<std::string> args, std::vector<std::string> env = {}) {
  args.insert(args.begin(), QCHECK_DEMO_PATH);
  // The bare names go before the case's own entries, so a variable such as STM_TEST can be listed
  // here and still be given a value by `env`.
  std::vector<std::string> full = {
      "QCHECK_MSG_INTERVAL", "QCHECK_LONG_FACTOR", "QCHECK_DEMO_ONLY",  "STM_TEST",
      "STM_REPLAY",          "STM_FAILURE_DB",     "STM_REPLAY_TOKENS", "QCHECK_DEMO_OPTIONS"};
  full.insert(full.end(), env.begin(), env.end());
  return Support::run_program(args, full);
}

// The failure section of `test` in `out`, up to the next section or the end.
std::string section_of(const std::string& out, const std::string& test) {
  // The space after the name keeps a test from matching another whose name merely begins with the
  // same word.
  const std::size_t from = out.find("Test " + test + " ");
  if (from == std::string::npos) return "";
  std::size_t to = out.size();
  for (const char* next : {"\n--- ", "\n=== ", "\n====", "\nreplay the shrunk"}) {
    // A marker that is not found gives npos, the largest value, so min ignores it. The nearest
    // marker ends the section, and the replay line stays out of it, to be compared on its own.
    to = std::min(to, out.find(next, from));
  }
  return out.substr(from, to - from);
}

std::string token_line(const std::string& out) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex("\nreplay the shrunk failure with: ([^\n]*)\n"))) {
    return "";
  }
  // The match points into `out`; the conversion to a string copies the text out of it. An empty
  // result means that no token line was printed.
  return m[1];
}

TEST(RunnerReplay, TokensAreOffAsMainRunsAndTheirLineReplaysTheFailureAlone) {
  const Support::outcome plain = demo({"--seed", "3", "--no-colors"});
  EXPECT_THAT(plain.out, Not(HasSubstr("replay the shrunk failure")));

  const Support::outcome first =
      demo({"--seed", "3", "--no-colors", "-v"}, {"STM_REPLAY_TOKENS=1"});
  EXPECT_EQ(first.exit_status, 1);
  const std::string line = token_line(first.out);
  // The test name holds spaces, so the line has to quote it. The first token line is the one read,
  // and it belongs to this test although the suite has a second one that fails.
  ASSERT_THAT(line, HasSubstr("STM_TEST='sum below 10' STM_REPLAY=stm1-")) << first.out;
  // The program with its own arguments, as it was run.
  EXPECT_THAT(line, HasSubstr(std::string(QCHECK_DEMO_PATH) + " --seed 3 --no-colors -v"));

  // A real shell reads the line, so its quotes and leading assignments are tested as a user would
  // run them. Tokens are switched on again because the output is expected to repeat the same line.
  const Support::outcome again =
      Support::run_program({"/bin/sh", "-c", "STM_REPLAY_TOKENS=1 " + line},
                           {"QCHECK_DEMO_ONLY", "QCHECK_MSG_INTERVAL"});
  EXPECT_EQ(again.exit_status, 1);
  EXPECT_EQ(section_of(again.out, "sum below 10"), section_of(first.out, "sum below 10"));
  EXPECT_EQ(token_line(again.out), line);
  // Only the named test ran, and of it only the failing case: one generated.
  EXPECT_THAT(again.out, HasSubstr(" ran 1 tests)"));
  // The columns are generated, errors, failures and passes, out of the 100 cases asked for: one
  // case drawn, and it failed. The time differs from run to run, hence the pattern.
  EXPECT_TRUE(std::regex_search(
      again.out, std::regex("\\[[^ ]+\\] +1 +0 +1 +0 / +100 +[0-9.]+s sum below 10\n")))
      << again.out;
}

TEST(RunnerReplay, SelectionByNameOrPattern) {
  struct row {
    std::string select;
    std::string ran;
    int status;
  };
  // "*a*" takes in "passing", "raises above 500" and "all discarded" but not "sum below 10": three
  // tests, with one error and no failure, since a test whose inputs are all discarded is not
  // counted as failed.
  const std::vector<row> rows = {
      {"passing", "success (ran 1 tests)", 0},
      {"*a*", "failure (0 tests failed, 1 tests errored, ran 3 tests)", 1},
      {"sum below 10", "failure (1 tests failed, 0 tests errored, ran 1 tests)", 1},
  };
  for (const row& r : rows) {
    const Support::outcome o = demo({"--seed", "1", "--no-colors"}, {"STM_TEST=" + r.select});
    EXPECT_THAT(o.out, HasSubstr(r.ran)) << r.select << "\n" << o.out;
    EXPECT_EQ(o.exit_status, r.status) << r.select;
  }
  const Support::outcome none = demo({"--seed", "1"}, {"STM_TEST=nothing*"});
  // Status 2 sets a selection that matches nothing apart from failing tests, which give 1.
  // Standard output stays empty because the run stops before any test.
  EXPECT_EQ(none.exit_status, 2);
  EXPECT_EQ(none.out, "");
  EXPECT_THAT(none.err, HasSubstr("STM_TEST: no test is named or matches \\\"nothing*\\\""));
}

// A user program's options: tokens on unless the environment turns them
// off, its own selection unless the environment names another.
TEST(RunnerReplay, AUserProgramsOptionsAndTheEnvironmentOverThem) {
  struct row {
    std::vector<std::string> env;
    bool token;
    std::string ran;
  };
  // The demo looks at whether QCHECK_DEMO_OPTIONS is set to choose these options. The "passing"
  // row has no token because nothing fails, not because tokens are off; in the last row STM_TEST
  // replaces that selection, so the failing test runs.
  const std::vector<row> rows = {
      {{"QCHECK_DEMO_OPTIONS="}, true, "(1 tests failed, 1 tests errored, ran 4 tests)"},
      {{"QCHECK_DEMO_OPTIONS=", "STM_REPLAY_TOKENS=0"},
       false,
       "(1 tests failed, 1 tests errored, ran 4 tests)"},
      {{"QCHECK_DEMO_OPTIONS=passing"}, false, "success (ran 1 tests)"},
      {{"QCHECK_DEMO_OPTIONS=passing", "STM_TEST=sum*"},
       true,
       "(1 tests failed, 0 tests errored, ran 1 tests)"},
  };
  for (const row& r : rows) {
    const Support::outcome o = demo({"--seed", "3", "--no-colors"}, r.env);
    EXPECT_THAT(o.out, HasSubstr(r.ran)) << r.env.back() << "\n" << o.out;
    EXPECT_EQ(!token_line(o.out).empty(), r.token) << r.env.back() << "\n" << o.out;
  }
}

TEST(RunnerReplay, ATokenThatCannotBeUsedIsNotedAndTheTestsRunNormally) {
  struct row {
    std::string token, note;
  };
  // The second token is long enough to reach the checksum, and the third is refused for its
  // version before its length counts.
  const std::vector<row> rows = {
      {"stm1-AAAA", "note: STM_REPLAY is not a replay token (it is too short)"},
      {"stm1-AAAAAAAA", "note: STM_REPLAY is not a replay token (its checksum does not match"},
      {"stm9-AAAA", "note: STM_REPLAY is not a replay token (it is of version 9"},
  };
  for (const row& r : rows) {
    const Support::outcome o =
        demo({"--seed", "1", "--no-colors"}, {"STM_REPLAY=" + r.token, "QCHECK_DEMO_ONLY=passing"});
    EXPECT_EQ(o.exit_status, 0) << o.out;
    // The note must come right after the seed line, and the passing test still gives status 0, so
    // a bad token does not fail the run.
    EXPECT_THAT(o.out, HasSubstr("random seed: 1\n" + r.note)) << o.out;
    EXPECT_THAT(o.out, HasSubstr("success (ran 1 tests)"));
  }
  // A valid token of a test the program does not hold.
  const Support::outcome first = demo({"--seed", "3"}, {"STM_REPLAY_TOKENS=1"});
  const std::string line = token_line(first.out);
  // Cuts the token out of the line, from "stm1-" up to the next space.
  const std::string token =
      line.substr(line.find("stm1-"), line.find(' ', line.find("stm1-")) - line.find("stm1-"));
  const Support::outcome other =
      demo({"--seed", "1", "--no-colors"}, {"STM_REPLAY=" + token, "QCHECK_DEMO_ONLY=passing"});
  EXPECT_THAT(other.out, HasSubstr("note: STM_REPLAY names no test of this program"));
  EXPECT_EQ(other.exit_status, 0);
}

TEST(RunnerReplay, TheFailureDatabaseKeepsAFailureAcrossRuns) {
  // The process id keeps test processes running at the same time apart, and the removal clears
  // what an earlier process with the same id may have left.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("stm-runner-db-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const std::vector<std::string> env = {"STM_FAILURE_DB=" + dir.string(),
                                        "QCHECK_DEMO_ONLY=failing"};
  const Support::outcome first = demo({"--seed", "3", "--no-colors"}, env);
  EXPECT_EQ(first.exit_status, 1);
  // One failing test leaves exactly one entry in the directory.
  ASSERT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  // Any seed: the stored failure is the one case run.
  const Support::outcome second = demo({"--seed", "77", "--no-colors", "-v"}, env);
  EXPECT_EQ(section_of(second.out, "sum below 10"), section_of(first.out, "sum below 10"));
  // One case generated out of 100, and the same section as before: the entry was run instead of
  // cases drawn from seed 77.
  EXPECT_TRUE(std::regex_search(second.out, std::regex("\\[[^ ]+\\] +1 +0 +1 +0 / +100 ")))
      << second.out;
  std::filesystem::remove_all(dir);
}

}  // namespace
