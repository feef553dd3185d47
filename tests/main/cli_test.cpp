// The test program as a user runs it: command line, environment, console
// output and exit statuses; and the failure path of the runner, shown with
// the variant of the program whose generator reaches a valid Check_path.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/process.h"

namespace {

using Support::outcome;
using Support::run_program;

const std::string esc = "\x1b";
// The program prints this rule of 80 signs just before its closing verdict.
const std::string separator = std::string(80, '=') + "\n";

// The program's path goes in front of the options, as the first element of the argument list. The
// bare names in `env` likewise precede a test's own settings, so a later QCHECK_LONG_FACTOR=2
// still takes effect.
outcome run_main(std::vector<std::string> args, std::vector<std::string> env = {}) {
  args.insert(args.begin(), MAIN_PROGRAM);
  // Variables of the caller's environment do not leak into the runs.
  env.insert(env.begin(), {"QCHECK_MSG_INTERVAL", "QCHECK_LONG_FACTOR", "PLXUTILS_TRUNCATE"});
  return run_program(args, env);
}

bool ends_with(const std::string& s, const std::string& tail) {
  // The length is compared first because the unsigned subtraction would wrap around for a text
  // shorter than the tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(MainProgram, DefaultRunSucceeds) {
  const outcome o = run_main({});
  EXPECT_EQ(o.exit_status, 0) << o.out << o.err;
  // The escape sequence erases the terminal line and the carriage return goes back to its start.
  // The seed is drawn here, so the pattern accepts any digits.
  EXPECT_TRUE(std::regex_search(o.out, std::regex("^\x1b\\[2K\rrandom seed: [0-9]+\n")));
  EXPECT_TRUE(ends_with(o.out, separator + esc + "[32;1msuccess" + esc + "[0m (ran 1 tests)\n"))
      << o.out;
  EXPECT_EQ(o.err, "");
}

TEST(MainProgram, AGivenSeedRepeatsTheRun) {
  // The two runs use the long and the short spelling of the same options, so the comparison also
  // covers the option names.
  const outcome a = run_main({"--seed", "42", "-v", "--no-colors"});
  const outcome b = run_main({"-s", "42", "--verbose", "--no-colors"});
  EXPECT_EQ(a.exit_status, 0);
  // rfind with position 0 can match only at the start, so this tests for a prefix without
  // searching the whole output.
  EXPECT_EQ(a.out.rfind("random seed: 42\n", 0), 0u) << a.out;
  // The counters of the last progress line (generated, errors, failures,
  // passes) are the same in both runs: the same cases were generated.
  const std::regex end_line("\\[✓\\] +([0-9]+) +0 +0 +([0-9]+) / 1000 +[0-9.]+s Path STM tests\n");
  std::smatch ma, mb;
  ASSERT_TRUE(std::regex_search(a.out, ma, end_line)) << a.out;
  ASSERT_TRUE(std::regex_search(b.out, mb, end_line)) << b.out;
  EXPECT_EQ(ma[1], mb[1]);
  EXPECT_EQ(ma[2], mb[2]);
  // Without progress lines nothing depends on time: the outputs are equal.
  const outcome c = run_main({"--seed", "42"});
  const outcome d = run_main({"--seed", "42"});
  EXPECT_EQ(c.out, d.out);
  EXPECT_EQ(c.out.rfind(esc + "[2K\rrandom seed: 42\n", 0), 0u);
  // A given -1 counts as not given: a seed is drawn.
  const outcome drawn = run_main({"--seed", "-1", "--no-colors"});
  EXPECT_TRUE(std::regex_search(drawn.out, std::regex("^random seed: [0-9]+\n")));
  EXPECT_EQ(drawn.out.find("random seed: -1"), std::string::npos);
}

TEST(MainProgram, VerboseOutput) {
  const outcome o = run_main({"-v", "--seed", "7"});
  EXPECT_EQ(o.exit_status, 0);
  EXPECT_NE(o.out.find("random seed: 7\ngenerated error fail pass / total     time test name\n"),
            std::string::npos)
      << o.out;
  // The progress line is expected with all its counters at zero, that is, in the state before the
  // first case.
  EXPECT_NE(o.out.find(esc + "[2K\r[ ]    0    0    0    0 / 1000     0.0s Path STM tests"),
            std::string::npos)
      << o.out;
  // More cases can be generated than the total asks for: 1200 here against 1000. The passes and
  // the time are left open.
  EXPECT_TRUE(std::regex_search(
      o.out, std::regex("\x1b\\[2K\r\\[\x1b\\[32;1m✓\x1b\\[0m\\] 1200    0    0 +[0-9]+ / 1000 +"
                        "[0-9]+\\.[0-9]s Path STM tests\n")))
      << o.out;
}

TEST(MainProgram, NoColorsRemovesEveryEscape) {
  for (const char* flag : {"--no-colors"}) {
    const outcome plain = run_main({flag, "-v", "--seed", "3"});
    EXPECT_EQ(plain.out.find(esc), std::string::npos) << plain.out;
    EXPECT_TRUE(ends_with(plain.out, separator + "success (ran 1 tests)\n"));
  }
  const outcome colored = run_main({"--colors", "--seed", "3"});
  // This confirms that escapes do appear when colours are asked for, so their absence above is the
  // work of the flag.
  EXPECT_NE(colored.out.find(esc), std::string::npos);
}

TEST(MainProgram, LongModeWithoutAFactorRunsTheSameCases) {
  const outcome normal = run_main({"-v", "--no-colors", "--seed", "5"});
  const outcome long_mode = run_main({"-v", "--no-colors", "--seed", "5", "--long"});
  EXPECT_EQ(long_mode.exit_status, 0);
  // The group runs from the generated count to the total and ends before the time, so that two
  // runs can be compared as text.
  const std::regex counters("\\[✓\\] ([0-9 ]+/ [0-9]+)");
  std::smatch a, b;
  ASSERT_TRUE(std::regex_search(normal.out, a, counters));
  ASSERT_TRUE(std::regex_search(long_mode.out, b, counters));
  EXPECT_EQ(a[1], b[1]);
  // With a factor of 2 the expected total doubles.
  const outcome doubled =
      run_main({"-v", "--no-colors", "--seed", "5", "--long"}, {"QCHECK_LONG_FACTOR=2"});
  EXPECT_NE(doubled.out.find(" / 2000 "), std::string::npos) << doubled.out;
}

TEST(MainProgram, CommandLineErrorsAndHelp) {
  for (const char* help : {"-help", "--help"}) {
    const outcome o = run_main({help});
    EXPECT_EQ(o.exit_status, 0) << help;
    // The usage text has to come first, so no seed line may be printed before it.
    EXPECT_EQ(o.out.rfind("run QCheck test suite\n", 0), 0u) << o.out;
    EXPECT_NE(o.out.find("  --seed              set random seed (to repeat tests)\n"),
              std::string::npos)
        << o.out;
  }
  struct row {
    std::vector<std::string> args;
    std::string message;
  };
  // The message quotes the option as it was typed, "-s" and not "--seed". The last row ends the
  // command line where a value is due.
  const row rows[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"-s", "abc"}, "wrong argument 'abc'; option '-s' expects an integer"},
      {{"--seed"}, "option '--seed' needs an argument"},
  };
  for (const row& r : rows) {
    const outcome o = run_main(r.args);
    EXPECT_EQ(o.exit_status, 1) << r.message;
    EXPECT_NE(o.out.find(r.message), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("run QCheck test suite"), std::string::npos) << o.out;
    // No seed line means that the error stops the program before the suite starts.
    EXPECT_EQ(o.out.find("random seed:"), std::string::npos) << o.out;
  }
  // Arguments that are not options are ignored.
  EXPECT_EQ(run_main({"extra", "--seed", "1"}).exit_status, 0);
}

