/*
 * Builds the shell commands that `passes` appends to a failure. The program path and test filter
 * are looked up by the last two functions, then passed to the two line builders.
 */
#include "replay.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "qcheck/seed.h"

namespace Gtest_integration {

std::string replay_line(const settings& s, std::int64_t long_factor, const std::string& program,
                        const std::string& filter) {
  // The seed is written even when it was drawn, since a rerun would otherwise draw another. Seed 7
  // in long mode with factor 10 gives "STM_GTEST_SEED=7 STM_GTEST_LONG=1 QCHECK_LONG_FACTOR=10 ".
  std::string line = "STM_GTEST_SEED=" + std::to_string(s.seed) + " ";
  if (s.long_mode) {
    line += "STM_GTEST_LONG=1 QCHECK_LONG_FACTOR=" + std::to_string(long_factor) + " ";
  }
  return line + s.campaign.replay_words() + QCheck_base_runner::shell_program(program) + " " +
         QCheck_base_runner::shell_word("--gtest_filter=" + filter);
}

std::string token_line(const QCheck::Replay::token& token, const std::string& program,
                       const std::string& filter) {
  return "replay the shrunk failure with: STM_REPLAY=" + QCheck::Replay::encode(token) + " " +
         QCheck_base_runner::shell_program(program) + " " +
         QCheck_base_runner::shell_word("--gtest_filter=" + filter);
}

std::string this_program() {
  std::error_code failed;
  // The `error_code` overload reports an unreadable link through `failed` instead of throwing.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", failed);
  return failed ? std::string(program_invocation_name) : exe.string();
}

std::string current_test_filter() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // GoogleTest has no current test here, so the filter matches every test.
  if (info == nullptr) return "*";
  return std::string(info->test_suite_name()) + "." + info->name();
}

}  // namespace Gtest_integration
