// The process-wide seed cell of the runner. It lives with the core so that
// code reporting how to repeat a run (a replay line) can read it without
// the console runner; the runner sets it from "--seed".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace QCheck_base_runner {

/// The seed given to the runner: -1 until a seed is given.
std::int64_t seed() noexcept;
/// Sets the seed cell (-1 for not given).
void set_seed(std::int64_t s) noexcept;
/// A seed drawn from the system's randomness, 0 .. 2^29 - 1: what a run that
/// was given no seed starts from.
std::int64_t draw_seed();

/// True while a host other than the console runner (the GoogleTest
/// integration) checks a test and ends its failure with a replay line of
/// its own: a message then leaves out the console runner's "--seed" line,
/// which would not replay under that host. False until set.
bool host_replays() noexcept;
void set_host_replays(bool on) noexcept;

/// `text` as one word of a POSIX shell: bare when it holds only characters
/// the shell takes literally (letters, digits, _ - + = . / : , @ %), else in
/// single quotes ('\'' for a quote inside).
std::string shell_word(std::string_view text);
/// A program path as the command word of a shell line: as `shell_word`, but
/// quoted when it holds '=' too (bare, "a=b" would be an assignment).
std::string shell_program(std::string_view path);

/// Environment assignments a replay needs besides the seed (the console
/// runner's campaign variables, "STM_BLOCK_SIZE=7 STM_SHARD=1/3 "), each
/// followed by a space; empty until set. Set once at start-up, before any
/// test runs: workers read it.
const std::string& replay_environment() noexcept;
void set_replay_environment(std::string words);

/// The replay line of a failure message, ending with a newline: "replay
/// with: " + `replay_environment()` + `program` as a shell word + " --seed "
/// + the given seed, any
/// value but -1 (which stands for none given, as the runner reads it);
/// without one, " --seed N, where N is the random seed printed at the start
/// of the run". Empty while `host_replays()`.
std::string replay_line(std::string_view program);

}  // namespace QCheck_base_runner
