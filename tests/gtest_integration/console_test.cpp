// The integration as a user sees it: a GoogleTest program (fixture_tests.cpp)
// run as a child process, its failure texts, its replay lines run again, and
// the silence of its passing tests.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

using Support::outcome;

// The path goes as it stands into the expected replay lines and into one regular expression, so it
// has to read the same to a shell and to a regex as it does here.
const std::string fixture = FIXTURE_PROGRAM;

// Runs the fixture as a child process with only the tests that `filter` selects. The bare names go
// in front of the caller's NAME=value entries, so a setting a test asks for comes after the entry
// that clears it. With the order turned round, the clearing would come last.
outcome run_fixture(const std::string& filter, std::vector<std::string> env = {},
                    const std::vector<std::string>& extra_args = {}) {
  // Settings of the caller's environment do not leak into the runs.
  env.insert(env.begin(), {"STM_GTEST_SEED", "STM_GTEST_LONG", "STM_GTEST_VERBOSE",
                           "STM_GTEST_STATS", "STM_GTEST_REGRESSION", "QCHECK_LONG_FACTOR",
                           "QCHECK_STATS", "STM_REPLAY", "STM_FAILURE_DB", "STM_REPLAY_TOKENS"});
  // Colour is off because the helpers below search for plain markers such as "[ RUN      ] ";
  // colour codes around the brackets would break those matches.
  std::vector<std::string> argv = {fixture, "--gtest_filter=" + filter, "--gtest_color=no"};
  argv.insert(argv.end(), extra_args.begin(), extra_args.end());
  return Support::run_program(argv, env);
}

// What GoogleTest printed between the start and the end line of `test`.
std::string block_of(const std::string& out, const std::string& test) {
  // The newline makes the name match whole: a test whose name merely begins with `test` is not
  // taken for it.
  const std::string start = "[ RUN      ] " + test + "\n";
  const std::size_t from = out.find(start);
  // A marker rather than an empty string, because an empty block is what a silent passing test
  // yields and some tests compare with "".
  if (from == std::string::npos) return "<" + test + " did not run>";
  const std::size_t body = from + start.size();
  // A search that finds nothing gives npos, the largest size_t, so min picks whichever end line is
  // present and gives npos only if both are missing. The " (" that opens the elapsed time ends the
  // name. With repetitions, this is the first run's block.
  const std::size_t to = std::min(out.find("[       OK ] " + test + " (", body),
                                  out.find("[  FAILED  ] " + test + " (", body));
  return to == std::string::npos ? "<" + test + " did not end>" : out.substr(body, to - body);
}

// The text of the first failure of `test`: what follows "file:line: Failure".
std::string failure_of(const std::string& out, const std::string& test) {
  const std::string block = block_of(out, test);
  const std::size_t at = block.find(": Failure\n");
  // 10 is the length of ": Failure\n", so the text starts on the line after the location. It runs
  // to the end of the block, so a second failure would be part of it; `failures_of` splits them.
  return at == std::string::npos ? "<no failure>" : block.substr(at + 10);
}

// The failure without its last line, the token replay line, which
// `token_replay_of` checks.
std::string without_token_line(const std::string& failure) {
  const std::size_t at = failure.rfind("replay the shrunk failure with: ");
  return at == std::string::npos ? failure : failure.substr(0, at);
}

// Returns the command of the token replay line without its label, or "" when there is none. The
// pattern also wants an empty line after it, so the token line has to close the failure text.
std::string token_replay_of(const std::string& failure) {
  std::smatch m;
  if (!std::regex_search(failure, m,
                         std::regex("\nreplay the shrunk failure with: ([^\n]*)\n\n$"))) {
    return "";
  }
  return m[1];
}

// Returns the command of the seed replay line, or "" when there is none. The token line does not
// match, as its label has more words between "replay" and "with".
std::string replay_of(const std::string& failure) {
  std::smatch m;
  if (!std::regex_search(failure, m, std::regex("\nreplay with: ([^\n]*)\n"))) return "";
  return m[1];
}

