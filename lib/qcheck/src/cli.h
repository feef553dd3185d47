// The runner's command line: the option table, its usage text and the parser.
#pragma once

#include <string>
#include <variant>

#include "qcheck/runner.h"

namespace QCheck_base_runner::Cli {

/// The usage text: "run QCheck test suite", then one line per option (the
/// table's order, then -help and --help) with the descriptions aligned.
std::string usage();

/// A request for the usage ("-help" or "--help").
struct help {
  std::string text;
};
/// A malformed command line: the parser's message followed by the usage.
struct bad {
  std::string text;
};

/// Parses argv[1..argc-1]; arguments that are not options are ignored.
/// "--debug-shrink FILE" creates or truncates FILE at once and throws
/// Sys_error("FILE: reason") when it cannot. The first help request or
/// fault ends the parse.
std::variant<cli_args, help, bad> parse(int argc, char** argv);

}  // namespace QCheck_base_runner::Cli
