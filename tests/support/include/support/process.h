// Test helpers that run a program as a child process, or a piece of code in
// a forked child, and collect what it printed and how it ended.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Support {

/// What a child process printed and how it ended.
struct outcome {
  std::string out;       ///< everything written to standard output
  std::string err;       ///< everything written to standard error
  int exit_status = -1;  ///< the exit status, or -1 when killed by a signal
  int signal = 0;        ///< the signal that ended it, or 0
};

/// Runs `argv[0]` with the arguments of `argv`. `env` entries "NAME=value" are
/// added to (or replace entries of) the current environment; an entry "NAME"
/// without "=" removes that variable. Standard input is empty.
outcome run_program(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

/// Runs `body` in a forked child with standard output and standard error
/// captured; the child exits with the status `body` returns (1 if it throws).
outcome run_in_child(const std::function<int()>& body);

/// Replaces every run of decimal digits following "time " or a seconds
/// figure with a fixed text, so that outputs of two runs compare equal.
std::string mask_times(std::string text);

}  // namespace Support