TEST(GtestIntegration, AFailureShowsTheSeedTheSectionsAndTheReplayLine) {
  const outcome o = run_fixture("Fixture.ShrinksToTheBound", {"STM_GTEST_SEED=7"});
  EXPECT_EQ(o.exit_status, 1);
  const std::string failure = failure_of(o.out, "Fixture.ShrinksToTheBound");
  // The seed is fixed at 7 so that the whole text, the number of shrink steps included, can be
  // compared word for word. 500 is the smallest value that is not below 500, which is where
  // shrinking must stop.
  EXPECT_EQ(without_token_line(failure),
            "random seed: 7\n"
            "\n"
            "--- Failure --------------------------------------------------------------------\n"
            "\n"
            "Test below 500 failed (4 shrink steps):\n"
            "\n"
            "500\n"
            "\n"
            "replay with: STM_GTEST_SEED=7 " +
                fixture + " --gtest_filter=Fixture.ShrinksToTheBound\n\n")
      << o.out;
  // The token is checked by its form alone: letters, digits, "_" and "-", none of which a shell
  // treats specially. regex_match covers the whole line, so nothing may follow the filter.
  EXPECT_TRUE(std::regex_match(token_replay_of(failure),
                               std::regex("STM_REPLAY=stm1-[A-Za-z0-9_-]+ " + fixture +
                                          " --gtest_filter=Fixture\\.ShrinksToTheBound")))
      << failure;
}

TEST(GtestIntegration, TheMessagesOfAFailureAreShownWhole) {
  const outcome o =
      run_fixture("Fixture.ReportsTheMessage:Fixture.AgreementFails", {"STM_GTEST_SEED=7"});
  // Both tests ran in one process; each failure is cut out of the shared output by its test's
  // name.
  const std::string message = failure_of(o.out, "Fixture.ReportsTheMessage");
  EXPECT_NE(message.find("Test fails with a message failed (1 shrink steps):\n\n0\n\n"
                         "+++ Messages " +
                         std::string(68, '+') +
                         "\n\n"
                         "Messages for test fails with a message:\n\nno 0\n\nreplay with: "),
            std::string::npos)
      << message;

  // The bridge's violation message, with its reproduction program.
  const std::string agreement = failure_of(o.out, "Fixture.AgreementFails");
  EXPECT_NE(agreement.find("Messages for test Counter tests:\n\n"
                           "Quorel specification violation in function get\n\n"
                           "  File \"counter\", line 7, characters 4-15:\n    result = n\n"),
            std::string::npos)
      << agreement;
  // The program asserts the value the model expects, 4, and notes beside it what the call really
  // returned, 5.
  EXPECT_NE(agreement.find("  let r = get sut\n  assert (r = 4)\n  (* returned 5 *)\n"),
            std::string::npos)
      << agreement;
}

TEST(GtestIntegration, AnErrorShowsItsException) {
  const outcome o = run_fixture("Fixture.Errors", {"STM_GTEST_SEED=7"});
  const std::string error = failure_of(o.out, "Fixture.Errors");
  // The comparison stops at the replay line, whose form other tests check. If that line were
  // absent, find would give npos and the whole text would be compared, which then fails.
  EXPECT_EQ(error.substr(0, error.find("replay with: ")),
            "random seed: 7\n\n=== Error " + std::string(70, '=') +
                "\n\nTest raises errored on (1 shrink steps):\n\n0\n\n"
                "exception Failure(\"boom\")\n\n\n")
      << o.out;
}

TEST(GtestIntegration, TheReplayLineReproducesTheCounterExample) {
  // No seed given: the program draws one, and its replay line must find the
  // same (unshrunk, so seed-dependent) counter-example again, alone.
  for (const std::string test :
       {"Fixture.SeedDecides", "Fixture.AgreementFails", "Fixture.ParallelFails"}) {
    // The first run takes the whole fixture and the replay only one test, so an equal failure also
    // shows that the cases do not depend on the tests that ran before.
    const outcome first = run_fixture("Fixture.*");
    const std::string failure = failure_of(first.out, test);
    const std::string replay = replay_of(failure);
    ASSERT_NE(replay, "") << first.out;
    EXPECT_NE(replay.find("--gtest_filter=" + test), std::string::npos) << replay;

    // The line goes through a shell, as a user would paste it, because its leading NAME=value
    // words are assignments only to a shell. The inherited seed and long mode are cleared, so
    // those two can come only from the line.
    const outcome again =
        Support::run_program({"/bin/sh", "-c", replay}, {"STM_GTEST_SEED", "STM_GTEST_LONG"});
    EXPECT_EQ(again.exit_status, 1);
    // GoogleTest's closing count: the filter in the line picked one test and that test failed.
    EXPECT_NE(again.out.find("1 FAILED TEST"), std::string::npos) << again.out;
    EXPECT_EQ(failure_of(again.out, test), failure);
  }
}

