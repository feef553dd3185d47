// Explicit examples in the check loop: run first and in order, outside the
// case count and the statistics, shrunk and named when they fail, refused
// when discarded; and the regression test an arbitrary writes for the
// reported input.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qcheck/failure.h"
#include "qcheck/test.h"

namespace {

using namespace QCheck;
namespace QT = QCheck::Test;
using ints = std::vector<std::int64_t>;

// Checks the explicit examples given as the last argument of QT::make, and the regression text an
// arbitrary can write for a failing input. The inputs come from ints_to, which draws from 0 up to
// a bound, and run_seeded checks a test from the same seed each time. The examples are usually
// picked outside the drawn range, so a value shows whether it was drawn or given. The tests then
// look at the counts, the counter-example's number and its shrunk text.
arbitrary<std::int64_t> ints_to(std::int64_t bound) {
  return make(Gen::int_bound(bound), Print::string_of<std::int64_t>(Print::int_),
              Shrink::shrinker<std::int64_t>(Shrink::int_));
}

// A fresh state for each call, so two tests over the same generator draw the same inputs and can
// be compared value by value.
QT::result run_seeded(const QT::t& test, bool statistics = false) {
  Random_state st = Random_state::make(11);
  return QT::check(test, st, false, nullptr, statistics);
}

TEST(Examples, RunFirstInOrderAndLeaveTheDrawnCasesAsTheyWere) {
  ints seen_plain, seen;
  const auto plain = QT::make(20, "t", ints_to(1000), [&](const std::int64_t& x) {
    seen_plain.push_back(x);
    return true;
  });
  // The same test with three examples added, all outside 0 to 1000, so none of them can be
  // mistaken for a draw.
  const auto with = QT::make(
      20, "t", ints_to(1000),
      [&](const std::int64_t& x) {
        seen.push_back(x);
        return true;
      },
      ints{-5, 2000, -7});
  const QT::result r0 = run_seeded(plain);
  const QT::result r = run_seeded(with);
  EXPECT_EQ(r.outcome, QT::state::success);
  EXPECT_EQ(r.examples, 3);
  // Outside every count: the same drawn, passed and expected as without.
  EXPECT_EQ(r.count, r0.count);
  EXPECT_EQ(r.generated, r0.generated);
  EXPECT_EQ(r.passed, r0.passed);
  ints expected = {-5, 2000, -7};
  expected.insert(expected.end(), seen_plain.begin(), seen_plain.end());
  // The drawn tail equals the run without examples, which shows that examples take nothing from
  // the random state.
  EXPECT_EQ(seen, expected);
}

TEST(Examples, AFailingExampleStopsBeforeAnyDrawAndShrinksLikeADrawnInput) {
  std::int64_t calls = 0;
  const auto t = QT::make(
      100, "below 37", ints_to(10),  // the draws alone never fail
      [&](const std::int64_t& x) {
        ++calls;
        // 3 passes, 500 fails and ends the run before 900. Shrinking then goes down from 500 to
        // 37, the smallest value that still fails.
        if (x >= 37) QCheck2::Test::fail_reportf("too big: " + std::to_string(x));
        return true;
      },
      ints{3, 500, 900});
  const QT::result r = run_seeded(t);
  ASSERT_EQ(r.outcome, QT::state::failed);
  EXPECT_EQ(r.generated, 0);
  EXPECT_EQ(r.examples, 2);  // the third never ran
  EXPECT_EQ(r.failed, 1);
  ASSERT_EQ(r.instances.size(), 1U);
  const QT::counter_example& c = r.instances[0];
  // Numbered from 1 in the order given: 500 is the second.
  EXPECT_EQ(c.example, 2);
  EXPECT_EQ(c.text, "37");
  EXPECT_GT(c.shrink_steps, 0);
  // The message belongs to the shrunk input, not to the 500 that failed first.
  EXPECT_EQ(c.messages, std::vector<std::string>{"too big: 37"});
  // No path to replay: a token would draw a random case, not the example,
  // which every run tries first anyway.
  EXPECT_FALSE(r.path);
}

TEST(Examples, AnErroringExampleIsNamedAndADrawnFailureIsNot) {
  const auto erroring = QT::make(
      10, "e", ints_to(10),
      [](const std::int64_t& x) {
        // An exception counts as an error, not a failure, but is shrunk in the same way: from 1000
        // down to 101, the smallest value that throws.
        if (x > 100) throw Exn::Failure("big");
        return true;
      },
      ints{1000});
  const QT::result e = run_seeded(erroring);
  ASSERT_EQ(e.outcome, QT::state::errored);
  EXPECT_EQ(e.errored, 1);
  EXPECT_EQ(e.instances.at(0).example, 1);
  EXPECT_EQ(e.instances.at(0).text, "101");

  const auto drawn = QT::make(
      100, "d", ints_to(1000), [](const std::int64_t& x) { return x < 500; }, ints{1, 2});
  const QT::result d = run_seeded(drawn);
  ASSERT_EQ(d.outcome, QT::state::failed);
  EXPECT_EQ(d.examples, 2);
  // Both examples pass here, so the failure comes from a draw, and 0 stands for no example.
  EXPECT_EQ(d.instances.at(0).example, 0);
  EXPECT_EQ(d.instances.at(0).text, "500");
}

TEST(Examples, ADiscardedExampleErrorsTheTestAndNamesIt) {
  const auto t = QT::make(
      10, "positive", ints_to(10),
      [](const std::int64_t& x) {
        // Draws from 0 to 10 always meet this, so the only discard can come from the example -4.
        QCheck2::assume(x >= 0);
        return true;
      },
      ints{1, -4});
  const QT::result r = run_seeded(t);
  // A discarded draw is just replaced by another, but a discarded example would silently check
  // nothing, so it ends the run as an error before any draw.
  ASSERT_EQ(r.outcome, QT::state::errored);
  EXPECT_EQ(r.generated, 0);
  ASSERT_TRUE(r.exception.has_value());
  // The printed exception quotes its message, so the quotes around the test's name appear escaped
  // once more.
  EXPECT_EQ(Exn::to_string(*r.exception),
            "Invalid_argument(\"example 2 of test \\\"positive\\\" was discarded: an explicit "
            "example must meet the test's precondition\")");
  EXPECT_EQ(r.instances.at(0).example, 2);
  // The example is reported as it was given, without shrinking.
  EXPECT_EQ(r.instances.at(0).text, "-4");
}

TEST(Examples, AreNotTalliedInTheStatistics) {
  arbitrary<std::int64_t> arb = ints_to(9);
  // Draws stop at 9, so the class "example" could appear only if 100 or 200 were tallied.
  edit_extras(arb).collect = [](const std::int64_t& x) { return x > 9 ? "example" : "drawn"; };
  const auto t = QT::make(
      30, "t", arb, [](const std::int64_t&) { return true; }, ints{100, 200});
  const QT::result r = run_seeded(t, true);
  ASSERT_EQ(r.collected.size(), 1U);
  EXPECT_EQ(r.collected[0].first, "drawn");
  EXPECT_EQ(r.collected[0].second, 30);
}

TEST(RegressionTest, WrittenForTheShrunkInputWithTheTestsName) {
  arbitrary<std::int64_t> arb = ints_to(1000);
  // Receives the input after shrinking and the test's name; the first failing draw may be any
  // value from 500 to 1000, but the text says 500.
  edit_extras(arb).regression_test = [](const std::int64_t& x, const std::string& name) {
    return name + ": " + std::to_string(x);
  };
  const QT::result failed =
      run_seeded(QT::make(100, "below 500", arb, [](const std::int64_t& x) { return x < 500; }));
  ASSERT_EQ(failed.outcome, QT::state::failed);
  EXPECT_EQ(failed.instances.at(0).regression_test, "below 500: 500");

  // A writer that throws leaves the report without one, not the run errored.
  edit_extras(arb).regression_test = [](const std::int64_t&, const std::string&) -> std::string {
    throw Exn::Failure("no source");
  };
  const QT::result unwritten =
      run_seeded(QT::make(100, "below 500", arb, [](const std::int64_t& x) { return x < 500; }));
  ASSERT_EQ(unwritten.outcome, QT::state::failed);
  // The error of the writer is swallowed: the failure is still reported, with no regression text.
  EXPECT_FALSE(unwritten.instances.at(0).regression_test.has_value());

  // An arbitrary with no writer set also leaves the field empty.
  const QT::result plain = run_seeded(
      QT::make(100, "below 500", ints_to(1000), [](const std::int64_t& x) { return x < 500; }));
  EXPECT_FALSE(plain.instances.at(0).regression_test.has_value());
}

}  // namespace
