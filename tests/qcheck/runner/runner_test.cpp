// The console runner driven as a separate process over a small suite of our
// own (demo.cpp): output sections, verbose progress, seeds, command-line
// faults, environment faults and the shrink log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Runs the demo with `args`; `env` adds to a clean runner environment.
Support::outcome demo(std::vector<std::string> args, std::vector<std::string> env = {}) {
  // The program path goes in front of the arguments. The runner repeats it at the start of its
  // command-line fault messages, so those can be built from QCHECK_DEMO_PATH too.
  args.insert(args.begin(), QCHECK_DEMO_PATH);
  // These bare names carry no value, and the caller's NAME=value entries are appended after them.
  // A variable that the runner starts to read belongs here as well, or a value set in the
  // developer's shell could change the expected output.
  std::vector<std::string> full = {
      "QCHECK_MSG_INTERVAL",     "QCHECK_LONG_FACTOR", "QCHECK_COUNT",   "QCHECK_DEMO_ONLY",
      "QCHECK_REGRESSION_TESTS", "STM_WORKERS",        "STM_BLOCK_SIZE", "STM_SHARD"};
  full.insert(full.end(), env.begin(), env.end());
  return Support::run_program(args, full);
}

// Removes sequences made of ESC, "[", digits or semicolons, and one letter, such as a color code
// or the line clear "\x1b[2K". A carriage return is not part of such a sequence and stays in the
// text.
std::string strip_escapes(const std::string& text) {
  static const std::regex escape("\x1b\\[[0-9;]*[A-Za-z]");
  return std::regex_replace(text, escape, "");
}

// Code 31 selects red and 1 bold, and the closing 0 resets both. The four helpers after it differ
// in the color number alone.
std::string red(const std::string& w) {
  return "\x1b[31;1m" + w + "\x1b[0m";
}
std::string green(const std::string& w) {
  return "\x1b[32;1m" + w + "\x1b[0m";
}
std::string yellow(const std::string& w) {
  return "\x1b[33;1m" + w + "\x1b[0m";
}
std::string blue(const std::string& w) {
  return "\x1b[34;1m" + w + "\x1b[0m";
}
std::string cyan(const std::string& w) {
  return "\x1b[36;1m" + w + "\x1b[0m";
}
// Fills out the section rules, whose lengths depend on the title: "--- Failure " takes 12 columns
// and 68 marks bring it to 80. Sections opened by "+++" are one column wider, so "+++ Messages "
// with 13 columns still gets 68 marks and ends at 81.
std::string line_of(char c, std::size_t n) {
  return std::string(n, c);
}

// The whole output of the four default tests from seed 42, colors on: the
// failing test shrinks to [10] with its message, the raising test to 501,
// the discarding test passes with the warning.
std::string expected_seed_42() {
  // The shrink steps and counter examples hang on the random stream of seed 42 and on the
  // shrinkers, so a change to either can break this text while the layout is still right. The
  // discarding test counts as a warning and not as a failure, hence 4 tests ran with 1 failed and
  // 1 errored.
  return "\x1b[2K\rrandom seed: 42\n"
         "\n--- " +
         red("Failure") + " " + line_of('-', 68) +
         "\n\n"
         "Test sum below 10 failed (3 shrink steps):\n\n[10]\n"
         "\n+++ " +
         blue("Messages") + " " + line_of('+', 68) +
         "\n\n"
         "Messages for test sum below 10:\n\n"
         "the sum is 10\n"
         "\n=== " +
         red("Error") + " " + line_of('=', 70) +
         "\n\n"
         "Test raises above 500 errored on (4 shrink steps):\n\n501\n\n"
         "exception Failure(\"too big: 501\")\n\n"
         "\n!!! " +
         yellow("Warning") + " " + line_of('!', 68) +
         "\n\n"
         "Warning for test all discarded:\n\n"
         "WARNING: only 0.0% tests (of 100) passed precondition for \"all discarded\"\n\n"
         "NOTE: it is likely that the precondition is too strong, or that the generator is "
         "buggy.\n" +
         line_of('=', 80) +
         "\n"
         "1 warning(s)\n" +
         red("failure") + " (1 tests failed, 1 tests errored, ran 4 tests)\n";
}

