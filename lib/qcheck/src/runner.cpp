/*
 * Takes a list of tests from the command line to the exit status of the process. initialise reads
 * the environment into the variables below, which run_tests_main later copies into cli_args, so it
 * has to come first for those settings to count. run_tests_main then merges options, environment
 * and seed, calls run_tests and exits. run_tests makes two passes: it runs the tests with a live
 * display, then prints their reports and the summary.
 */
#include "qcheck/runner.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "cli.h"
#include "console.h"
#include "qcheck/backtrace.h"
#include "qcheck/kept_failures.h"
#include "qcheck/settings.h"
#include "qcheck/statistics.h"
#include "replay_env.h"
#include "sink.h"
#include "std_streams.h"

namespace QCheck_base_runner {
namespace {

// QCHECK_MSG_INTERVAL as the start-up read it; each run gets it with its
// other settings (cli_args::message_interval).
double interval_seconds = 0.1;
// QCHECK_STATS as the start-up read it.
bool statistics_wanted = false;
// The campaign variables as the start-up read them.
QCheck::Settings::campaign_overrides campaign_wanted;
// QCHECK_REGRESSION_TESTS as the start-up read it.
bool regression_tests_wanted = false;

// Standard output as the runner writes it; a standard output that was
// closed at start-up counts as lost from the first write.
sink standard_output() {
  sink out(stdout, "standard output");
  if (Std_streams::stdout_was_closed()) out.lose(EBADF);
  return out;
}

// The status once the output is complete: lost output is reported on
// standard error, and a run that would have passed then ends with 2 (the
// reader never saw its result); a failing status stays as it is.
int with_output_checked(sink& out, int status) {
  // The flush comes before the test of the error, because a write may fail only when buffered text
  // is pushed out.
  out.flush();
  if (out.error() == 0) return status;
  out.report();
  return status == 0 ? 2 : status;
}

[[noreturn]] void exit_with(int status) {
  std::fflush(stdout);
  std::exit(status);
}

// Must be called from a catch handler, since it reports the exception in flight. Standard output
// is flushed first, so earlier test output precedes the error.
[[noreturn]] void fatal_current_exception() {
  const std::string text = Exn::to_string(Exn::value::current());
  std::fflush(stdout);
  std::fprintf(stderr, "Fatal error: exception %s\n", text.c_str());
  std::fflush(stderr);
  std::exit(2);
}

int digits(std::int64_t n) {
  return static_cast<int>(std::to_string(n).size());
}

// With a shrink log open, an empty list of names means that all tests are logged.
bool logs_shrinking(const cli_args& args, const std::string& name) {
  if (!args.debug_shrink_out) return false;
  const auto& names = args.debug_shrink_list;
  return names.empty() || std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

void initialise() {
  interval_seconds = QCheck::Settings::message_interval();
  statistics_wanted = QCheck::Settings::statistics();
  campaign_wanted = QCheck::Settings::campaign_environment();
  // The campaign words go into the replay line too, so that a repeated run has the same shard and
  // block size.
  set_replay_environment(campaign_wanted.replay_words());
  regression_tests_wanted = QCheck::Settings::regression_tests();
  // -1 stands for no seed chosen; run_tests draws one when it still finds it.
  set_seed(-1);
}

double message_interval() noexcept {
  return interval_seconds;
}

std::string outcome_text(const std::string& name, const QCheck::Test::result& r) {
  return Console::sections_text(false, name, r);
}

std::string regression_text(const std::string& name, const QCheck::Test::result& r) {
  return Console::regression_text(false, name, r);
}

// Returns 0 when `body` returns; an exception ends the process with status 2 instead.
int run_main(Values::function_ref<void()> body) {
  Std_streams::ensure_open();
  try {
    body();
  } catch (...) {
    fatal_current_exception();
  }
  return 0;
}

int run_tests(const std::vector<QCheck::Test::t>& all_tests, const cli_args& args) {
  // Planned before anything is written: a selector that matches nothing throws here, ahead of the
  // seed line.
  const Replay_env::plan plan = Replay_env::make_plan(all_tests, args);
  sink out = standard_output();
  sink shrink_log(args.debug_shrink_out.get(), "the shrink log " + args.debug_shrink_file, true);
  std::int64_t seed = args.seed;
  // The drawn seed is printed but not stored with set_seed, so replay_line still sees -1 and
  // refers the user to the printed seed.
  if (seed == -1) seed = draw_seed();
  Console::seed_line(out, args.colors, seed);
  for (const std::string& note : plan.notes) out.put("note: " + note + "\n");
  const QCheck::Random_state start = QCheck::Random_state::make(seed);
  QCheck::Backtrace::set_recording(args.backtraces);

  // These point into `all_tests`, which must stay unchanged until the reports are done.
  std::vector<const QCheck::Test::t*> tests;
  for (const std::size_t i : plan.tests) tests.push_back(&all_tests[i]);
  // The column is as wide as the longest count but at least 4: a count of 100000 makes it 6.
  int w = 4;
  for (const QCheck::Test::t* test : tests) {
    w = std::max(w, digits(test->expected_count(args.long_mode)));
  }
  if (args.verbose) Console::header(out, w);

  std::vector<QCheck::Test::kept_result> results;
  results.reserve(tests.size());
  for (const QCheck::Test::t* given : tests) {
    // The overrides go into a copy, so the caller's test keeps its own campaign.
    const QCheck::Test::t with_campaign =
        given->with_campaign(args.campaign.applied_to(given->campaign()));
    const QCheck::Test::t* test = &with_campaign;
    // Each test gets a fresh copy of the same starting state. What it draws therefore doesn't
    // depend on the tests before it, and a test selected alone starts as it would in the full run.
    QCheck::Random_state st = start;
    const bool logging = logs_shrinking(args, test->name());
    const std::int64_t count = test->expected_count(args.long_mode);
    // For a sharded campaign the display expects just this shard's share of the cases.
    Console::test_display display(
        out, args.colors, w, args.message_interval, args.verbose, logging ? &shrink_log : nullptr,
        test->name(),
        test->campaign() ? QCheck::Test::shard_cases(count, *test->campaign()) : count);
    display.start();
    const bool listens = args.verbose || logging;
    QCheck::Test::keep_settings keep;
    // A token describes a path through one test's input, so tests whose name does not hash to it
    // run without it.
    if (plan.token && plan.token->test == QCheck::Replay::hash(test->name()))
      keep.token = plan.token;
    keep.failure_db = args.failure_db;
    results.push_back(QCheck::Test::check_kept(
        *test, st, args.long_mode, listens ? &display : nullptr, args.statistics, keep));
    display.finish(results.back().r);
    for (const std::string& note : results.back().notes) out.put("note: " + note + "\n");
    if (args.verbose) {
      for (const std::string& fixed : results.back().fixed) out.put("fixed: " + fixed + "\n");
    }
    out.flush();
  }

  std::int64_t warnings = 0, failed = 0, errored = 0;
  // results[i] belongs to tests[i], as the first pass appended one result per test in order.
  for (std::size_t i = 0; i < tests.size(); ++i) {
    const QCheck::Test::kept_result& k = results[i];
    const QCheck::Test::result& r = k.r;
    Console::sections(out, args.colors, tests[i]->name(), r);
    if (args.regression_tests) out.put(Console::regression_text(args.colors, tests[i]->name(), r));
    if (args.replay_tokens && k.token) {
      out.put("\n" + Replay_env::token_line(tests[i]->name(), *k.token, args));
    }
    if (args.statistics) out.put(statistics_text(tests[i]->name(), r));
    warnings += static_cast<std::int64_t>(r.warnings.size());
    failed += r.outcome == QCheck::Test::state::failed;
    errored += r.outcome == QCheck::Test::state::errored;
  }
  Console::summary(out, args.colors, warnings, failed, errored,
                   static_cast<std::int64_t>(tests.size()));
  // Warnings are counted in the summary but don't change the status.
  return with_output_checked(out, failed == 0 && errored == 0 ? 0 : 1);
}

void run_tests_main(std::initializer_list<QCheck::Test::t> tests, int argc, char** argv) {
  run_tests_main(std::vector<QCheck::Test::t>(tests), argc, argv);
}

void run_tests_main(std::vector<QCheck::Test::t> tests, int argc, char** argv) {
  run_tests_main(std::move(tests), argc, argv, run_options{});
}

// Does not return: each way through it ends in exit_with or fatal_current_exception.
void run_tests_main(std::vector<QCheck::Test::t> tests, int argc, char** argv,
                    const run_options& options) {
  Std_streams::ensure_open();
  cli_args args;
  try {
    auto parsed = Cli::parse(argc, argv);
    const auto* h = std::get_if<Cli::help>(&parsed);
    const auto* b = std::get_if<Cli::bad>(&parsed);
    // Help and a bad command line both go to standard output; the status, 0 or 1, tells them
    // apart.
    if (h != nullptr || b != nullptr) {
      sink out = standard_output();
      out.put((h != nullptr ? h->text : b->text) + "\n");
      exit_with(with_output_checked(out, h != nullptr ? 0 : 1));
    }
    args = std::get<cli_args>(std::move(parsed));
    // The program's options are set before Replay_env::read, so a variable that is set wins over
    // them.
    args.replay_tokens = options.replay_tokens;
    args.select = options.select;
    args.failure_db = options.failure_db;
    for (int i = 0; i < argc; ++i) args.command.emplace_back(argv[i] != nullptr ? argv[i] : "");
    Replay_env::read(args);
  } catch (...) {
    fatal_current_exception();
  }
  // A seed from the command line replaces the stored one; without it, a seed the program set
  // earlier stays in force. Either way seed() and `args.seed` agree afterwards.
  if (args.seed != -1) set_seed(args.seed);
  args.seed = seed();
  args.message_interval = interval_seconds;
  args.statistics = statistics_wanted;
  args.campaign = campaign_wanted;
  args.regression_tests = regression_tests_wanted;
  int status = 1;
  try {
    status = run_tests(tests, args);
  } catch (...) {
    fatal_current_exception();
  }
  exit_with(status);
}

}  // namespace QCheck_base_runner
