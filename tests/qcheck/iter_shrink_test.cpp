// Candidate streams and shrinkers: candidate orders, laziness and early stop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qcheck/iter.h"
#include "qcheck/shrink.h"

namespace {

using namespace QCheck;
using ints = std::vector<std::int64_t>;
using strs = std::vector<std::string>;

// A stream of 0, 1, 2, ... that counts how many candidates it built.
Iter::iter<int> counting(int& built, int n) {
  // The stream keeps a reference to the caller's counter and a copy of n, so the counter must
  // outlive the stream. A second run starts again at 0 while the counter goes on from its old
  // value.
  return [&built, n](Iter::consumer<int> k) {
    for (int i = 0; i < n; ++i) {
      // Counted before the consumer is asked, so the candidate that makes the consumer stop is
      // included in the count.
      ++built;
      if (!k(i)) return false;
    }
    return true;
  };
}

TEST(Iter, BasicStreams) {
  EXPECT_EQ(Iter::to_vector(Iter::empty<int>()), std::vector<int>{});
  EXPECT_EQ(Iter::to_vector(Iter::return_(7)), std::vector<int>{7});
  EXPECT_EQ(Iter::to_vector(Iter::of_vector<int>({1, 2, 3})), (std::vector<int>{1, 2, 3}));
  const auto appended = Iter::append(Iter::of_vector<int>({1, 2}), Iter::return_(3));
  EXPECT_EQ(Iter::to_vector(appended), (std::vector<int>{1, 2, 3}));
  const auto mapped = Iter::map([](const int& x) { return std::to_string(x * 10); }, appended);
  EXPECT_EQ(Iter::to_vector(mapped), (strs{"10", "20", "30"}));
  const auto odd = Iter::filter([](const int& x) { return x % 2 == 1; }, appended);
  EXPECT_EQ(Iter::to_vector(odd), (std::vector<int>{1, 3}));
}

TEST(Iter, StopsAsSoonAsTheConsumerAsks) {
  int built_a = 0, built_b = 0, mapped = 0;
  const auto stream = Iter::map(
      [&mapped](const int& x) {
        ++mapped;
        return x;
      },
      Iter::append(counting(built_a, 5), counting(built_b, 5)));
  EXPECT_EQ(Iter::take(3, stream), (std::vector<int>{0, 1, 2}));
  // Three, not four: take has to refuse on its third candidate instead of waiting for the next
  // one. These counters are read before the stream runs again below, since those runs add to the
  // same variables.
  EXPECT_EQ(built_a, 3);
  EXPECT_EQ(built_b, 0);  // the second stream is never started
  EXPECT_EQ(mapped, 3);
  // The stream reports whether it was stopped.
  EXPECT_FALSE(stream([](const int&) { return false; }));
  EXPECT_TRUE(stream([](const int&) { return true; }));
}

TEST(ShrinkInt, TowardsZero) {
  struct row {
    std::int64_t x;
    ints candidates;
  };
  // The distance from candidate to x starts at x itself and halves with truncation until it
  // reaches zero. For 10 the distances are 10, 5, 2, 1, which give 0, 5, 8, 9; for -10 they are
  // negative and mirror that.
  const std::vector<row> rows = {
      {0, {}},
      {1, {0}},
      {-1, {0}},
      {2, {0, 1}},
      {10, {0, 5, 8, 9}},
      {-10, {0, -5, -8, -9}},
      {100, {0, 50, 75, 88, 94, 97, 99}},
  };
  for (const row& r : rows) EXPECT_EQ(Iter::to_vector(Shrink::int_(r.x)), r.candidates) << r.x;
  // Extremes neither overflow nor repeat.
  const ints big = Iter::to_vector(Shrink::int_(INT64_MIN));
  EXPECT_EQ(big.front(), 0);
  EXPECT_EQ(big.back(), INT64_MIN + 1);
  // The distance from INT64_MIN has magnitude 2^63, then 2^62, down to 2^0, which makes 64
  // candidates: the first is 0 and the last is one step from x.
  EXPECT_EQ(big.size(), 64u);
}

TEST(ShrinkListSpine, CandidateTable) {
  struct row {
    strs list;
    std::vector<strs> candidates;
  };
  // Up to four elements the candidates are small fixed patterns. From five on, the front half
  // (rounded up) comes first, then each candidate of that half with the untouched back half
  // appended: for [a..e] that is [a, b, c], then the four candidates of [a, b, c] each followed by
  // [d, e].
  const std::vector<row> rows = {
      {{}, {}},
      {{"a"}, {{}}},
      {{"a", "b"}, {{}, {"a"}, {"b"}}},
      {{"a", "b", "c"}, {{"a"}, {"a", "b"}, {"a", "c"}, {"b", "c"}}},
      {{"a", "b", "c", "d"}, {{"a", "b", "c"}, {"a", "b", "d"}, {"a", "c", "d"}, {"b", "c", "d"}}},
      {{"a", "b", "c", "d", "e"},
       {{"a", "b", "c"},
        {"a", "d", "e"},
        {"a", "b", "d", "e"},
        {"a", "c", "d", "e"},
        {"b", "c", "d", "e"}}},
      {{"a", "b", "c", "d", "e", "f"},
       {{"a", "b", "c"},
        {"a", "d", "e", "f"},
        {"a", "b", "d", "e", "f"},
        {"a", "c", "d", "e", "f"},
        {"b", "c", "d", "e", "f"}}},
      // Ten: the halves recurse into the front: [a..e], then [a..c]+[f..j], ...
      {{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"},
       {{"a", "b", "c", "d", "e"},
        {"a", "b", "c", "f", "g", "h", "i", "j"},
        {"a", "d", "e", "f", "g", "h", "i", "j"},
        {"a", "b", "d", "e", "f", "g", "h", "i", "j"},
        {"a", "c", "d", "e", "f", "g", "h", "i", "j"},
        {"b", "c", "d", "e", "f", "g", "h", "i", "j"}}},
  };
  for (const row& r : rows) {
    EXPECT_EQ(Iter::to_vector(Shrink::list_spine(r.list)), r.candidates) << r.list.size();
  }
}

TEST(ShrinkListSpine, LogarithmicCount) {
  std::vector<int> big(1 << 16);
  // Each halving adds one candidate until four elements are left. By the table's pattern 65536
  // elements need 14 halvings, and the last four add 4 candidates, 18 in all.
  EXPECT_LE(Iter::to_vector(Shrink::list_spine(big)).size(), 20u);
}

TEST(ShrinkListElems, PositionByPositionInShrinkerOrder) {
  const auto elems = Shrink::list_elems(Shrink::shrinker<std::int64_t>(Shrink::int_));
  // Each candidate changes one position and keeps the rest: 2 gives 0 and 1, the 0 in the middle
  // gives nothing, and -1 gives 0.
  EXPECT_EQ(Iter::to_vector(elems(ints{2, 0, -1})),
            (std::vector<ints>{{0, 0, -1}, {1, 0, -1}, {2, 0, 0}}));
  // The expected value is a stream without candidates, not a stream holding one empty list.
  EXPECT_EQ(Iter::to_vector(elems(ints{})), std::vector<ints>{});
}

TEST(ShrinkList, SpineThenElements) {
  const auto with = Shrink::list<std::int64_t>(Shrink::int_);
  EXPECT_EQ(Iter::to_vector(with(ints{1, 2})),
            (std::vector<ints>{{}, {1}, {2}, {0, 2}, {1, 0}, {1, 1}}));
  const auto without = Shrink::list<std::int64_t>();
  EXPECT_EQ(Iter::to_vector(without(ints{1, 2})), (std::vector<ints>{{}, {1}, {2}}));
}

TEST(ShrinkList, CandidatesBuiltOnlyWhenReached) {
  int element_calls = 0;
  const Shrink::shrinker<std::int64_t> counted = [&element_calls](const std::int64_t& x) {
    ++element_calls;
    return Shrink::int_(x);
  };
  // The optional holds a copy of the function, but the copy still refers to the same counter, so
  // calls made inside the list shrinker are seen here.
  const auto s = Shrink::list(std::optional(counted));
  // Stopping within the spine never asks the element shrinker.
  EXPECT_EQ(Iter::take(2, s(ints{5, 6, 7})).size(), 2u);
  EXPECT_EQ(element_calls, 0);
  // Stopping at the first element candidate asks it once.
  EXPECT_EQ(Iter::take(5, s(ints{5, 6, 7})).back(), (ints{0, 6, 7}));
  // The spine of three elements yields four candidates, so the fifth is the first that needs the
  // element shrinker. It comes from 5; 6 and 7 have not been asked yet.
  EXPECT_EQ(element_calls, 1);
}

TEST(ShrinkFilterAndNil, KeepOnlyAcceptedCandidates) {
  EXPECT_TRUE(Iter::to_vector(Shrink::nil<int>()(3)).empty());
  std::vector<ints> tested;
  const auto s = Shrink::filter(
      [&tested](const ints& l) {
        tested.push_back(l);
        return l.size() == 1;
      },
      Shrink::list<std::int64_t>());
  EXPECT_EQ(Iter::take(1, s(ints{1, 2})), (std::vector<ints>{{1}}));
  // The unfiltered order is {}, {1}, {2}. The empty list is refused, {1} is accepted and ends the
  // take, and {2} never reaches the predicate.
  EXPECT_EQ(tested, (std::vector<ints>{{}, {1}}));  // tested just before being offered
}

TEST(ShrinkOptionAndPair, Orders) {
  const auto o = Shrink::option(Shrink::shrinker<std::int64_t>(Shrink::int_));
  EXPECT_EQ(Iter::to_vector(o(std::optional<std::int64_t>(2))),
            (std::vector<std::optional<std::int64_t>>{std::nullopt, 0, 1}));
  EXPECT_TRUE(Iter::to_vector(o(std::nullopt)).empty());
  const auto p = Shrink::pair(Shrink::shrinker<std::int64_t>(Shrink::int_),
                              Shrink::shrinker<std::int64_t>(Shrink::int_));
  using pr = std::pair<std::int64_t, std::int64_t>;
  // The first component runs through its candidates beside the original second one, then the
  // second beside the original first; no candidate changes both.
  EXPECT_EQ(Iter::to_vector(p(pr{1, 2})), (std::vector<pr>{{0, 2}, {1, 0}, {1, 1}}));
}

}  // namespace