TEST(RunnerOutput, SectionsWithColors) {
  const Support::outcome r = demo({"--seed", "42"});
  // The output is compared as a whole, so a changed section order, an extra blank line or a stray
  // progress line fails too.
  EXPECT_EQ(r.out, expected_seed_42());
  // Failing tests are reported on standard output. Standard error is where the start-up faults of
  // the RunnerEnvironment tests appear.
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 1);
}

TEST(RunnerOutput, NoColorsRemovesEveryEscape) {
  const Support::outcome r = demo({"--no-colors", "--seed", "42"});
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.out, strip_escapes(expected_seed_42()).substr(1));  // the clear's "\r" goes too
  EXPECT_EQ(r.exit_status, 1);
}

TEST(RunnerOutput, PassingSuiteExitsZero) {
  const Support::outcome r = demo({"--no-colors", "-s", "7"}, {"QCHECK_DEMO_ONLY=passing"});
  // With nothing to report, the closing rule follows the seed line directly and the summary leaves
  // out the failed and errored counts.
  EXPECT_EQ(r.out, "random seed: 7\n" + line_of('=', 80) + "\nsuccess (ran 1 tests)\n");
  EXPECT_EQ(r.exit_status, 0);
  const Support::outcome colored = demo({"-s", "7"}, {"QCHECK_DEMO_ONLY=passing"});
  EXPECT_THAT(colored.out, HasSubstr(green("success") + " (ran 1 tests)\n"));
}

TEST(RunnerOutput, CounterExampleWithoutPrinter) {
  const Support::outcome r = demo({"--no-colors", "-s", "3"}, {"QCHECK_DEMO_ONLY=unprinted"});
  EXPECT_THAT(r.out,
              HasSubstr("Test unprinted failed (0 shrink steps):\n\n<no printer provided>\n"));
  EXPECT_THAT(r.out, Not(HasSubstr("Messages")));  // a false result carries no message
  EXPECT_EQ(r.exit_status, 1);
}

// The examples run first: the second fails at once and is shrunk, and the
// report names it; its regression test is printed only when asked for.
TEST(RunnerOutput, FailedExampleAndItsRegressionTestOnRequest) {
  // The text stops at the parenthesis because the number of shrink steps is not pinned here.
  const std::string failure = "Test examples first failed on example 2 (";
  // The title has 15 letters, so 4 + 15 + 1 + 61 marks give the same 81 columns as the other "+++"
  // sections.
  const std::string section = "\n+++ Regression test " + std::string(61, '+') +
                              "\n\nA GoogleTest case that reruns the failure of test examples "
                              "first:\n\nTEST(Demo, Regression) {  // examples first\n"
                              "  EXPECT_LT(sum({10}), 10);\n}\n";
  // This run without the variable is the baseline that the switched-off runs below must match
  // exactly.
  const Support::outcome plain = demo({"--no-colors", "-s", "3"}, {"QCHECK_DEMO_ONLY=examples"});
  EXPECT_THAT(plain.out, HasSubstr(failure));
  EXPECT_THAT(plain.out, HasSubstr(":\n\n[10]\n"));
  EXPECT_THAT(plain.out, Not(HasSubstr("Regression test")));
  EXPECT_EQ(plain.exit_status, 1);
  // Only "1" asks: no value is an error, so that no environment changes the
  // run of a program that never heard of the variable.
  for (const char* off :
       {"QCHECK_REGRESSION_TESTS=0", "QCHECK_REGRESSION_TESTS=", "QCHECK_REGRESSION_TESTS=yes"}) {
    EXPECT_EQ(demo({"--no-colors", "-s", "3"}, {"QCHECK_DEMO_ONLY=examples", off}).out, plain.out)
        << off;
  }
  const Support::outcome asked =
      demo({"--no-colors", "-s", "3"}, {"QCHECK_DEMO_ONLY=examples", "QCHECK_REGRESSION_TESTS=1"});
  // Joining the three pieces into one string pins the place of the section: right after the
  // messages and right before the closing rule.
  EXPECT_THAT(asked.out, HasSubstr("Messages for test examples first:\n\nthe sum is 10\n" +
                                   section + "====="));
  EXPECT_EQ(asked.exit_status, 1);
  // Tests that write no regression test print nothing more.
  const std::vector<std::string> others = {"QCHECK_DEMO_ONLY=failing,throwing"};
  // Copying the list first keeps the two runs identical except for the one added variable.
  std::vector<std::string> others_asked = others;
  others_asked.emplace_back("QCHECK_REGRESSION_TESTS=1");
  EXPECT_EQ(demo({"--no-colors", "-s", "3"}, others_asked).out,
            demo({"--no-colors", "-s", "3"}, others).out);
}