// The failure's sections alone: from the seed line's end to the seed's
// replay line, both of which name the seed of the run.
std::string sections_of(const std::string& failure) {
  // The first "--- " opens the failure banner, so the seed line before it is dropped. The header
  // with its number of shrink steps stays in, and runs compared through this helper must agree on
  // it too.
  const std::size_t from = failure.find("--- ");
  const std::size_t to = failure.find("\nreplay with: ");
  return from == std::string::npos || to == std::string::npos ? "<no sections>"
                                                              : failure.substr(from, to - from);
}

TEST(GtestIntegration, TheTokenLineRunsTheShrunkFailureAlone) {
  for (const std::string test : {"Fixture.SeedDecides", "Fixture.AgreementFails"}) {
    const outcome first = run_fixture(test);
    const std::string failure = failure_of(first.out, test);
    const std::string line = token_replay_of(failure);
    ASSERT_NE(line, "") << first.out;
    // Under another seed: only the token can find the same failure.
    const outcome again =
        Support::run_program({"/bin/sh", "-c", "STM_GTEST_SEED=123456 STM_GTEST_VERBOSE=1 " + line},
                             {"STM_GTEST_LONG", "STM_FAILURE_DB"});
    // A passing exit here would mean that the token was ignored and seed 123456 happened to find
    // no failure.
    EXPECT_EQ(again.exit_status, 1);
    EXPECT_EQ(sections_of(failure_of(again.out, test)), sections_of(failure));
    // The count line proves that the other seed was in force and that one case was generated: the
    // failure came from the token and not from a new search.
    EXPECT_NE(again.out.find(": seed 123456, generated 1, "), std::string::npos) << again.out;
  }
}

TEST(GtestIntegration, TheFailureDatabaseReplaysAStoredFailureFirst) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("stm-gtest-db-" + std::to_string(::getpid()));
  // Clears what an earlier process with the same id may have left, since the count of entries
  // below must start from none. A directory that does not exist is no error here.
  std::filesystem::remove_all(dir);
  const std::string db = "STM_FAILURE_DB=" + dir.string();
  const outcome first = run_fixture("Fixture.SeedDecides", {"STM_GTEST_SEED=7", db});
  EXPECT_EQ(first.exit_status, 1);
  // One failure must leave exactly one entry. It is an ASSERT because the second run has nothing
  // to replay without it.
  ASSERT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  // Seed 8 instead of 7, so that the same counter-example can be put down to the stored entry;
  // "generated 1" below confirms that it came before any other case.
  const outcome second =
      run_fixture("Fixture.SeedDecides", {"STM_GTEST_SEED=8", "STM_GTEST_VERBOSE=1", db});
  EXPECT_EQ(second.exit_status, 1);
  EXPECT_EQ(sections_of(failure_of(second.out, "Fixture.SeedDecides")),
            sections_of(failure_of(first.out, "Fixture.SeedDecides")));
  EXPECT_NE(second.out.find(": seed 8, generated 1, "), std::string::npos) << second.out;
  std::filesystem::remove_all(dir);
}

TEST(GtestIntegration, AParallelFailureEndsWithTheGoogleTestReplayLineOnly) {
  // The parallel test's own "--seed" line would not replay a GoogleTest program.
  // The fixture's fault is sequential: it shrinks to a prefix alone, shown as
  // a failing sequence.
  const outcome o = run_fixture("Fixture.ParallelFails", {"STM_GTEST_SEED=7"});
  // The token line is the last one, so it has to go before the end of the text can be compared
  // with `tail`.
  const std::string failure = without_token_line(failure_of(o.out, "Fixture.ParallelFails"));
  const std::string tail = "   => 1  get sut  -> 100\n\nreplay with: STM_GTEST_SEED=7 " + fixture +
                           " --gtest_filter=Fixture.ParallelFails\n\n";
  EXPECT_NE(failure.find("the prefix fails on its own, before the two lists run in parallel (run "
                         "1 of 25 of this triple)"),
            std::string::npos)
      << failure;
  // Guards the subtraction on the next line: sizes are unsigned, and a failure shorter than `tail`
  // would wrap round to a huge offset.
  ASSERT_GE(failure.size(), tail.size()) << failure;
  EXPECT_EQ(failure.substr(failure.size() - tail.size()), tail) << failure;
  // The first and the last occurrence are the same one, so there is a single replay line.
  EXPECT_EQ(failure.find("replay with: "), failure.rfind("replay with: ")) << failure;
}