TEST(MainProgram, BadEnvironmentIsAFatalStartupError) {
  struct row {
    std::string env;
    std::string err;
  };
  // A number below zero is echoed with a trailing point, as in "-1.". The values nan and -0x10 are
  // both refused as not being floats, so the second does not get the range message although it is
  // negative.
  const row rows[] = {
      {"QCHECK_MSG_INTERVAL=abc",
       "Fatal error: exception Invalid_argument(\"QCHECK_MSG_INTERVAL must be a float\")\n"},
      {"QCHECK_MSG_INTERVAL=-1",
       "Fatal error: exception Invalid_argument(\"QCHECK_MSG_INTERVAL must be >= 0 but value is "
       "-1.\")\n"},
      {"QCHECK_MSG_INTERVAL=nan",
       "Fatal error: exception Invalid_argument(\"QCHECK_MSG_INTERVAL must be a float\")\n"},
      {"QCHECK_MSG_INTERVAL=-0x10",
       "Fatal error: exception Invalid_argument(\"QCHECK_MSG_INTERVAL must be a float\")\n"},
      {"QCHECK_LONG_FACTOR=x", "Fatal error: exception Failure(\"int_of_string\")\n"},
  };
  for (const row& r : rows) {
    // No option is passed, so the bad QCHECK_LONG_FACTOR is fatal even without --long, unlike in
    // the GoogleTest integration, which ignores it outside long mode.
    const outcome o = run_main({}, {r.env});
    // Status 2 sets a startup error apart from status 1, which failing tests and command-line
    // errors give.
    EXPECT_EQ(o.exit_status, 2) << r.env;
    EXPECT_EQ(o.err, r.err) << r.env;
    EXPECT_EQ(o.out, "") << r.env;
  }
}

