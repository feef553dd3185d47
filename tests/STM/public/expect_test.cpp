// Postconditions written with the checks of "STM/expect.h": the failing
// call's line says what was expected, and a note never outlives the
// postcondition that made it.
#include "STM/expect.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "STM/sequential.h"
#include "support/breakable_counter_spec.h"

namespace {
namespace expect_test {

using Counter_test::faulty;
using add = faulty::add;
using get = faulty::get;

template <class S>
std::string failure_of(const std::vector<typename S::cmd>& cmds) {
  try {
    STM::sequential_prop<S>(cmds);
  } catch (const QCheck2::Test::User_fail& e) {
    return e.message();
  }
  return "<passed>";
}

// The faulty counter judged by each form of check.
struct by_value : faulty {
  static bool postcond(const cmd& c, const state& n, const STM::res& r) {
    return std::holds_alternative<add>(c) || STM::expect_eq(r, STM::value(STM::int_, n));
  }
};
struct by_typed_value : faulty {
  static bool postcond(const cmd& c, const state& n, const STM::res& r) {
    return std::holds_alternative<add>(c) || STM::expect_eq(r, STM::int_, n);
  }
};
struct by_description : faulty {
  static bool postcond(const cmd& c, const state& n, const STM::res& r) {
    const std::int64_t* got = r.get(STM::int_);
    return std::holds_alternative<add>(c) ||
           STM::expect(got != nullptr && *got <= n, "at most " + std::to_string(n));
  }
};
// Two alternatives, both failed: both are shown.
struct by_alternatives : faulty {
  static bool postcond(const cmd& c, const state& n, const STM::res& r) {
    return std::holds_alternative<add>(c) || STM::expect_eq(r, STM::int_, n) ||
           STM::expect_eq(r, STM::int_, n - 1);
  }
};

std::string listing(const std::string& last_result) {
  // 3 + 4 reaches 7, past the fault at 5: add 1 gives 9 where the model says 8.
  return "postcondition failed at call 4 of 5\n"
         "\n"
         "      1  add 3 sut  -> ()\n"
         "      2  add 4 sut  -> ()\n"
         "      3  add 1 sut  -> ()\n"
         "   => 4  get sut    -> " +
         last_result +
         "\n"
         "\n"
         "model state before call 4: 8\n"
         "call 5 was not run\n";
}

const std::vector<faulty::cmd> past_the_fault{add{3}, add{4}, add{1}, get{}, get{}};

TEST(Expect, TheFailingCallShowsWhatWasExpected) {
  EXPECT_EQ(failure_of<by_value>(past_the_fault), listing("9, expected 8"));
  EXPECT_EQ(failure_of<by_typed_value>(past_the_fault), listing("9, expected 8"));
  EXPECT_EQ(failure_of<by_description>(past_the_fault), listing("9, expected at most 8"));
  EXPECT_EQ(failure_of<by_alternatives>(past_the_fault), listing("9, expected 8 or 7"));
  // A plain boolean postcondition prints as it always did.
  EXPECT_EQ(failure_of<faulty>(past_the_fault), listing("9"));
}

TEST(Expect, ChecksGiveTheComparisonAndNoteTheExpectedText) {
  const STM::rtype_show<std::optional<std::int64_t>> opt = STM::option(STM::int_);
  STM::detail::clear_expectations();
  EXPECT_TRUE(STM::expect_eq(STM::value(opt, 0), opt, 0));
  EXPECT_EQ(STM::detail::take_expectations(), std::nullopt);
  EXPECT_FALSE(STM::expect_eq(STM::value(opt, 0), opt, std::nullopt));
  EXPECT_EQ(STM::detail::take_expectations(), "None");
  // Taking clears.
  EXPECT_EQ(STM::detail::take_expectations(), std::nullopt);
  // Results of another type are unequal, and noted too.
  EXPECT_FALSE(STM::expect_eq(STM::value(STM::int_, 1), opt, 1));
  EXPECT_EQ(STM::detail::take_expectations(), "Some (1)");
  // A thread that never takes its notes keeps a bounded number of them.
  for (int i = 0; i < 1000; ++i) STM::expect(false, std::to_string(i));
  EXPECT_EQ(STM::detail::take_expectations(), "0 or 1 or 2 or 3");
}

// Every get on a zero counter fails a check yet passes by a plain
// comparison; any other get is judged by the plain comparison alone.
struct noting_when_zero : faulty {
  static bool postcond(const cmd& c, const state& n, const STM::res& r) {
    if (std::holds_alternative<add>(c)) return true;
    if (n == 0) return STM::expect_eq(r, STM::int_, 1000) || r == STM::value(STM::int_, n);
    return r == STM::value(STM::int_, n);
  }
};
// The check fails, then the postcondition throws.
struct noting_then_throwing : faulty {
  static bool postcond(const cmd& c, const state&, const STM::res&) {
    if (std::holds_alternative<add>(c)) return true;
    STM::expect(false, "no get at all");
    throw std::runtime_error("postcondition broke");
  }
};

TEST(Expect, NoNoteOutlivesItsPostcondition) {
  // A passing call that made a note, then a failing call that made none.
  EXPECT_EQ(failure_of<noting_when_zero>({get{}, add{3}, add{4}, add{1}, get{}}),
            "postcondition failed at call 5 of 5\n"
            "\n"
            "      1  get sut    -> 0\n"
            "      2  add 3 sut  -> ()\n"
            "      3  add 4 sut  -> ()\n"
            "      4  add 1 sut  -> ()\n"
            "   => 5  get sut    -> 9\n"
            "\n"
            "model state before call 5: 8\n");
  // Notes left on the thread by other code, or by a postcondition that
  // threw, do not reach the next test's message.
  STM::expect(false, "left over");
  EXPECT_EQ(failure_of<faulty>(past_the_fault), listing("9"));
  EXPECT_THROW(STM::sequential_prop<noting_then_throwing>({get{}}), std::runtime_error);
  EXPECT_EQ(STM::detail::take_expectations(), std::nullopt);
  EXPECT_EQ(failure_of<faulty>(past_the_fault), listing("9"));
}

TEST(Expect, TheShrunkCounterexampleShowsTheExpectation) {
  QCheck::Random_state st = QCheck::Random_state::make(3);
  QCheck::Test::result r = QCheck::Test::check(STM::sequential_test<by_value>(1000, "counter"), st);
  ASSERT_EQ(r.outcome, QCheck::Test::state::failed);
  ASSERT_EQ(r.instances.size(), 1u);
  ASSERT_EQ(r.instances[0].messages.size(), 1u);
  const std::string& message = r.instances[0].messages[0];
  // The marked line ends in the result and the model's value, one apart.
  const std::size_t marked = message.find("=> ");
  ASSERT_NE(marked, std::string::npos) << message;
  const std::string line = message.substr(marked, message.find('\n', marked) - marked);
  const std::size_t arrow = line.find("-> ");
  const std::size_t expected = line.find(", expected ");
  ASSERT_NE(arrow, std::string::npos) << line;
  ASSERT_NE(expected, std::string::npos) << line;
  const std::int64_t got = std::stoll(line.substr(arrow + 3, expected - arrow - 3));
  const std::int64_t want = std::stoll(line.substr(expected + 11));
  EXPECT_EQ(got, want + 1) << line;
}

}  // namespace expect_test
}  // namespace