TEST(GtestIntegration, LongModeIsPartOfTheReplayLine) {
  const outcome o = run_fixture("Fixture.SeedDecides",
                                {"STM_GTEST_SEED=7", "STM_GTEST_LONG=1", "QCHECK_LONG_FACTOR=3"});
  const std::string replay = replay_of(failure_of(o.out, "Fixture.SeedDecides"));
  // Long mode and its factor have to travel with the seed, as the replay would otherwise run under
  // other settings than the failing run. The order of the three is part of the expected text.
  EXPECT_EQ(replay, "STM_GTEST_SEED=7 STM_GTEST_LONG=1 QCHECK_LONG_FACTOR=3 " + fixture +
                        " --gtest_filter=Fixture.SeedDecides");
}

TEST(GtestIntegration, APassingTestPrintsNothingExtra) {
  const outcome o = run_fixture("Fixture.Plain:Fixture.Passes", {"STM_GTEST_SEED=7"});
  EXPECT_EQ(o.exit_status, 0) << o.out;
  // Nothing at all may stand between the start line and the end line, not even the seed.
  EXPECT_EQ(block_of(o.out, "Fixture.Passes"), "");
  EXPECT_EQ(block_of(o.out, "Fixture.Plain"), "");
  EXPECT_EQ(o.err, "");
}

TEST(GtestIntegration, VerboseModePrintsTheCountsOfEveryTest) {
  const outcome o = run_fixture("Fixture.Passes", {"STM_GTEST_SEED=7", "STM_GTEST_VERBOSE=1",
                                                   "STM_GTEST_LONG=1", "QCHECK_LONG_FACTOR=2"});
  EXPECT_EQ(o.exit_status, 0) << o.out;
  // The whole block is compared, so this line is the only output. The outcomes add up to the cases
  // generated: 2000 + 0 + 0 + 0 = 2000.
  EXPECT_EQ(block_of(o.out, "Fixture.Passes"),
            "[ STM      ] below 1001: seed 7, generated 2000, passed 2000, discarded 0, failed 0, "
            "errored 0\n");
}

TEST(GtestIntegration, AssertFormEndsTheTestFunction) {
  const outcome o = run_fixture("Fixture.AssertStopsTheTest", {"STM_GTEST_SEED=7"});
  const std::string block = block_of(o.out, "Fixture.AssertStopsTheTest");
  EXPECT_NE(block.find("Test below 500 failed"), std::string::npos) << block;
  // "not reached" would show that the test's body went on after the failed assertion.
  EXPECT_EQ(block.find("not reached"), std::string::npos) << block;
}

// The failures of `test` in `out`: the text after each "file:line: Failure".
std::vector<std::string> failures_of(const std::string& out, const std::string& test) {
  const std::string block = block_of(out, test);
  std::vector<std::string> texts;
  // Each round looks for the next failure before it cuts the current one, because the next one's
  // location line marks where this text ends. No failure at all gives an empty vector.
  for (std::size_t at = block.find(": Failure\n"); at != std::string::npos;) {
    const std::size_t next = block.find(": Failure\n", at + 10);
    // Up to the line of the next failure's location.
    const std::size_t end = next == std::string::npos ? block.size() : block.rfind('\n', next) + 1;
    texts.push_back(block.substr(at + 10, end - at - 10));
    at = next;
  }
  return texts;
}

