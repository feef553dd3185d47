// The random state and the generators: determinism, bounds, distributions
// and the documented draw orders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "qcheck/gen.h"
#include "qcheck/random.h"

namespace {

using QCheck::Random_state;
using namespace QCheck::Gen;

// The bounds of a signed 63-bit integer, with one more negative value than positive ones. The
// shift is done on a 64-bit one because a plain int is too narrow for it.
constexpr std::int64_t min_native = -(std::int64_t{1} << 62);
constexpr std::int64_t max_native = (std::int64_t{1} << 62) - 1;

// A generator that records its tag each time it draws, and yields the tag.
gen<std::string> tagged(std::vector<std::string>& log, std::string tag) {
  // The log is held by reference and must outlive the generator; the tag is copied into it.
  return [&log, tag](Random_state& st) {
    // One word per call, so that a draw moves the state. The oneof test relies on this exact
    // amount when it advances its mirror.
    st.next_u64();
    log.push_back(tag);
    return tag;
  };
}

TEST(RandomState, SameSeedSameSequenceAndCopiesContinueIt) {
  Random_state a = Random_state::make(42);
  Random_state b = Random_state::make(42);
  Random_state c = Random_state::make(43);
  std::vector<std::uint64_t> xs, ys, zs;
  for (int i = 0; i < 8; ++i) {
    xs.push_back(a.next_u64());
    ys.push_back(b.next_u64());
    zs.push_back(c.next_u64());
  }
  EXPECT_EQ(xs, ys);
  EXPECT_NE(xs, zs);
  // Copied after eight draws: the copy must carry the current position, not restart from the seed.
  // The two states are separate, so the order in which the arguments below are evaluated does not
  // matter.
  Random_state copy = a;
  EXPECT_EQ(copy.next_u64(), a.next_u64());
}

TEST(RandomState, KnownFirstWordsForSeedZero) {
  // Fixed by the generator choice: a change here changes every seeded run.
  Random_state st = Random_state::make(0);
  const std::uint64_t first = st.next_u64();
  Random_state again = Random_state::make(0);
  EXPECT_EQ(first, again.next_u64());
  EXPECT_EQ(first, 0x99ec5f36cb75f2b4ULL);
}

TEST(RandomState, BelowIsUniformOverSmallRanges) {
  Random_state st = Random_state::make(5);
  std::array<int, 7> counts{};
  const int draws = 70000;
  for (int i = 0; i < draws; ++i) ++counts[st.below(7)];
  // About 10000 hits are expected for each value with a standard deviation near 93, so 400 is more
  // than four deviations. The seed is fixed, so the counts are the same on each run.
  for (int c : counts) EXPECT_NEAR(c, draws / 7, 400);
}

TEST(RandomState, InRangeCoversTheExtremes) {
  Random_state st = Random_state::make(9);
  for (int i = 0; i < 1000; ++i) {
    const std::int64_t x = st.in_range(-3, 3);
    EXPECT_GE(x, -3);
    EXPECT_LE(x, 3);
  }
  // The full 64-bit range takes one raw word.
  Random_state a = Random_state::make(1), b = Random_state::make(1);
  // Subtracting as unsigned gives the offset from the low end without signed overflow. That offset
  // must equal the raw word, so a word of 0 would stand for INT64_MIN.
  EXPECT_EQ(static_cast<std::uint64_t>(a.in_range(INT64_MIN, INT64_MAX)) -
                static_cast<std::uint64_t>(INT64_MIN),
            b.next_u64());
  EXPECT_EQ(st.in_range(7, 7), 7);
}

TEST(GenInt, FullNativeRangeWithNegatives) {
  Random_state st = Random_state::make(3);
  const gen<std::int64_t> g = int_();
  // Zero lies well inside the range, so these starting values cannot satisfy the end checks below
  // by themselves.
  std::int64_t lo = 0, hi = 0;
  int negatives = 0;
  const int draws = 20000;
  for (int i = 0; i < draws; ++i) {
    const std::int64_t x = g(st);
    ASSERT_GE(x, min_native);
    ASSERT_LE(x, max_native);
    lo = std::min(lo, x);
    hi = std::max(hi, x);
    negatives += x < 0;
  }
  EXPECT_NEAR(negatives, draws / 2, 400);
  // Both ends of the range are reached to within a thousandth of its width.
  EXPECT_LT(lo, min_native + (max_native / 500));
  EXPECT_GT(hi, max_native - (max_native / 500));
}

TEST(GenInt, BoundAndRangeAreInclusive) {
  Random_state st = Random_state::make(11);
  // The maps are ordered, so the first and last keys are the smallest and largest values drawn.
  // Four keys with ends 0 and 3 leave no room for a gap or a stray value.
  std::map<std::int64_t, int> bound_seen, range_seen;
  const gen<std::int64_t> b = int_bound(3);
  const gen<std::int64_t> r = int_range(-2, 1);
  for (int i = 0; i < 4000; ++i) {
    ++bound_seen[b(st)];
    ++range_seen[r(st)];
  }
  EXPECT_EQ(bound_seen.size(), 4u);
  EXPECT_EQ(bound_seen.begin()->first, 0);
  EXPECT_EQ(bound_seen.rbegin()->first, 3);
  EXPECT_EQ(range_seen.size(), 4u);
  EXPECT_EQ(range_seen.begin()->first, -2);
  EXPECT_EQ(range_seen.rbegin()->first, 1);
  EXPECT_EQ(int_bound(0)(st), 0);
  EXPECT_EQ(int_range(5, 5)(st), 5);
  // The difference of these bounds, 2^63 - 1, just fits a signed 64-bit integer, but the number of
  // values, 2^63, does not.
  const gen<std::int64_t> widest = int_range(min_native, max_native);
  for (int i = 0; i < 100; ++i) {
    const std::int64_t x = widest(st);
    EXPECT_GE(x, min_native);
    EXPECT_LE(x, max_native);
  }
}

TEST(GenInt, InvalidBoundsFailAtOnce) {
  struct bad {
    std::function<void()> make;
    std::string message;
  };
  // Each entry builds a generator and never draws from it, so the exception has to come from the
  // construction itself.
  const std::vector<bad> cases = {
      {[] { int_bound(-1); }, "Gen.int_bound"},
      {[] { int_range(2, 1); }, "Gen.int_range"},
      {[] { int_range(0, -1); }, "Gen.int_range"},
      {[] { oneof(std::vector<gen<int>>{}); }, "Gen.oneof"},
      {[] { oneofl(std::vector<int>{}); }, "Gen.oneofl"},
      {[] {
         // The weight is legal by itself, but the total is zero and leaves nothing to pick.
         frequency<int>({{0, pure(1)}});
       },
       "Gen.frequency"},
      {[] {
         // The total is 2, so a check of the sum alone would let this pass; the negative weight
         // has to be refused by itself.
         frequency<int>({{-1, pure(1)}, {3, pure(2)}});
       },
       "Gen.frequency"},
  };
  for (const bad& c : cases) {
    try {
      c.make();
      ADD_FAILURE() << "no exception for " << c.message;
    } catch (const Exn::Invalid_argument& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

TEST(GenNat, FourBands) {
  Random_state st = Random_state::make(17);
  const gen<std::int64_t> g = nat();
  const int draws = 200000;
  // Values of 1000 and above come only from the 1/20 band (9/10 of it);
  // 100..999 from the 1/5 band (9/10 of it) and the 1/20 band (9/100 of it).
  int below_10 = 0, below_100 = 0, below_1000 = 0, rest = 0;
  std::int64_t hi = 0;
  for (int i = 0; i < draws; ++i) {
    const std::int64_t x = g(st);
    ASSERT_GE(x, 0);
    hi = std::max(hi, x);
    (x < 10 ? below_10 : x < 100 ? below_100 : x < 1000 ? below_1000 : rest)++;
  }
  EXPECT_LT(hi, 10000);
  // About 10000 of the draws use the widest band, and roughly one in a hundred of those lies above
  // 9900.
  EXPECT_GT(hi, 9900);
  auto expect_fraction = [&](int n, double p) {
    EXPECT_NEAR(static_cast<double>(n) / draws, p, 0.005) << p;
  };
  // The four bands have weights 1/2, 1/4, 1/5 and 1/20 and end below 10, 100, 1000 and 10000. Each
  // wider band also yields small values: 0.5 + 0.025 + 0.002 + 0.00005 = 0.52705. The four
  // fractions add up to 1.
  expect_fraction(below_10, 0.5 + 0.25 * 0.1 + 0.2 * 0.01 + 0.05 * 0.001);
  expect_fraction(below_100, 0.25 * 0.9 + 0.2 * 0.09 + 0.05 * 0.009);
  expect_fraction(below_1000, 0.2 * 0.9 + 0.05 * 0.09);
  expect_fraction(rest, 0.05 * 0.9);
}

TEST(GenOrder, ApplicativeDrawsRightBeforeLeft) {
  std::vector<std::string> log;
  auto f = pure([](std::string a) { return [a](std::string b) { return a + b; }; });
  // The outer ap draws its argument "b" before it runs the inner ap, which draws "a". The function
  // still receives "a" first, so the result reads "ab" while the log reads b, a.
  const auto g = ap(ap(f, tagged(log, "a")), tagged(log, "b"));
  Random_state st = Random_state::make(1);
  EXPECT_EQ(g(st), "ab");
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
}

TEST(GenOrder, LiftKeepsTheApplicativeOrder) {
  struct three {
    std::string x, y, z;
  };
  std::vector<std::string> log;
  Random_state st = Random_state::make(1);
  // The fields are filled in the order given although the last generator draws first. Both orders
  // are checked, since swapping the draws would change what a seed produces.
  const three t = construct<three>(tagged(log, "x"), tagged(log, "y"), tagged(log, "z"))(st);
  EXPECT_EQ(t.x + t.y + t.z, "xyz");
  EXPECT_EQ(log, (std::vector<std::string>{"z", "y", "x"}));
  log.clear();
  lift([](std::string a, std::string b) { return a + b; }, tagged(log, "1"), tagged(log, "2"))(st);
  EXPECT_EQ(log, (std::vector<std::string>{"2", "1"}));
}

TEST(GenOrder, TriplePairAndListDrawFromTheFirst) {
  std::vector<std::string> log;
  Random_state st = Random_state::make(1);
  triple(tagged(log, "a"), tagged(log, "b"), tagged(log, "c"))(st);
  pair(tagged(log, "p"), tagged(log, "q"))(st);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "p", "q"}));
  log.clear();
  // This generator leaves the state alone and only logs, which shows that the size is asked for
  // once and before the elements.
  const gen<std::int64_t> size = [&log](Random_state&) -> std::int64_t {
    log.push_back("size");
    return 2;
  };
  EXPECT_EQ(list_size(size, tagged(log, "e"))(st).size(), 2u);
  EXPECT_EQ(log, (std::vector<std::string>{"size", "e", "e"}));
}

TEST(GenOrder, OneofDrawsTheIndexThenTheChoice) {
  std::vector<std::string> log;
  const gen<std::string> g =
      oneof<std::string>({tagged(log, "0"), tagged(log, "1"), tagged(log, "2")});
  Random_state st = Random_state::make(8);
  // The mirror starts from the same state and repeats by hand the draws that the generator should
  // make. Equal states at the end prove that no word was drawn beyond those.
  Random_state mirror = st;
  for (int i = 0; i < 20; ++i) {
    const std::string got = g(st);
    const std::uint64_t index = mirror.below(3);
    mirror.next_u64();  // the chosen generator's own draw
    EXPECT_EQ(got, std::to_string(index));
  }
  EXPECT_EQ(st, mirror);
}

TEST(GenOrder, BindAndSizedDrawTheirArgumentFirst) {
  Random_state st = Random_state::make(4);
  Random_state mirror = st;
  const auto g = sized([](std::int64_t n) { return list_repeat(n, int_bound(9)); });
  const std::vector<std::int64_t> xs = g(st);
  // The same order as in sized: the size comes from nat first, then the elements are drawn one
  // after another from the first to the last.
  const std::int64_t n = nat()(mirror);
  EXPECT_EQ(static_cast<std::int64_t>(xs.size()), n);
  for (std::int64_t x : xs) EXPECT_EQ(x, int_bound(9)(mirror));
  const auto b = bind(int_bound(5), [](std::int64_t k) { return pure(k * 10); });
  const std::int64_t k = b(st);
  EXPECT_EQ(k, int_bound(5)(mirror) * 10);
  // Holds only if pure took nothing from the state after bind had drawn its argument.
  EXPECT_EQ(st, mirror);
}

TEST(GenDeterminism, OneSeedRepeatsAComposedGenerator) {
  const auto g = list(pair(int_(), option(string_size(int_bound(5), printable()))));
  Random_state a = Random_state::make(2024), b = Random_state::make(2024);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(g(a), g(b));
}

TEST(GenOther, OptionFrequencyAndCharacters) {
  Random_state st = Random_state::make(21);
  int nones = 0;
  const auto o = option(int_bound(3));
  for (int i = 0; i < 20000; ++i) nones += !o(st).has_value();
  // None is expected in 15 percent of the draws, 3000 of 20000; the tolerance is about five
  // standard deviations.
  EXPECT_NEAR(nones, 3000, 250);
  const auto f = frequency<int>({{1, pure(0)}, {3, pure(1)}});
  int ones = 0;
  for (int i = 0; i < 20000; ++i) ones += f(st);
  EXPECT_NEAR(ones, 15000, 300);
  for (int i = 0; i < 1000; ++i) {
    const char c = printable()(st);
    EXPECT_TRUE(c == '\n' || (c >= ' ' && c <= '~')) << static_cast<int>(c);
  }
}

TEST(GenFrequency, OrdinaryWeightsTakeOneDrawBelowTheTotal) {
  // The draws that seeds replay: one `below(total)`, the weights in turn.
  const std::vector<std::int64_t> weights = {1, 3, 0, 5, 2};
  const QCheck::Gen::weighted_pick pick(weights);
  Random_state st = Random_state::make(77), same = Random_state::make(77);
  for (int i = 0; i < 2000; ++i) {
    // The total is 1 + 3 + 0 + 5 + 2 = 11. A draw of 4 loses 1, then 3, and is 0 at the zero
    // weight; 0 >= 0 moves on, so index 3 is picked and a zero weight never is.
    std::uint64_t r = same.below(11);
    std::size_t expected = 0;
    while (r >= static_cast<std::uint64_t>(weights[expected])) r -= weights[expected++];
    ASSERT_EQ(pick(st), expected);
    ASSERT_TRUE(st == same);
  }
}

TEST(GenFrequency, TotalsPastSixtyFourBitsPickInProportion) {
  // Totals that a 64-bit sum wraps (to 1, to 0) or that only just exceed it.
  constexpr std::int64_t max = INT64_MAX;
  struct row {
    std::vector<std::int64_t> weights;
    std::vector<double> shares;
  };
  // With max = 2^63 - 1 the first total is 2^64 + 1. A pick below the wrapped sum of 1 could only
  // give index 0, far from the even split expected here. The last three totals fit an unsigned
  // 64-bit word but not a signed one.
  const std::vector<row> rows = {
      {{max, max, 3}, {0.5, 0.5, 0}},
      {{max, max, 2}, {0.5, 0.5, 0}},
      {{max, max, max}, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
      {{0, max, 0, max, 0}, {0, 0.5, 0, 0.5, 0}},
      {{max / 2, max, max / 2}, {0.25, 0.5, 0.25}},
      {{max, 2}, {1, 0}},
  };
  constexpr int draws = 4000;
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::PrintToString(r.weights));
    const QCheck::Gen::weighted_pick pick(r.weights);
    Random_state st = Random_state::make(5);
    std::vector<int> seen(r.weights.size(), 0);
    for (int i = 0; i < draws; ++i) ++seen.at(pick(st));
    for (std::size_t i = 0; i < seen.size(); ++i) {
      // The tolerance below would let some picks of a zero weight pass, so those are compared
      // exactly. The small weights 2 and 3 beside huge ones are not zero; their share is merely
      // too small to matter.
      if (r.weights[i] == 0) {
        EXPECT_EQ(seen[i], 0) << i;
      }
      EXPECT_NEAR(seen[i], r.shares[i] * draws, 150) << i;
    }
  }
  // The generator itself: the second of two huge weights is drawn too.
  const auto f = frequency<int>({{max, pure(0)}, {max, pure(1)}, {3, pure(2)}});
  Random_state st = Random_state::make(1);
  int ones = 0;
  // Counts the value 1 alone, since the generator may also yield 2.
  for (int i = 0; i < 1000; ++i) ones += f(st) == 1;
  EXPECT_NEAR(ones, 500, 80);
}

}  // namespace