// Output that cannot be written is reported, and a passing run no longer
// claims success; a failed run keeps its status.
TEST(MainProgram, LostOutputIsReported) {
  const std::string full = "Error writing standard output: No space left on device\n";
  struct row {
    std::string program;
    int status;
  };
  // The passing program changes its status to 2 when its output is lost; the failing one keeps its
  // 1.
  for (const row& r : {row{MAIN_PROGRAM, 2}, row{NARROW_PROGRAM, 1}}) {
    // Every write to /dev/full fails for lack of space. The argument after the script becomes $0,
    // which spares quoting the path, and exec replaces the shell, so the status and the error text
    // are the program's own.
    const outcome o = run_program({"/bin/sh", "-c", "exec \"$0\" --seed 1 >/dev/full", r.program});
    EXPECT_EQ(o.err, full) << r.program;
    EXPECT_EQ(o.exit_status, r.status) << r.program;
  }
}

// The failure path: the shrunk sequence is the two commands that create a
// vertex and check a path from it, reported with the full violation message.
TEST(NarrowProgram, FindsShrinksAndReportsTheViolation) {
  // The digits and the number of shrink steps may differ between seeds, but each seed has to
  // shrink to the same two-command shape.
  for (const char* seed : {"1", "2", "3", "42"}) {
    const outcome o = run_program({NARROW_PROGRAM, "--seed", seed, "--no-colors"});
    EXPECT_EQ(o.exit_status, 1) << o.out;
    // Group 1 is the whole first command, 2 the vertex of add_vertex, 3 and 4 the ends of
    // add_edge, 5 and 6 the arguments of check_path, and 7 the message. `[^]*` also matches
    // newlines, which a dot would not.
    const std::regex shape(
        "^random seed: [0-9]+\n"
        "\n--- Failure -{68}\n\n"
        "Test Path STM tests failed \\([0-9]+ shrink steps\\):\n\n"
        "   (add_vertex ([0-9]) sut|add_edge ([0-9]) ([0-9]) sut)\n"
        "   protect \\(fun \\(\\) -> check_path ([0-9]) ([0-9]) sut\\)\n"
        "\n\n"
        "\\+\\+\\+ Messages \\+{68}\n\n"
        "Messages for test Path STM tests:\n\n"
        "([^]*)\n"
        "={80}\n"
        "failure \\(1 tests failed, 0 tests errored, ran 1 tests\\)\n$");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(o.out, m, shape)) << o.out;
    const std::string from = m[5];
    // Groups of the alternative that was not taken compare as empty strings and can never equal
    // the single digit in `from`, so one condition serves both commands.
    EXPECT_TRUE(m[2] == from || m[3] == from || m[4] == from)
        << "the check starts at the vertex just created: " << m[1];
    const std::string first_line = m[1];
    const std::string check =
        "protect (fun () -> check_path " + m[5].str() + " " + m[6].str() + " sut)";
    // The expected message is rebuilt from the two commands just captured and compared whole, so
    // it must fit whichever counter-example the seed led to.
    EXPECT_EQ(m[7].str(), Support::path_violation_message({first_line}, check));
  }
}

TEST(NarrowProgram, ColoredSectionsAndShrinkLog) {
  // mkstemp writes the chosen name over the six X characters, so this has to be a writable array
  // and not a pointer to a literal.
  char path[] = "/tmp/shrink-log-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // Only the path is handed to the child, which opens the file itself; the descriptor served just
  // to create it.
  close(fd);
  const outcome o = run_program({NARROW_PROGRAM, "--seed", "1", "--debug-shrink", path});
  EXPECT_EQ(o.exit_status, 1);
  // The colour codes enclose the title alone; the 68 dashes follow after the reset.
  EXPECT_NE(o.out.find("\n--- " + esc + "[31;1mFailure" + esc + "[0m " + std::string(68, '-')),
            std::string::npos);
  EXPECT_NE(o.out.find("\n+++ " + esc + "[34;1mMessages" + esc + "[0m " + std::string(68, '+')),
            std::string::npos);
  EXPECT_TRUE(ends_with(
      o.out, esc + "[31;1mfailure" + esc + "[0m (1 tests failed, 0 tests errored, ran 1 tests)\n"));
  FILE* log = std::fopen(path, "r");
  ASSERT_NE(log, nullptr);
  std::string text;
  char buf[4096];
  // The buffer is not terminated by a null character, so exactly `n` bytes are appended; a count
  // of 0 ends the loop.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, log)) > 0;) text.append(buf, n);
  std::fclose(log);
  // The file is removed before its text is checked, so a mismatch below does not leave it behind.
  std::remove(path);
  EXPECT_NE(text.find("Test Path STM tests successfully shrunk counter example (step 1) to:\n\n"),
            std::string::npos)
      << text;
}

}  // namespace
