// The thorough shrinker: its candidates and their order, the cut after the
// failing call, and shrinking to the shortest sequence under the sequential
// test where the standard shrinker stops early.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../../../bench/shrink_faults.h"
#include "STM/sequential.h"
#include "qcheck/iter.h"
#include "qcheck/random.h"
#include "qcheck/test.h"
#include "thorough_shrink.h"

namespace {

using list = std::vector<int>;
using STM::Internal::shrink_list_thorough;

// Drains the lazy iterator into a vector so that a test can compare the whole order at once.
// Without an element shrinker only removals are offered, so the expected lists hold nothing but
// shorter sequences.
std::vector<list> candidates(const list& l,
                             std::optional<QCheck::Shrink::shrinker<int>> elem = {}) {
  return QCheck::Iter::to_vector(shrink_list_thorough<int>(elem, l));
}

TEST(ThoroughShrink, OffersSpineThenSingleThenAdjacentThenAnyPairRemovals) {
  // The noted failing call outlives a single shrink, so a note left by an earlier test could slip
  // a cut candidate into this list.
  STM::Internal::forget_failing_call();
  const std::vector<list> c = candidates({1, 2, 3, 4, 5});
  // Candidates are not deduplicated: {2, 3, 4, 5} comes once from the spine and again as a single
  // removal. The four adjacent pairs and the six others make up the ten pairs of five elements.
  const std::vector<list> expected = {// spine
                                      {1, 2, 3},
                                      {1, 4, 5},
                                      {1, 2, 4, 5},
                                      {1, 3, 4, 5},
                                      {2, 3, 4, 5},
                                      // single removals
                                      {2, 3, 4, 5},
                                      {1, 3, 4, 5},
                                      {1, 2, 4, 5},
                                      {1, 2, 3, 5},
                                      {1, 2, 3, 4},
                                      // adjacent pairs
                                      {3, 4, 5},
                                      {1, 4, 5},
                                      {1, 2, 5},
                                      {1, 2, 3},
                                      // other pairs
                                      {2, 4, 5},
                                      {2, 3, 5},
                                      {2, 3, 4},
                                      {1, 3, 5},
                                      {1, 3, 4},
                                      {1, 2, 4}};
  EXPECT_EQ(c, expected);
}

TEST(ThoroughShrink, CutsAfterTheFailingCallOnlyForANoteOfTheSameLength) {
  struct note_case {
    std::size_t length, executed;
    bool cut;
  };
  // Only the first note fits a list of six. The second was taken for a sequence of seven, and in
  // the third all six commands ran, so a cut after them would remove nothing.
  for (const note_case& n :
       {note_case{6, 2, true}, note_case{7, 2, false}, note_case{6, 6, false}}) {
    STM::Internal::note_failing_call(n.length, n.executed);
    const std::vector<list> c = candidates({1, 2, 3, 4, 5, 6});
    // The spine of six offers five candidates; the cut comes right after.
    ASSERT_GT(c.size(), 5U);
    // Index 5 is the first place after the spine. With length 6 and 2 executed, the cut keeps the
    // first two elements, {1, 2}; otherwise the single removals start here.
    EXPECT_EQ(c[5] == list({1, 2}), n.cut) << n.length << " " << n.executed;
  }
  // Clears the last note so that it does not reach tests that run later in the same process.
  STM::Internal::forget_failing_call();
}

TEST(ThoroughShrink, ShrinksElementsAloneThenInPairsOnShortLists) {
  STM::Internal::forget_failing_call();
  // Offers one candidate per element and none at 0. Since 0 / 2 is 0 again, an unguarded version
  // would offer the same value without making progress.
  const QCheck::Shrink::shrinker<int> halve = [](const int& x) {
    return x == 0 ? QCheck::Iter::empty<int>() : QCheck::Iter::return_(x / 2);
  };
  // For two elements the single removals are not listed again after the spine, though the adjacent
  // pair still repeats the empty list.
  const std::vector<list> c = candidates({4, 6}, halve);
  // Spine of two ([], [4], [6]), the adjacent pair ([]), then 4 -> 2, 6 -> 3,
  // then both at once.
  const std::vector<list> expected = {{}, {4}, {6}, {}, {2, 6}, {4, 3}, {2, 3}};
  EXPECT_EQ(c, expected);
}

TEST(ThoroughShrink, IsLazy) {
  STM::Internal::forget_failing_call();
  list long_list(2000);
  int offered = 0;
  // Returning false asks the iterator to stop, here at the third candidate. A list of 2000 has
  // 1,999,000 pairs to remove, so building every candidate up front would be costly.
  shrink_list_thorough<int>(std::nullopt, long_list)([&](const list&) { return ++offered < 3; });
  EXPECT_EQ(offered, 3);
}

// The length of the counter-example a test reports (one command per line).
std::size_t reported_length(const QCheck::Test::result& r) {
  // A test that did not fail reports no instance and counts as length 0.
  if (r.instances.empty()) return 0;
  const std::string& text = r.instances.front().text;
  std::size_t lines = 0;
  for (char ch : text) lines += ch == '\n';
  // A last line without a newline still counts: "a\nb" has one newline and gives 2, as does
  // "a\nb\n". The empty case is settled first because back() needs a non-empty string.
  return text.empty() ? 0 : lines + (text.back() != '\n');
}

// Entry i belongs to seed i. Each seed gets a fresh random state, so the results of two
// specifications can be compared index by index.
template <class S>
std::vector<std::size_t> lengths_over_seeds(int seeds) {
  std::vector<std::size_t> out;
  const QCheck::Test::t test = STM::sequential_test<S>(1000, "fault");
  for (int seed = 0; seed < seeds; ++seed) {
    QCheck::Random_state st = QCheck::Random_state::make(seed);
    out.push_back(reported_length(QCheck::Test::check(test, st)));
  }
  return out;
}

TEST(ThoroughShrink, ReachesTheShortestSequenceWhereTheStandardShrinkerStops) {
  using standard = Shrink_faults::counter<7, STM::shrinking::standard>;
  using thorough = Shrink_faults::counter<7, STM::shrinking::thorough>;
  const std::vector<std::size_t> plain = lengths_over_seeds<standard>(30);
  const std::vector<std::size_t> full = lengths_over_seeds<thorough>(30);
  std::size_t plain_longer = 0;
  for (int i = 0; i < 30; ++i) {
    // Exactly 8 is required for each seed. A seed on which the fault was missed would give 0 and
    // fail here too.
    EXPECT_EQ(full[static_cast<std::size_t>(i)], 8U) << "seed " << i;
    plain_longer += plain[static_cast<std::size_t>(i)] > 8;
  }
  // The fixture is one where the standard shrinker leaves extra commands.
  EXPECT_GT(plain_longer, 15U);
}

TEST(ThoroughShrink, GivesTheCanonicalPathCounterExample) {
  using graph = Shrink_faults::graph<STM::shrinking::thorough>;
  const QCheck::Test::t test = STM::sequential_test<graph>(1000, "graph");
  for (int seed : {1, 2, 3}) {
    QCheck::Random_state st = QCheck::Random_state::make(seed);
    const QCheck::Test::result r = QCheck::Test::check(test, st);
    // Stops the test before front() is called on what would be an empty list of instances.
    ASSERT_EQ(r.outcome, QCheck::Test::state::failed) << seed;
    // Different seeds must end in the same text, with both vertices shrunk to 0; the indentation
    // and the final newline are part of the comparison.
    EXPECT_EQ(r.instances.front().text, "   add_vertex 0\n   check_path 0 0\n") << seed;
  }
}

}  // namespace