TEST(RunnerOutput, BacktraceOnlyWithFlag) {
  // The variable takes short keys of the demo and not the reported test names: "throwing" selects
  // "raises above 500", and "failing" selects "sum below 10".
  const std::vector<std::string> env = {"QCHECK_DEMO_ONLY=throwing"};
  const Support::outcome plain = demo({"--no-colors", "-s", "42"}, env);
  // The blank line and the closing rule straight after the exception show that no trace was
  // printed. With -bt, "Raised at " starts on the very next line instead.
  EXPECT_THAT(plain.out, HasSubstr("exception Failure(\"too big: 501\")\n\n===="));
  const Support::outcome traced = demo({"--no-colors", "-s", "42", "-bt"}, env);
  EXPECT_THAT(traced.out, HasSubstr("exception Failure(\"too big: 501\")\nRaised at "));
  EXPECT_THAT(traced.out, HasSubstr("\nCalled from "));
}

TEST(RunnerSeed, GivenSeedRepeatsTheRun) {
  const Support::outcome a = demo({"-v", "--seed", "42"}, {"QCHECK_MSG_INTERVAL=0"});
  const Support::outcome b = demo({"-v", "--seed", "42"}, {"QCHECK_MSG_INTERVAL=0"});
  EXPECT_THAT(a.out, StartsWith("\x1b[2K\rrandom seed: 42\n"));
  // Progress lines depend on timing; the final lines and sections do not.
  auto finals = [](const std::string& out) {
    std::string kept;
    std::size_t at = 0;
    while ((at = out.find("\x1b[2K\r[", at)) != std::string::npos) {
      const std::size_t end = out.find_first_of("\x1b\n", at + 5);
      const std::string line = out.substr(at, end - at);
      if (end != std::string::npos && out[end] == '\n') kept += line + "\n";
      // If neither an escape nor a newline follows, end is npos. The next find then starts at
      // npos, returns npos and ends the loop.
      at = end;
    }
    // Everything from the first section on is taken unchanged. This needs a failing test in the
    // run, which the default tests include; without a "\n---" substr would throw
    // std::out_of_range.
    return kept + out.substr(out.find("\n---"));
  };
  EXPECT_EQ(Support::mask_times(finals(a.out)), Support::mask_times(finals(b.out)));
}

TEST(RunnerSeed, SeedDrawnWhenNotGiven) {
  // A seed of -1 must act like no seed at all, so both argument lists go through the same checks.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--no-colors"}, {"--no-colors", "-s", "-1"}}) {
    const Support::outcome r = demo(args, {"QCHECK_DEMO_ONLY=passing"});
    std::smatch m;
    // The pattern admits digits only, so a "-1" echoed back as the seed would fail here. ASSERT is
    // needed because m[1] has no text to convert when nothing matched.
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("^random seed: ([0-9]+)\n")));
    // The bound is 2^29 - 1, the largest value accepted for a drawn seed.
    EXPECT_LE(std::stoll(m[1]), 536870911);
    EXPECT_EQ(r.exit_status, 0);
  }
}