TEST(GtestIntegration, AFailureShowsItsRegressionTestUnlessTurnedOff) {
  const std::string test = "Fixture.WritesItsRegressionTest";
  const outcome o = run_fixture(test, {"STM_GTEST_SEED=7"});
  EXPECT_EQ(o.exit_status, 1);
  const std::string failure = failure_of(o.out, test);
  const std::string head = "\n+++ Regression test " + std::string(61, '+') +
                           "\n\nA GoogleTest case that reruns the failure of test counter "
                           "tests:\n\n// The shrunk failure of \"counter tests\"\n";
  const std::size_t at = failure.find(head);
  // Must stop the test here: `at` is used below as a search start and as the length of a prefix.
  ASSERT_NE(at, std::string::npos) << failure;
  // After the messages, before the replay line.
  EXPECT_LT(failure.find("Messages for test counter tests:"), at);
  // The name is matched only up to "Regression"; whatever follows it is left open.
  const std::size_t case_at = failure.find("TEST(CounterTests, Regression", at);
  ASSERT_NE(case_at, std::string::npos) << failure;
  EXPECT_NE(
      failure.find(") {\n  Gtest_integration::expect_agrees<Regression_fixture::Counter_spec>({\n",
                   case_at),
      std::string::npos)
      << failure;
  EXPECT_NE(failure.find("  });\n}\n\nreplay with: ", at), std::string::npos) << failure;

  const outcome off = run_fixture(test, {"STM_GTEST_SEED=7", "STM_GTEST_REGRESSION=0"});
  EXPECT_EQ(off.exit_status, 1);
  // Switched off, the output must equal the first run's with the section cut out: everything
  // before `head`, then everything from the replay line on. `head` starts with its own newline and
  // the cut ends before the replay line's, so the spacing closes up exactly.
  EXPECT_EQ(failure_of(off.out, test),
            failure.substr(0, at) + failure.substr(failure.find("\nreplay with: ")));
}

TEST(GtestIntegration, AHandWrittenAgreementFailsAtItsCallWithTheSequentialMessage) {
  const std::string test = "Fixture.HandWrittenAgreement";
  const outcome o = run_fixture(test);
  EXPECT_EQ(o.exit_status, 1);
  const std::vector<std::string> texts = failures_of(o.out, test);
  // In both sequences the last call returns one more than the model holds: 5 + 1 = 6 against 7,
  // then 6 + 1 = 7 against 8. The first text is a bare message, the second GoogleTest's report on
  // a boolean expression.
  const std::vector<std::string> expected = {
      "postcondition failed at call 3 of 3\n"
      "\n"
      "      1  add 5 sut  -> ()\n"
      "      2  add 1 sut  -> ()\n"
      "   => 3  get sut    -> 7\n"
      "\n"
      "model state before call 3: 6\n"
      "\n",  // GoogleTest's line after each failure
      "Value of: Gtest_integration::agrees<spec>({spec::add{6}, spec::add{1}, spec::get{}})\n"
      "  Actual: false (postcondition failed at call 3 of 3\n"
      "\n"
      "      1  add 6 sut  -> ()\n"
      "      2  add 1 sut  -> ()\n"
      "   => 3  get sut    -> 8\n"
      "\n"
      "model state before call 3: 7\n"
      ")\n"
      "Expected: true\n"};
  // Comparing whole vectors checks the number of failures too: the first must not end the test
  // before the second is reported.
  EXPECT_EQ(texts, expected) << o.out;
  // Each at the line of its own call.
  const std::string block = block_of(o.out, test);
  EXPECT_NE(block.find("fixture_tests.cpp:"), std::string::npos) << block;
  EXPECT_EQ(block.find("not reached"), std::string::npos) << block;
}

TEST(GtestIntegration, ABadSettingFailsTheTestWithItsReason) {
  const outcome o = run_fixture("Fixture.Passes", {"STM_GTEST_SEED=abc"});
  EXPECT_EQ(o.exit_status, 1);
  // The reason is the entire failure text: no seed line, section or replay line comes with it.
  EXPECT_EQ(failure_of(o.out, "Fixture.Passes"),
            "STM_GTEST_SEED must be an integer but value is \"abc\"\n");
}

TEST(GtestIntegration, TestsAreListedWithoutRunningAnything) {
  // ctest discovery lists the tests; listing must neither run nor fail them.
  const outcome o = Support::run_program({fixture, "--gtest_list_tests"}, {"STM_GTEST_SEED=abc"});
  EXPECT_EQ(o.exit_status, 0);
  EXPECT_NE(o.out.find("Fixture.\n  Plain\n  Passes\n"), std::string::npos) << o.out;
  EXPECT_EQ(o.out.find("seed"), std::string::npos) << o.out;
}

