// The outcome sections of one result as text, for integrations that report
// a test's outcome in their own framework.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "exn/exn.h"
#include "qcheck/runner.h"
#include "qcheck/test.h"

namespace {

using QCheck::Test::result;
using QCheck::Test::state;

TEST(OutcomeText, SectionsOfEachOutcome) {
  result failed;
  failed.outcome = state::failed;
  failed.instances.push_back({"[10]", 3, {"the sum is 10"}});
  result errored;
  errored.outcome = state::errored;
  errored.instances.push_back({"501", 4, {}});
  // The exception is kept on the result, not on the instance, whose message list stays empty.
  errored.exception = Exn::value::of(Exn::Failure("too big: 501"));
  // The outcome is left at its default, which the last row shows to print nothing; the warning
  // alone produces the section.
  result warned;
  warned.warnings = {"WARNING: few\n"};
  struct row {
    const char* what;
    result r;
    std::string text;
  };
  // The fill is a fixed number of characters for each title. The failure, error and warning lines
  // come to 80 columns, the messages line to 81.
  const row rows[] = {
      {"failure with messages", failed,
       "\n--- Failure " + std::string(68, '-') +
           "\n\nTest t failed (3 shrink steps):\n\n[10]\n"
           "\n+++ Messages " +
           std::string(68, '+') + "\n\nMessages for test t:\n\nthe sum is 10\n"},
      {"error without messages", errored,
       "\n=== Error " + std::string(70, '=') +
           "\n\nTest t errored on (4 shrink steps):\n\n501\n\nexception "
           "Failure(\"too big: 501\")\n\n"},
      {"passed with a warning", warned,
       "\n!!! Warning " + std::string(68, '!') + "\n\nWarning for test t:\n\nWARNING: few\n"},
      {"passed", result{}, ""},
  };
  for (const row& r : rows) EXPECT_EQ(QCheck_base_runner::outcome_text("t", r.r), r.text) << r.what;
}

TEST(OutcomeText, SameAsTheConsoleForARealRun) {
  auto arb = QCheck::make(QCheck::Gen::int_bound(1000), QCheck::Print::int_,
                          QCheck::Shrink::shrinker<std::int64_t>(QCheck::Shrink::int_));
  // The smallest failing value is 500. From a larger one the shrinker still offers x - 1, which
  // fails as well, while the candidates of 500 itself all pass, so shrinking ends there whatever
  // value was drawn first.
  const QCheck::Test::t test =
      QCheck::Test::make(100, "below 500", arb, [](const std::int64_t& x) { return x < 500; });
  QCheck::Random_state st = QCheck::Random_state::make(42);
  const result r = QCheck::Test::check(test, st);
  // The step count is read from the result because it depends on the first failing draw; at(0)
  // throws if the run found no counterexample.
  EXPECT_EQ(QCheck_base_runner::outcome_text(test.name(), r),
            "\n--- Failure " + std::string(68, '-') + "\n\nTest below 500 failed (" +
                std::to_string(r.instances.at(0).shrink_steps) + " shrink steps):\n\n500\n");
}

}  // namespace