TEST(RunnerVerbose, HeaderStartAndEndLines) {
  const Support::outcome r =
      demo({"-v", "--no-colors", "-s", "42"}, {"QCHECK_DEMO_ONLY=passing,failing"});
  // Elapsed times differ from run to run. The mask turns them into "T.T" and leaves the counts to
  // be checked exactly.
  const std::string masked = Support::mask_times(r.out);
  // The first progress line comes before any input is generated, so its counters are zero against
  // the test's total of 50.
  EXPECT_THAT(masked, StartsWith("random seed: 42\n"
                                 "generated error fail pass / total     time test name\n"
                                 "[ ]    0    0    0    0 /   50     T.Ts passing"));
  EXPECT_THAT(masked, HasSubstr("\n[\u2713]   50    0    0   50 /   50     T.Ts passing\n"));
  EXPECT_THAT(masked, HasSubstr("[ ]    0    0    0    0 /  100     T.Ts sum below 10"));
  // One input was generated and it failed at once, so the test stops at 1 of 100. The shrinking
  // that follows with this seed does not add to the generated count.
  EXPECT_THAT(masked, HasSubstr("\n[\u2717]    1    0    1    0 /  100     T.Ts sum below 10\n"));
  const Support::outcome colored = demo({"--verbose", "-s", "42"}, {"QCHECK_DEMO_ONLY=passing"});
  // With colors on, the line opens with the clear and "\r" so that it overwrites the progress
  // line, where plain output starts a new line.
  EXPECT_THAT(Support::mask_times(colored.out), HasSubstr("\x1b[2K\r[" + green("\u2713") +
                                                          "]   50    0    0   50 /   50     T.Ts "
                                                          "passing\n"));
}

TEST(RunnerVerbose, ProgressStagesWithZeroInterval) {
  const Support::outcome r = demo({"-v", "--no-colors", "-s", "42"},
                                  {"QCHECK_DEMO_ONLY=failing", "QCHECK_MSG_INTERVAL=0"});
  const std::string masked = Support::mask_times(r.out);
  EXPECT_THAT(masked, HasSubstr("\n[ ]    0    0    0    0 /  100     T.Ts sum below 10 "
                                "(generating)"));
  // The generated count has moved from 0 to 1 by the time the input is tested. "testing" is padded
  // to the 10 characters of "generating", which keeps the lines equally long.
  EXPECT_THAT(masked, HasSubstr("\n[ ]    1    0    0    0 /  100     T.Ts sum below 10 "
                                "(   testing)"));
  // Seed 42 shrinks this test in 3 steps, so the step shown can run from 0 to 3. The second
  // pattern wants the longer form with four digits after a point.
  EXPECT_TRUE(std::regex_search(masked, std::regex(R"(\(shrinking:    [0-3]\))")));
  EXPECT_TRUE(std::regex_search(masked, std::regex(R"(\(shrinking:    [0-3]\.[0-9]{4}\))")));
}

TEST(RunnerVerbose, LongModeMultipliesTheCount) {
  const std::vector<std::string> args = {"-v", "--no-colors", "-s", "1", "--long"};
  // Without QCHECK_LONG_FACTOR, --long leaves the count of this test at 50.
  const Support::outcome plain = demo(args, {"QCHECK_DEMO_ONLY=passing"});
  EXPECT_THAT(Support::mask_times(plain.out), HasSubstr("[\u2713]   50    0    0   50 /   50"));
  // The factor 3 gives 3 x 50 = 150 inputs. QCHECK_COUNT=5 is set as well to show that it has no
  // part in the product.
  const Support::outcome tripled =
      demo(args, {"QCHECK_DEMO_ONLY=passing", "QCHECK_LONG_FACTOR=3", "QCHECK_COUNT=5"});
  EXPECT_THAT(Support::mask_times(tripled.out), HasSubstr("[\u2713]  150    0    0  150 /  150"));
}

TEST(RunnerCommandLine, HelpExitsZero) {
  for (const char* flag : {"-help", "--help"}) {
    const Support::outcome r = demo({flag});
    EXPECT_THAT(r.out, StartsWith("run QCheck test suite\n"));
    EXPECT_THAT(r.out, HasSubstr("\n  --seed              set random seed (to repeat tests)\n"));
    EXPECT_THAT(r.out, HasSubstr("\n  --debug-shrink-list filter test to debug shrinking on\n"));
    EXPECT_THAT(r.out, HasSubstr("\n  --help              Display this list of options\n\n"));
    EXPECT_EQ(r.exit_status, 0);
  }
}

