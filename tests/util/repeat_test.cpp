// Through the umbrella header, which must stand on its own.
#include "util/util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct repeat_case {
  std::string what;
  std::int64_t n;
  // Calls are counted from 1, which leaves 0 free to mean that no call fails.
  int false_on_call;  // 0: always true
  bool expected;
  int expected_calls;
};

TEST(Repeat, CallsThePropertyUntilItFailsOrTheCountIsReached) {
  const std::vector<repeat_case> cases = {
      {"zero times", 0, 1, true, 0},
      {"once, true", 1, 0, true, 1},
      {"three times, true", 3, 0, true, 3},
      {"false on the second call", 3, 2, false, 2},
      {"false on the first call", 5, 1, false, 1},
      {"false on the last call", 4, 4, false, 4},
  };
  for (const repeat_case& c : cases) {
    int calls = 0;
    std::vector<int> inputs;
    bool answer = Util::repeat(
        c.n,
        [&](int x) {
          ++calls;
          inputs.push_back(x);
          // The counter is already raised here: with 3 repetitions and false_on_call 2, the first
          // call compares 1 with 2 and answers true, the second answers false, and a third must
          // not follow.
          return calls != c.false_on_call;
        },
        17);
    EXPECT_EQ(answer, c.expected) << c.what;
    EXPECT_EQ(calls, c.expected_calls) << c.what;
    // Every call must have received the same 17; zero calls must leave an empty vector.
    EXPECT_EQ(inputs, std::vector<int>(static_cast<std::size_t>(c.expected_calls), 17)) << c.what;
  }
}

TEST(Repeat, ANegativeCountFailsBeforeAnyCall) {
  int calls = 0;
  try {
    Util::repeat(
        -1,
        [&](int) {
          ++calls;
          return true;
        },
        0);
    FAIL() << "no exception";
  } catch (const Exn::Failure& e) {
    EXPECT_EQ(e.message(), "repeat: negative repetition count");
  }
  // Zero calls show that the count is checked before the property runs.
  EXPECT_EQ(calls, 0);
}

}  // namespace
