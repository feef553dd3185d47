// A user failure whose message is made only when read: by itself, and in
// the check loop, where shrinking goes past failures that no report shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "exn/exn.h"
#include "qcheck/failure.h"
#include "qcheck/test.h"

namespace {

using QCheck2::Test::User_fail;

TEST(DeferredFailure, TheMessageIsMadeOnceOnFirstRead) {
  int made = 0;
  const User_fail f = User_fail::deferred([&made] {
    ++made;
    return std::string("x is ") + std::to_string(made);
  });
  EXPECT_EQ(made, 0);
  const User_fail copy = f;
  EXPECT_EQ(copy.message(), "x is 1");
  EXPECT_EQ(f.message(), "x is 1");
  EXPECT_EQ(made, 1);
  // Equality compares the messages, eager or deferred alike.
  EXPECT_EQ(Exn::value::of(f), Exn::value::of(User_fail("x is 1")));
  EXPECT_FALSE(Exn::value::of(f) == Exn::value::of(User_fail("x is 2")));
}

TEST(DeferredFailure, AFailingBuilderIsTriedAgainOnTheNextRead) {
  bool ready = false;
  const User_fail f = User_fail::deferred([&ready] {
    if (!ready) throw Exn::Failure("not yet");
    return std::string("ready");
  });
  EXPECT_THROW((void)f.message(), Exn::Failure);
  ready = true;
  EXPECT_EQ(f.message(), "ready");
}

// Inputs 100, 99, ... fail above 10 with a deferred message naming the input;
// shrinking by one goes through every failing input down to 11.
TEST(DeferredFailure, OnlyTheReportedFailureMakesItsMessage) {
  std::vector<std::int64_t> made;
  QCheck::arbitrary<std::int64_t> arb = QCheck::make<std::int64_t>(
      QCheck::Gen::pure<std::int64_t>(100), std::nullopt,
      [](const std::int64_t& x) { return QCheck::Iter::return_(x - 1); });
  const QCheck::Test::t test = QCheck::Test::make(5, "deferred", arb, [&](const std::int64_t& x) {
    if (x <= 10) return true;
    QCheck2::Test::fail_report_deferred([&made, x] {
      made.push_back(x);
      return "failed on " + std::to_string(x);
    });
  });
  QCheck::Random_state st = QCheck::Random_state::make(0);
  const QCheck::Test::result r = QCheck::Test::check(test, st);
  ASSERT_EQ(r.outcome, QCheck::Test::state::failed);
  ASSERT_EQ(r.instances.size(), 1u);
  EXPECT_EQ(r.instances[0].shrink_steps, 89);
  EXPECT_EQ(r.instances[0].messages, (std::vector<std::string>{"failed on 11"}));
  EXPECT_EQ(made, (std::vector<std::int64_t>{11}));
}

TEST(DeferredFailure, AMessageThatCannotBeMadeIsReportedAsSuch) {
  QCheck::arbitrary<std::int64_t> arb =
      QCheck::make<std::int64_t>(QCheck::Gen::pure<std::int64_t>(1));
  const QCheck::Test::t test =
      QCheck::Test::make(5, "unmade", arb, [](const std::int64_t&) -> bool {
        QCheck2::Test::fail_report_deferred([]() -> std::string { throw Exn::Failure("no text"); });
      });
  QCheck::Random_state st = QCheck::Random_state::make(0);
  const QCheck::Test::result r = QCheck::Test::check(test, st);
  ASSERT_EQ(r.outcome, QCheck::Test::state::failed);
  EXPECT_EQ(r.instances.at(0).messages,
            (std::vector<std::string>{"<message raised Failure(\"no text\")>"}));
}

}  // namespace