TEST(GtestIntegration, TheLongFactorMattersInLongModeOnly) {
  // One value is no number and the other is set but empty; outside long mode both must go
  // unnoticed.
  for (const char* bad : {"QCHECK_LONG_FACTOR=abc", "QCHECK_LONG_FACTOR="}) {
    const outcome normal = run_fixture("Fixture.Passes", {"STM_GTEST_SEED=7", bad});
    EXPECT_EQ(normal.exit_status, 0) << bad << "\n" << normal.out;
    EXPECT_EQ(block_of(normal.out, "Fixture.Passes"), "") << bad;
  }
  const outcome long_mode = run_fixture(
      "Fixture.Passes", {"STM_GTEST_SEED=7", "STM_GTEST_LONG=1", "QCHECK_LONG_FACTOR=abc"});
  EXPECT_EQ(long_mode.exit_status, 1);
  EXPECT_EQ(failure_of(long_mode.out, "Fixture.Passes"),
            "QCHECK_LONG_FACTOR must be an integer >= 0 but value is \"abc\"\n");
}

TEST(GtestIntegration, ABadValueReachesTheXmlReportEscaped) {
  const std::string xml = testing::TempDir() + "gtest_integration_bad_value.xml";
  const outcome o =
      run_fixture("Fixture.Passes", {"STM_GTEST_SEED=\xff\xfe\x01"}, {"--gtest_output=xml:" + xml});
  EXPECT_EQ(o.exit_status, 1);
  // Bytes outside printable ASCII appear as a backslash and three decimal digits: 0xff is 255,
  // 0xfe is 254 and 0x01 is padded to 001.
  EXPECT_EQ(failure_of(o.out, "Fixture.Passes"),
            "STM_GTEST_SEED must be an integer but value is \"\\255\\254\\001\"\n");
  std::ifstream in(xml, std::ios::binary);
  const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Also rules out an empty report, for which the loop below would pass without checking a single
  // byte.
  ASSERT_NE(report.find("STM_GTEST_SEED must be an integer"), std::string::npos) << report;
  // Nothing but ASCII text: the report is valid UTF-8.
  for (const char c : report) {
    // Where char is signed, a byte such as 0xff would be negative; the cast brings it to 0..255
    // for the range check. int{byte} then prints its number rather than the raw character.
    const auto byte = static_cast<unsigned char>(c);
    ASSERT_TRUE(byte == '\n' || byte == '\t' || (byte >= 0x20 && byte < 0x7f)) << int{byte};
  }
  std::remove(xml.c_str());
}

// The seeds of the verbose count lines of `test`, in order.
std::vector<std::string> seeds_of(const std::string& out, const std::string& test) {
  std::vector<std::string> seeds;
  // `test` becomes part of the pattern, so it is read as a regular expression. The pattern is a
  // named object because the iterators refer to it for as long as the loop runs.
  const std::regex line("\\[ STM      \\] " + test + ": seed (-?[0-9]+),");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator();
       ++it) {
    seeds.push_back((*it)[1]);
  }
  return seeds;
}

TEST(GtestIntegration, EachRepetitionDrawsAndPrintsItsOwnSeed) {
  const outcome o = run_fixture("Fixture.Passes", {"STM_GTEST_VERBOSE=1"}, {"--gtest_repeat=3"});
  EXPECT_EQ(o.exit_status, 0) << o.out;
  const std::vector<std::string> seeds = seeds_of(o.out, "below 1001");
  ASSERT_EQ(seeds.size(), 3u) << o.out;
  EXPECT_NE(seeds[0], seeds[1]);
  EXPECT_NE(seeds[1], seeds[2]);
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    // Ties the two outputs together: the seed announced for iteration i + 1 must be the one its
    // count line reports. Iterations are numbered from 1, the vector from 0.
    const std::string printed =
        "[ STM      ] iteration " + std::to_string(i + 1) + ": random seed " + seeds[i] + "\n";
    EXPECT_NE(o.out.find(printed), std::string::npos) << printed << o.out;
  }
  // A given seed is every repetition's.
  const outcome given = run_fixture("Fixture.Passes", {"STM_GTEST_VERBOSE=1", "STM_GTEST_SEED=7"},
                                    {"--gtest_repeat=2"});
  // The extra parentheses are needed because the preprocessor would split the macro's arguments at
  // the comma inside the braces.
  EXPECT_EQ(seeds_of(given.out, "below 1001"), (std::vector<std::string>{"7", "7"})) << given.out;
}

}  // namespace
