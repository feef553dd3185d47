// The bounded quantifiers: inclusive bounds, increasing order, the first
// decisive result ends the walk, and the predicate never sees a value
// outside the bounds.
#include <gtest/gtest.h>

#include <vector>

#include "show.h"
#include "vetra_runtime/quantifiers.h"

namespace {

using Cases::z;
using Cases::zs;

// A predicate that records every argument it is called with.
struct recorder {
  std::vector<std::string> calls;
  auto answering(auto answer) {
    // The returned function keeps a pointer to this recorder and its own copy of answer, so the
    // recorder must outlive it and must not be moved in the meantime.
    return [this, answer](const ::Z::t& i) {
      calls.push_back(::Z::to_string(i));
      return answer(i);
    };
  }
};

TEST(Quantifiers, EmptyRangesDecideWithoutCallingThePredicate) {
  recorder r;
  // This predicate would say true to anything, so the false from exists on an empty range can only
  // come from not calling it.
  auto any = r.answering([](const ::Z::t&) { return true; });
  EXPECT_TRUE(Vetra_runtime::Z::forall(z(3), z(2), any));
  EXPECT_FALSE(Vetra_runtime::Z::exists(z(3), z(2), any));
  EXPECT_TRUE(Vetra_runtime::Z::forall(zs("100000000000000000000"), z(-5), any));
  EXPECT_TRUE(r.calls.empty());
}

TEST(Quantifiers, ForallStopsAtTheFirstFalse) {
  recorder r;
  EXPECT_FALSE(
      Vetra_runtime::Z::forall(z(0), z(5), r.answering([](const ::Z::t& i) { return i < z(2); })));
  // 0 and 1 pass and 2 is the first failure. It is still recorded, because the call is logged
  // before the answer is computed, and 3 to 5 are not visited.
  EXPECT_EQ(r.calls, (std::vector<std::string>{"0", "1", "2"}));
}

TEST(Quantifiers, ExistsStopsAtTheFirstTrue) {
  recorder r;
  EXPECT_TRUE(Vetra_runtime::Z::exists(z(-2), z(5),
                                       r.answering([](const ::Z::t& i) { return i == z(1); })));
  EXPECT_EQ(r.calls, (std::vector<std::string>{"-2", "-1", "0", "1"}));
}

TEST(Quantifiers, BothBoundsAreIncludedAndNothingBeyond) {
  // One recorder serves both walks. Neither predicate ends its walk early, so the log holds the
  // whole range 4 to 6 followed by the single value 7, whose lower and upper bounds are equal.
  recorder r;
  EXPECT_TRUE(
      Vetra_runtime::Z::forall(z(4), z(6), r.answering([](const ::Z::t&) { return true; })));
  EXPECT_FALSE(
      Vetra_runtime::Z::exists(z(7), z(7), r.answering([](const ::Z::t&) { return false; })));
  EXPECT_EQ(r.calls, (std::vector<std::string>{"4", "5", "6", "7"}));
}

TEST(Quantifiers, RangesPastTheNativeIntegers) {
  recorder r;
  // The range starts one below the largest native integer, 2^62 - 1, and the match is 2^62, so the
  // walk must step over the native limit without wrapping. The upper bound is one further and is
  // never visited.
  EXPECT_TRUE(Vetra_runtime::Z::exists(
      zs("4611686018427387902"), zs("4611686018427387905"),
      r.answering([](const ::Z::t& i) { return i == zs("4611686018427387904"); })));
  EXPECT_EQ(r.calls, (std::vector<std::string>{"4611686018427387902", "4611686018427387903",
                                               "4611686018427387904"}));
}

}  // namespace