TEST(RunnerCommandLine, UsageListsTheOptionsInOrderAligned) {
  const std::string usage = demo({"-help"}).out;
  const std::vector<std::string> keys = {
      "-v",     "--verbose", "--colors",       "--no-colors",         "-s",    "--seed",
      "--long", "-bt",       "--debug-shrink", "--debug-shrink-list", "-help", "--help"};
  std::istringstream lines(usage);
  std::string line;
  // Reads past the title line, so that the loop starts at the first option.
  std::getline(lines, line);
  // Every description starts in column 22: two spaces, the key padded to the
  // longest key (--debug-shrink-list), then the description's own space.
  for (const std::string& key : keys) {
    ASSERT_TRUE(std::getline(lines, line));
    // A line with an empty description is still padded to 22 characters. Stopping here keeps
    // substr and the column check from running on a shorter line.
    ASSERT_GE(line.size(), 22u) << line;
    EXPECT_EQ(line.substr(0, 2 + key.size()), "  " + key);
    // The column is 2 + 19 + 1 = 22, counted from zero. A line of exactly 22 characters has blanks
    // alone after its key, so the search must find nothing.
    EXPECT_EQ(line.find_first_not_of(' ', 2 + key.size()),
              line.size() == 22 ? std::string::npos : 22u)
        << line;
  }
  EXPECT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "");  // the newline printed after the usage
  EXPECT_FALSE(std::getline(lines, line));
}

