// Faults in the tested code: a specification member or printer that throws
// at a chosen call, run through the real runner. The runner must report the
// exception's text in an error section, exit with status 1, never crash, and
// clean up every system under test exactly once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "fault_spec.h"
#include "qcheck/runner.h"
#include "support/process.h"

namespace {

using Faults::member;
using ::testing::HasSubstr;

struct fault_case {
  const char* name;
  Faults::plan plan;
  const char* exception;  ///< the text after "exception "
  /// Expected in the counter-example text (the printer's note when it raised).
  const char* counter_example = nullptr;
  /// -1: any number of shrink steps.
  int shrink_steps = -1;
  /// Run with the statistics section on (QCHECK_STATS=1), whose command
  /// kinds call show_cmd on every generated input.
  bool statistics = false;
};

const fault_case cases[] = {
    {"run at its first call", {member::run}, "Failure(\"injected in run\")"},
    {"run from its fifth call", {member::run, 5}, "Failure(\"injected in run\")"},
    // Shrinking runs later candidates, which no longer raise: nothing smaller
    // errors the same way.
    {"run at its third call only",
     {member::run, 3, true},
     "Failure(\"injected in run\")",
     nullptr,
     0},
    // Generation and the validity check keep the state when next_state
    // raises; the run itself does not.
    {"next_state always", {member::next_state}, "Failure(\"injected in next_state\")"},
    // The validity check raises before any system under test exists.
    {"precond always", {member::precond}, "Failure(\"injected in precond\")"},
    // The first input errors in run; the shrinker's validity filter then
    // raises: errored on the input found so far, with the shrinker's exception.
    {"precond in the shrinker",
     {member::run, 1, false, member::precond},
     "Failure(\"injected in precond\")",
     nullptr,
     0},
    {"init_sut always", {member::init_sut}, "Failure(\"injected in init_sut\")"},
    // A violation is found, and building its message calls show_cmd.
    {"show_cmd in the violation message",
     {member::show_cmd, 1, false, member::none, true},
     "Failure(\"injected in show_cmd\")"},
    {"result printer in the violation message",
     {member::show_res, 1, false, member::none, true},
     "Failure(\"injected in show_res\")"},
    // The counter-example text cannot be built: the section says why.
    // run raises first, then every call of the command printer does.
    {"arbitrary's printer with an erroring run",
     {member::run, 1, false, member::print},
     "Failure(\"injected in run\")",
     "<printer raised Failure(\"injected in print\")>"},
    // The statistics' command kinds raise while the first input is tallied:
    // that test errs on it, unshrunk; the run does not end.
    {"show_cmd in the statistics",
     {member::show_cmd},
     "Failure(\"injected in show_cmd\")",
     nullptr,
     0,
     true},
};

void PrintTo(const fault_case& c, std::ostream* os) {
  *os << c.name;
}

class Faults_through_the_runner : public ::testing::TestWithParam<fault_case> {};

TEST_P(Faults_through_the_runner, ErrorSectionAndOneCleanupPerSystem) {
  const fault_case& c = GetParam();
  const Faults::plan plan = c.plan;
  const Support::outcome o = Support::run_in_child([&] {
    Faults::reset(plan);
    const std::vector<QCheck::Test::t> tests{Faults::Tests::agree_test(
        200, "faults", [] {}, Faults::check_post)};
    QCheck_base_runner::cli_args args;
    args.colors = false;
    args.seed = 42;
    args.statistics = c.statistics;
    const int status = QCheck_base_runner::run_tests(tests, args);
    const Faults::tally& t = Faults::counts;
    std::fprintf(stderr, "created=%ld cleaned=%ld double=%ld unknown=%ld live=%zu\n",
                 static_cast<long>(t.created), static_cast<long>(t.cleaned),
                 static_cast<long>(t.double_cleanups), static_cast<long>(t.unknown_cleanups),
                 t.live.size());
    return status;
  });
  ASSERT_EQ(o.signal, 0) << o.err;
  EXPECT_EQ(o.exit_status, 1) << o.out << o.err;
  const std::string header = "\n=== Error " + std::string(70, '=') + "\n\nTest faults errored on (";
  EXPECT_THAT(o.out, HasSubstr(header));
  EXPECT_THAT(o.out, HasSubstr("\n\nexception " + std::string(c.exception) + "\n"));
  EXPECT_THAT(o.out, HasSubstr("failure (0 tests failed, 1 tests errored, ran 1 tests)\n"));
  if (c.counter_example != nullptr) {
    EXPECT_THAT(o.out, HasSubstr(c.counter_example));
  }
  if (c.shrink_steps >= 0) {
    EXPECT_THAT(o.out,
                HasSubstr("errored on (" + std::to_string(c.shrink_steps) + " shrink steps)"));
  }

  long created = -1, cleaned = -1, twice = -1, unknown = -1;
  std::size_t live = 99;
  ASSERT_EQ(std::sscanf(o.err.c_str(), "created=%ld cleaned=%ld double=%ld unknown=%ld live=%zu",
                        &created, &cleaned, &twice, &unknown, &live),
            5)
      << o.err;
  EXPECT_EQ(created, cleaned);
  EXPECT_EQ(twice, 0);
  EXPECT_EQ(unknown, 0);
  EXPECT_EQ(live, 0u);
  // The statistics raise before the property, so before any system exists.
  if (plan.which == member::run || (plan.which == member::show_cmd && !c.statistics) ||
      plan.which == member::show_res || plan.which == member::next_state) {
    EXPECT_GT(created, 0);  // systems were created, and each was cleaned once
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Faults_through_the_runner, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<fault_case>& info) {
                           std::string n;
                           for (const char* p = info.param.name; *p != '\0'; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

}  // namespace
