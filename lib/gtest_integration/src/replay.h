// The command line that reruns one GoogleTest test as it ran.
#pragma once

#include <cstdint>
#include <string>

#include "gtest_integration/settings.h"
#include "qcheck/replay_token.h"

namespace Gtest_integration {

/// "STM_GTEST_SEED=<seed> [STM_GTEST_LONG=1 QCHECK_LONG_FACTOR=<f>]
/// [STM_BLOCK_SIZE=<b>] [STM_WORKERS=<n>] <program> --gtest_filter=<filter>":
/// the long factor (the one the test was made with) matters only in long
/// mode, the campaign variables only when they were set. The program and the filter are
/// quoted for a POSIX shell (`QCheck_base_runner::shell_program`, `shell_word`).
std::string replay_line(const settings& s, std::int64_t long_factor, const std::string& program,
                        const std::string& filter);

/// "replay the shrunk failure with: STM_REPLAY=<token> <program>
/// --gtest_filter=<filter>", quoted as `replay_line` quotes.
std::string token_line(const QCheck::Replay::token& token, const std::string& program,
                       const std::string& filter);

/// The file of the running program (/proc/self/exe), or its argv[0] when
/// that link cannot be read.
std::string this_program();

/// "<suite>.<name>" of the running GoogleTest test, or "*" outside one.
std::string current_test_filter();

}  // namespace Gtest_integration
