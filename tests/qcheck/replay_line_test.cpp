// The replay line of a failure message: the given seed (negative ones too),
// the program quoted for a POSIX shell, and the environment a replay needs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qcheck/seed.h"

namespace {

namespace Runner = QCheck_base_runner;

// Restores the process-wide cells whatever a case set.
struct cells_scope {
  std::int64_t seed = Runner::seed();
  bool host = Runner::host_replays();
  std::string environment = Runner::replay_environment();
  ~cells_scope() {
    Runner::set_seed(seed);
    Runner::set_host_replays(host);
    Runner::set_replay_environment(environment);
  }
};

TEST(ReplayLine, GivenSeedAndQuotedProgram) {
  const cells_scope restore;
  Runner::set_host_replays(false);
  const std::string unknown = "N, where N is the random seed printed at the start of the run\n";
  struct row {
    std::int64_t seed;
    std::string program, line;
  };
  const std::vector<row> rows = {
      {42, "./prog", "replay with: ./prog --seed 42\n"},
      {0, "/bin/t", "replay with: /bin/t --seed 0\n"},
      {-5, "./prog", "replay with: ./prog --seed -5\n"},
      {INT64_MIN, "p", "replay with: p --seed -9223372036854775808\n"},
      {-1, "./prog", "replay with: ./prog --seed " + unknown},
      {7, "/tmp/my dir/prog", "replay with: '/tmp/my dir/prog' --seed 7\n"},
      {7, "/tmp/it's;rm -rf $HOME", "replay with: '/tmp/it'\\''s;rm -rf $HOME' --seed 7\n"},
      {7, "a=b/prog", "replay with: 'a=b/prog' --seed 7\n"},
      {7, "", "replay with: '' --seed 7\n"},
  };
  for (const row& r : rows) {
    Runner::set_seed(r.seed);
    EXPECT_EQ(Runner::replay_line(r.program), r.line) << r.program;
  }
  // A campaign's variables come before the program, as a shell reads them.
  Runner::set_replay_environment("STM_BLOCK_SIZE=7 STM_SHARD=1/3 ");
  Runner::set_seed(9);
  EXPECT_EQ(Runner::replay_line("./prog"),
            "replay with: STM_BLOCK_SIZE=7 STM_SHARD=1/3 ./prog --seed 9\n");
  Runner::set_host_replays(true);
  EXPECT_EQ(Runner::replay_line("./prog"), "");
}

TEST(ReplayLine, ShellWords) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"--gtest_filter=A.B", "--gtest_filter=A.B"},
      {"a b", "'a b'"},
      {"*", "'*'"},
      {"$x`y`", "'$x`y`'"},
      {"'", "''\\'''"},
      {"\n", "'\n'"},
  };
  for (const auto& [text, word] : rows) EXPECT_EQ(Runner::shell_word(text), word) << text;
}

}  // namespace
