// The ready arbitraries: drawn values stay in their bounds, and the shrink
// candidates move towards the simplest value in the documented order.
#include "STM/arbitraries.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "exn/exn.h"

namespace {
namespace arbitraries_test {

using QCheck::Iter::to_vector;

// Each call starts again from the same seed, so the coverage checks are repeatable and two equal
// generators give equal lists, which `expect_same_arbitrary` relies on.
template <class T>
std::vector<T> draws(const QCheck::arbitrary<T>& arb, int n) {
  QCheck::Random_state st = QCheck::Random_state::make(5);
  return QCheck::Gen::generate(n, arb.gen, st);
}

TEST(IntRange, DrawsCoverTheRangeAndNothingElse) {
  struct row {
    std::int64_t lo, hi;
  };
  for (const row r : std::vector<row>{{0, 3}, {-3, 3}, {5, 8}, {-8, -5}, {7, 7}}) {
    // One slot per value, indexed by the distance from `lo`: in -8..-5, the value -6 marks slot 2.
    // The bound checks must come before the write, as a value out of range would index outside
    // `seen`.
    std::vector<bool> seen(static_cast<std::size_t>(r.hi - r.lo + 1), false);
    for (std::int64_t x : draws(STM::Arb::int_range(r.lo, r.hi), 400)) {
      ASSERT_GE(x, r.lo);
      ASSERT_LE(x, r.hi);
      seen[static_cast<std::size_t>(x - r.lo)] = true;
    }
    for (bool b : seen) EXPECT_TRUE(b) << r.lo << ".." << r.hi;
  }
  EXPECT_THROW(STM::Arb::int_range(2, 1), Exn::Invalid_argument);
  EXPECT_EQ((*STM::Arb::int_range(0, 9).print)(7), "7");
}

TEST(IntRange, ShrinksTowardsZeroOrTheNearerBound) {
  struct row {
    std::int64_t lo, hi, x;
    std::vector<std::int64_t> candidates;
  };
  // The target is 0 when the range holds it, otherwise the bound nearer to 0. It is the first
  // candidate; the next ones keep half the distance from `x`, then a quarter, down to 1. For 13 in
  // 5..100 the distance is 8, so 13 - 8, 13 - 4, 13 - 2 and 13 - 1 give 5, 9, 11, 12.
  const std::vector<row> rows{
      {0, 100, 10, {0, 5, 8, 9}},
      {-100, 100, -10, {0, -5, -8, -9}},
      {0, 100, 0, {}},
      {0, 100, 1, {0}},
      {5, 100, 13, {5, 9, 11, 12}},
      {-100, -5, -13, {-5, -9, -11, -12}},
      {5, 100, 5, {}},
      {INT64_MIN, INT64_MAX, INT64_MIN, {0, INT64_MIN / 2, INT64_MIN / 4 * 3}},
  };
  for (const row& r : rows) {
    const auto shrink = *STM::Arb::int_range(r.lo, r.hi).shrink;
    // From INT64_MIN the halving yields far more candidates than its row lists, so only the first
    // three are taken. That row divides by 4 before multiplying by 3, as the other order would
    // overflow.
    const std::vector<std::int64_t> got =
        r.lo == INT64_MIN ? QCheck::Iter::take(3, shrink(r.x)) : to_vector(shrink(r.x));
    EXPECT_EQ(got, r.candidates) << r.x << " in " << r.lo << ".." << r.hi;
    for (std::int64_t c : got) {
      EXPECT_GE(c, r.lo);
      EXPECT_LE(c, r.hi);
    }
  }
}

TEST(SmallString, DrawsAreShortAndPrintable) {
  // Both extreme lengths must turn up, so a generator that stops short of 4 or leaves out the
  // empty string fails.
  bool empty = false, longest = false;
  for (const std::string& s : draws(STM::Arb::small_string(4), 300)) {
    ASSERT_LE(s.size(), 4u);
    for (char c : s) {
      ASSERT_GE(c, ' ');
      ASSERT_LE(c, '~');
    }
    empty = empty || s.empty();
    longest = longest || s.size() == 4;
  }
  EXPECT_TRUE(empty);
  EXPECT_TRUE(longest);
  EXPECT_THROW(STM::Arb::small_string(-1), Exn::Invalid_argument);
  EXPECT_EQ((*STM::Arb::small_string().print)("a\"b"), "\"a\\\"b\"");
}

TEST(SmallString, ShrinksByRemovingThenBySimplifyingCharacters) {
  struct row {
    std::string s;
    std::vector<std::string> candidates;
  };
  // Shorter strings come first, then one character at a time becomes `a`, the simplest. An `a`
  // gives no candidate of its own: "xay" ends with "aay" and "xaa", with nothing for its middle
  // letter.
  const std::vector<row> rows{
      {"", {}},
      {"a", {""}},
      {"x", {"", "a"}},
      {"xy", {"", "x", "y", "ay", "xa"}},
      {"xay", {"x", "xa", "xy", "ay", "aay", "xaa"}},
  };
  const auto shrink = *STM::Arb::small_string().shrink;
  for (const row& r : rows) EXPECT_EQ(to_vector(shrink(r.s)), r.candidates) << r.s;
}

TEST(ElementOf, DrawsEveryElementAndShrinksTowardsEarlierOnes) {
  const std::vector<std::string> xs{"a", "b", "c", "d", "e"};
  const auto arb =
      STM::Arb::element_of(xs, QCheck::Print::string_of<std::string>(QCheck::Print::string));
  std::vector<std::string> seen;
  for (const std::string& x : draws(arb, 200)) {
    ASSERT_NE(std::find(xs.begin(), xs.end(), x), xs.end());
    if (std::find(seen.begin(), seen.end(), x) == seen.end()) seen.push_back(x);
  }
  EXPECT_EQ(seen.size(), xs.size());
  const auto shrink = *arb.shrink;
  // Shrinking works on positions: "e" is at 4, and 4 - 4, 4 - 2 and 4 - 1 pick positions 0, 2 and
  // 3.
  EXPECT_EQ(to_vector(shrink("e")), (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_EQ(to_vector(shrink("b")), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(to_vector(shrink("a")).empty());
  // "z" is not in the list, so it has no position to move down from.
  EXPECT_TRUE(to_vector(shrink("z")).empty());
  EXPECT_EQ((*arb.print)("c"), "\"c\"");
  EXPECT_THROW(STM::Arb::element_of<int>({}, nullptr), Exn::Invalid_argument);
}

// The braced forms (of literals, of strings, of integers) are other entry
// points into the library: each must give the arbitrary of the vector form,
// draw for draw and candidate for candidate.
template <class T>
void expect_same_arbitrary(const QCheck::arbitrary<T>& got, const QCheck::arbitrary<T>& want,
                           const std::vector<T>& xs) {
  EXPECT_EQ(draws(got, 100), draws(want, 100));
  // Pass the whole list as `xs`, so that the shrinks from each position are compared, in order.
  for (const T& x : xs) {
    EXPECT_EQ(to_vector((*got.shrink)(x)), to_vector((*want.shrink)(x)));
    EXPECT_EQ((*got.print)(x), (*want.print)(x));
  }
}

TEST(ElementOf, BracedListsGiveTheVectorFormsArbitrary) {
  const std::vector<std::string> words{"a", "b", "c", "d", "e"};
  const QCheck::Print::string_of<std::string> quoted = QCheck::Print::string;
  const auto by_vector = STM::Arb::element_of(words, quoted);
  expect_same_arbitrary(
      STM::Arb::element_of<std::string>({"a", "b", "c", "d", "e"}, QCheck::Print::string),
      by_vector, words);
  expect_same_arbitrary(STM::Arb::element_of<std::string>({"a", "b", "c", "d", "e"}, quoted),
                        by_vector, words);
  // A braced list of strings, not literals, is the other braced entry.
  expect_same_arbitrary(
      STM::Arb::element_of<std::string>({words[0], words[1], words[2], words[3], words[4]}, quoted),
      by_vector, words);
  // This printer's output differs from the quoted form, so a braced form that ignored its printer
  // argument would fail here.
  expect_same_arbitrary(
      STM::Arb::element_of<std::string>({"a", "b", "c", "d", "e"},
                                        [](const std::string& s) { return "<" + s + ">"; }),
      STM::Arb::element_of(words, QCheck::Print::string_of<std::string>(
                                      [](const std::string& s) { return "<" + s + ">"; })),
      words);

  // The values are not sorted: 0 stands last and still shrinks to the elements before it, since
  // position decides and not size.
  const std::vector<std::int64_t> ints{7, -1, 3, 0};
  expect_same_arbitrary(
      STM::Arb::element_of<std::int64_t>({7, -1, 3, 0}, QCheck::Print::int_),
      STM::Arb::element_of(ints, QCheck::Print::string_of<std::int64_t>(QCheck::Print::int_)),
      ints);

  EXPECT_THROW(STM::Arb::element_of<std::string>({}, QCheck::Print::string), Exn::Invalid_argument);
  EXPECT_THROW(STM::Arb::element_of<std::int64_t>({}, QCheck::Print::int_), Exn::Invalid_argument);
}

}  // namespace arbitraries_test
}  // namespace
