// The console runner: parses the command line, runs a list of tests, prints
// the seed, progress, failures and a summary on standard output, and ends
// the process with status 0 (all passed), 1 (a test failed or errored, or a
// bad command line) or 2 (a fatal error).
//
// A program's main wraps its start-up in `run_main`:
//
//   int main(int argc, char** argv) {
//     return QCheck_base_runner::run_main([&] {
//       QCheck_base_runner::initialise();
//       std::vector<QCheck::Test::t> tests = {make_my_test()};
//       QCheck_base_runner::run_tests_main(std::move(tests), argc, argv);
//     });
//   }
//
// Conventions of this runner, and why:
// - The error section's backtrace text is empty unless "-bt" was given;
//   with "-bt" it lists the frames of the throw site, innermost first.
//   C++ keeps no record of where an exception was thrown, so the frames
//   are captured at every throw while recording is on, a cost paid only
//   when asked for. The capture is the throw hook ("qcheck/throw_hook.h",
//   library stm::qcheck_backtrace), which the runner does not link by
//   itself: a program that wants frames links it and calls
//   `QCheck::Throw_hook::install()` first thing in main. Without it "-bt"
//   is still accepted and the backtrace text stays empty.
// - A counter-example without a printer reads "<no printer provided>", so
//   that the failure section still says why no input is shown.
// - Output that cannot be written (a full disk, a closed descriptor, a pipe
//   without reader) is reported on standard error as "Error writing
//   standard output: <reason>". A status of 0 then becomes 2: whoever reads
//   the status never saw the result it vouches for. A status of 1 stays.
//   A shrink log that cannot be written is reported once and the run goes
//   on, since the log is a debugging aid beside the result.
// - A standard descriptor (0, 1 or 2) closed at start-up is opened on
//   /dev/null, so that no file the runner opens (the shrink log) takes its
//   number and receives the console output; a closed standard output counts
//   as lost output.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "qcheck/seed.h"
#include "qcheck/settings.h"
#include "qcheck/test.h"
#include "values/function_ref.h"

namespace QCheck_base_runner {

/// The runner's start-up: reads QCHECK_STATS (`QCheck::Settings::statistics`),
/// QCHECK_REGRESSION_TESTS (`QCheck::Settings::regression_tests`), the
/// campaign variables (`QCheck::Settings::campaign_environment`) and
/// QCHECK_MSG_INTERVAL (throws
/// Invalid_argument("QCHECK_MSG_INTERVAL must be a float") or
/// Invalid_argument("QCHECK_MSG_INTERVAL must be >= 0 but value is -1.")) and
/// sets the seed cell to -1 (not given). Call first, inside `run_main`.
void initialise();

/// Opens closed standard descriptors on /dev/null, then runs `body`; an
/// exception escaping it prints "Fatal error: exception <text>"
/// and a newline on standard error and exits with status 2. Returns 0 when
/// `body` returns. `body` is only referenced: a lambda builds no
/// `std::function`.
int run_main(Values::function_ref<void()> body);

/// Parses `argv` (the options of the runner; other arguments are ignored),
/// runs `tests` with the default `run_options` (a token replay line after
/// each failure), prints, and exits the process with the runner's status.
[[noreturn]] void run_tests_main(std::vector<QCheck::Test::t> tests, int argc, char** argv);
/// The same for a braced list of tests (copied into the list in the
/// library, so that a caller's file does not compile the vector's copies).
[[noreturn]] void run_tests_main(std::initializer_list<QCheck::Test::t> tests, int argc,
                                 char** argv);

/// What a user program adds to the runner's command line through the API
/// (`run_tests_main` with options); the environment can override each.
struct run_options {
  /// After each failure, a line that replays it alone by its token (see
  /// docs/replay.md); STM_REPLAY_TOKENS=0 or 1 overrides.
  bool replay_tokens = true;
  /// Runs only the tests this names (`QCheck::Test::select`); "" for all.
  /// STM_TEST overrides when set.
  std::string select;
  /// The failure database's directory; "" for none. STM_FAILURE_DB
  /// overrides when set.
  std::string failure_db;
};

/// As `run_tests_main` above, with the options of a user program.
[[noreturn]] void run_tests_main(std::vector<QCheck::Test::t> tests, int argc, char** argv,
                                 const run_options& options);

/// The settings of one run: the command line's, and the environment's as
/// read at start-up.
struct cli_args {
  bool verbose = false;
  bool long_mode = false;
  bool colors = true;
  bool backtraces = false;
  std::int64_t seed = -1;                       ///< -1: draw one from the system
  std::string debug_shrink_file;                ///< "" for no shrink log
  std::shared_ptr<std::FILE> debug_shrink_out;  ///< that file, opened while parsing
  std::vector<std::string> debug_shrink_list;   ///< newest first; empty for all tests
  double message_interval = 0.1;  ///< seconds between progress lines (QCHECK_MSG_INTERVAL)
  bool statistics = false;        ///< print each test's statistics (QCHECK_STATS=1)
  /// Campaign settings applied to every test (STM_WORKERS, STM_BLOCK_SIZE,
  /// STM_SHARD): a test then runs as a campaign ("qcheck/campaign.h").
  QCheck::Settings::campaign_overrides campaign;
  /// Print after each failure the regression test its arbitrary writes, if
  /// any (QCHECK_REGRESSION_TESTS=1); off by default.
  bool regression_tests = false;
  // Kept failures and selection (docs/replay.md); all off unless a user
  // program or the environment asks.
  bool replay_tokens = false;        ///< a token replay line after each failure
  std::string replay;                ///< a replay token to run first (STM_REPLAY); "" for none
  std::string select;                ///< the tests to run (STM_TEST); "" for all
  std::string failure_db;            ///< the failure database (STM_FAILURE_DB); "" for none
  std::vector<std::string> command;  ///< the program's command line, for the replay line
};

/// Runs `tests` with `args` (the environment's settings included) from the seed `args.seed` (or one
/// drawn from the system when it is -1), printing to standard output (the shrink log to
/// `args.debug_shrink_out` when set); returns 0 when no test failed or
/// errored, else 1 (2 when the output of a passing run was lost).
int run_tests(const std::vector<QCheck::Test::t>& tests, const cli_args& args);

/// The outcome sections of the result `r` of the test `name`, exactly as the
/// console prints them without colours: a failure section per counter-example
/// (with its messages section), an error section, or the warning sections of
/// a passed test; "" for a passed test without warnings.
std::string outcome_text(const std::string& name, const QCheck::Test::result& r);

/// The regression test sections of the result `r` of the test `name`, as
/// the console prints them without colours when asked to: for each
/// counter-example whose arbitrary wrote a regression test (see
/// `QCheck::arbitrary_extras::regression_test`), a section headed
/// "+++ Regression test +++..." with the source; "" when there is none.
std::string regression_text(const std::string& name, const QCheck::Test::result& r);

/// The minimum number of seconds between two progress lines, as `initialise`
/// read it from QCHECK_MSG_INTERVAL (0.1 before).
double message_interval() noexcept;

}  // namespace QCheck_base_runner
