// The runner's kept-failure settings from the environment, the choice of the
// tests a run takes, and the replay line that names a failure's token.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "qcheck/replay_token.h"
#include "qcheck/runner.h"

namespace QCheck_base_runner::Replay_env {

/// Applies STM_REPLAY_TOKENS ("0" or "1"; else throws
/// Invalid_argument("STM_REPLAY_TOKENS must be 0 or 1")), STM_TEST,
/// STM_REPLAY and STM_FAILURE_DB, each when set, to `args`.
void read(cli_args& args);

/// The tests a run takes, and the notes to print before they run.
struct plan {
  std::vector<std::size_t> tests;
  std::optional<QCheck::Replay::token> token;
  std::vector<std::string> notes;
};
/// `args.select` picks the tests (throws Invalid_argument naming it when it
/// picks none); else a valid `args.replay` picks the test it names; else
/// all. A token that is not valid, or names no test, is noted and ignored.
plan make_plan(const std::vector<QCheck::Test::t>& tests, const cli_args& args);

/// "replay the shrunk failure with: STM_TEST=<name> STM_REPLAY=<token>
/// <command>", with a newline; the words quoted for a POSIX shell and the
/// command `args.command` (or the program's name when it is empty).
std::string token_line(const std::string& name, const QCheck::Replay::token& token,
                       const cli_args& args);

}  // namespace QCheck_base_runner::Replay_env