TEST(RunnerCommandLine, FaultsExitOneWithTheMessage) {
  struct fault {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string prog = QCHECK_DEMO_PATH;
  // The seed of twenty nines does not fit in 64 bits and is refused with the same message as
  // "abc". In {"-v", "-s"} the option is valid but comes last, so its value is missing.
  const std::vector<fault> faults = {
      {{"--frobnicate"}, prog + ": unknown option '--frobnicate'.\n"},
      {{"-s", "abc"}, prog + ": wrong argument 'abc'; option '-s' expects an integer.\n"},
      {{"--seed", "99999999999999999999"},
       prog + ": wrong argument '99999999999999999999'; option '--seed' expects an integer.\n"},
      {{"-v", "-s"}, prog + ": option '-s' needs an argument.\n"},
      {{"--debug-shrink-list"}, prog + ": option '--debug-shrink-list' needs an argument.\n"},
  };
  const std::string usage = demo({"-help"}).out;
  for (const fault& f : faults) {
    const Support::outcome r = demo(f.args);
    // The message is followed by the full help text, both on standard output. No seed line comes
    // first, so parsing fails before the run starts.
    EXPECT_EQ(r.out, f.message + usage) << f.message;
    EXPECT_EQ(r.exit_status, 1) << f.message;
  }
}

TEST(RunnerCommandLine, NonOptionsAreIgnored) {
  // Plain words stand before and between the options to show that parsing goes on after them.
  const Support::outcome r =
      demo({"extra", "--no-colors", "words", "-s", "5"}, {"QCHECK_DEMO_ONLY=passing"});
  EXPECT_THAT(r.out, StartsWith("random seed: 5\n"));
  EXPECT_EQ(r.exit_status, 0);
}

TEST(RunnerEnvironment, StartUpFailuresExitTwo) {
  struct fault {
    std::string env;
    std::string line;
  };
  const std::string not_a_float =
      "Fatal error: exception Invalid_argument(\"QCHECK_MSG_INTERVAL must be a float\")\n";
  // The rejected value is echoed in the style of its type: the float -1 appears as "-1." and the
  // integer -3 without a point. A bad QCHECK_LONG_FACTOR is fatal even though --long is not given.
  const std::vector<fault> faults = {
      {"QCHECK_MSG_INTERVAL=abc", not_a_float},
      {"QCHECK_MSG_INTERVAL=-1",
       "Fatal error: exception Invalid_argument(\"QCHECK_MSG_INTERVAL must be >= 0 but value is "
       "-1.\")\n"},
      {"QCHECK_MSG_INTERVAL=-0.25",
       "Fatal error: exception Invalid_argument(\"QCHECK_MSG_INTERVAL must be >= 0 but value is "
       "-0.25\")\n"},
      // Only decimal forms are numbers: no hexadecimal, infinity or nan.
      {"QCHECK_MSG_INTERVAL=nan", not_a_float},
      {"QCHECK_MSG_INTERVAL=-nan", not_a_float},
      {"QCHECK_MSG_INTERVAL=inf", not_a_float},
      {"QCHECK_MSG_INTERVAL=infinity", not_a_float},
      {"QCHECK_MSG_INTERVAL=0x10", not_a_float},
      {"QCHECK_MSG_INTERVAL=-0x10", not_a_float},
      {"QCHECK_MSG_INTERVAL=0x1p-3", not_a_float},
      {"QCHECK_MSG_INTERVAL= 1", not_a_float},
      {"QCHECK_LONG_FACTOR=x", "Fatal error: exception Failure(\"int_of_string\")\n"},
      {"QCHECK_LONG_FACTOR=-3",
       "Fatal error: exception Invalid_argument(\"QCHECK_LONG_FACTOR must be >= 0 but value is "
       "-3\")\n"},
  };
  for (const fault& f : faults) {
    const Support::outcome r = demo({"--seed", "1"}, {f.env});
    EXPECT_EQ(r.err, f.line) << f.env;
    EXPECT_EQ(r.out, "") << f.env;  // stopped before the seed line
    EXPECT_EQ(r.exit_status, 2) << f.env;
  }
}

TEST(RunnerEnvironment, DecimalIntervalsAccepted) {
  // These cover a missing digit on either side of the point, a plus sign and both exponent
  // letters. "-0" passes the check for >= 0 because negative zero compares equal to zero.
  for (const char* value : {"0", "1.", ".5", "+2", "2.5e-1", "1E+1", "-0"}) {
    const Support::outcome r =
        demo({"--no-colors", "-s", "1"},
             {"QCHECK_DEMO_ONLY=passing", std::string("QCHECK_MSG_INTERVAL=") + value});
    EXPECT_EQ(r.err, "") << value;
    EXPECT_EQ(r.exit_status, 0) << value;
  }
}

TEST(RunnerEnvironment, CountVariableIgnored) {
  const Support::outcome r =
      demo({"-v", "--no-colors", "-s", "1"}, {"QCHECK_DEMO_ONLY=passing", "QCHECK_COUNT=3"});
  EXPECT_THAT(Support::mask_times(r.out), HasSubstr("[\u2713]   50    0    0   50 /   50"));
}

// Returns the whole content. A file that cannot be opened gives an empty string, just as an empty
// file does.
std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The names are fixed from run to run, so each test that writes a log passes a name of its own.
std::string temp_path(const std::string& name) {
  return ::testing::TempDir() + "qcheck_runner_" + name;
}

TEST(RunnerShrinkLog, LogsEachSuccessfulStep) {
  const std::string path = temp_path("log_all");
  const Support::outcome r =
      demo({"--no-colors", "-s", "42", "--debug-shrink", path}, {"QCHECK_DEMO_ONLY=failing"});
  EXPECT_EQ(r.exit_status, 1);
  const std::string header = "\n~~~ Shrink " + line_of('~', 69) + "\n\n";
  // The three entries match the 3 shrink steps reported for seed 42, and the last one is the final
  // counter example. Rejected candidates must leave no trace in the log.
  EXPECT_EQ(
      read_file(path),
      header + "Test sum below 10 successfully shrunk counter example (step 1) to:\n\n[14]\n" +
          header + "Test sum below 10 successfully shrunk counter example (step 2) to:\n\n[11]\n" +
          header + "Test sum below 10 successfully shrunk counter example (step 3) to:\n\n[10]\n");
  // The same path is used again. The colored header can stand at the very start only if the
  // earlier log was replaced and not appended to.
  const Support::outcome colored =
      demo({"-s", "42", "--debug-shrink", path}, {"QCHECK_DEMO_ONLY=failing"});
  EXPECT_THAT(read_file(path), StartsWith("\n~~~ " + cyan("Shrink") + " "));
}

TEST(RunnerShrinkLog, OnlyTheListedTests) {
  const std::string path = temp_path("log_listed");
  // The list option may be repeated and its names add up. "nothing" matches no test and is
  // accepted without a fault.
  demo({"-s", "42", "--no-colors", "--debug-shrink", path, "--debug-shrink-list", "nothing",
        "--debug-shrink-list", "raises above 500"});
  const std::string log = read_file(path);
  EXPECT_THAT(log, HasSubstr("Test raises above 500 successfully shrunk counter example (step 4) "
                             "to:\n\n501\n"));
  // This test fails and shrinks in the same run under seed 42, so its absence comes from the list.
  EXPECT_THAT(log, Not(HasSubstr("sum below 10")));
}

TEST(RunnerShrinkLog, FileCreatedWhileParsing) {
  const std::string path = temp_path("log_created");
  std::remove(path.c_str());
  {
    // The inner block closes the stream, so the old content is on disk before the demo starts.
    std::ofstream old(path);
    old << "stale";
  }
  // A bad option after the file: nothing runs, but the file is already truncated.
  const Support::outcome r = demo({"--debug-shrink", path, "--frobnicate"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(read_file(path), "");
  // A log file that cannot be opened is a start-up failure, with exit status 2 and a message on
  // standard error, unlike the unknown option above with status 1.
  const Support::outcome bad = demo({"--debug-shrink", "/nonexistent-dir/log"});
  EXPECT_EQ(bad.err,
            "Fatal error: exception Sys_error(\"/nonexistent-dir/log: No such file or "
            "directory\")\n");
  EXPECT_EQ(bad.exit_status, 2);
}

// The campaign variables: the report does not depend on the workers, the
// one shard of a campaign is the campaign, and a bad value is fatal.
TEST(RunnerCampaign, WorkersAndShardsFromTheEnvironment) {
  const std::vector<std::string> args = {"--no-colors", "--seed", "42"};
  // The run with one worker is the reference for the other worker counts and for shard 0/1.
  const Support::outcome one = demo(args, {"STM_WORKERS=1"});
  EXPECT_EQ(one.exit_status, 1);
  EXPECT_THAT(one.out, HasSubstr("--- Failure"));
  for (const char* workers : {"STM_WORKERS=3", "STM_WORKERS=16", "STM_WORKERS=0"}) {
    EXPECT_EQ(demo(args, {workers}).out, one.out) << workers;
  }
  EXPECT_EQ(demo(args, {"STM_SHARD=0/1"}).out, one.out);
  // The verbose end line counts what the campaign ran, whatever the workers.
  const std::vector<std::string> verbose = {"--no-colors", "--seed", "42", "-v"};
  // The long interval holds back the progress lines that depend on timing, so the two verbose
  // outputs can be compared whole. Blocks of 7 split the 50 cases unevenly, leaving a last block
  // of 1.
  const std::vector<std::string> only = {"QCHECK_DEMO_ONLY=passing", "QCHECK_MSG_INTERVAL=1000",
                                         "STM_BLOCK_SIZE=7"};
  std::vector<std::string> with_workers = only;
  with_workers.push_back("STM_WORKERS=5");
  EXPECT_EQ(Support::mask_times(demo(verbose, with_workers).out),
            Support::mask_times(demo(verbose, only).out));
  // A shard counts its own cases: 50 cases in blocks of 7 are 8 blocks, 3 of
  // them in shard 1 of 3 (blocks 2, 3 and 4: 21 cases).
  std::vector<std::string> shard = only;
  shard.push_back("STM_SHARD=1/3");
  // Both the generated count and the total are the shard's 21 and not the campaign's 50.
  EXPECT_THAT(demo(verbose, shard).out, HasSubstr("  21    0    0   21 /   21"));

  // Shards are numbered from 0, so 3/3 is just past the end. The backslashes belong to the
  // expected text, since the quotes inside the exception's string are printed escaped.
  for (const auto& [env, message] : std::vector<std::pair<std::string, std::string>>{
           {"STM_SHARD=3/3", "STM_SHARD must be i/n with 0 <= i < n but value is \\\"3/3\\\""},
           {"STM_WORKERS=many", "STM_WORKERS must be an integer >= 0 but value is \\\"many\\\""}}) {
    const Support::outcome bad = demo(args, {env});
    EXPECT_EQ(bad.exit_status, 2) << env;
    EXPECT_THAT(bad.err, HasSubstr(message)) << bad.err;
  }
}

}  // namespace
