// The shrinker of triples: its candidate groups in order, the filter by
// every interleaving's preconditions, and when element candidates come.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "STM/internal.h"
#include "exn/exn.h"
#include "qcheck/iter.h"
#include "support/counting_counter_spec.h"

namespace {
namespace triple_shrink_test {

using namespace Counter;
using M = STM::Internal::Make<careful>;
using list = std::vector<cmd>;
using triple = M::triple;

std::string show_triple(const triple& t) {
  auto one = [](const list& l) {
    std::string s = "[";
    for (std::size_t i = 0; i < l.size(); ++i) s += (i ? "; " : "") + show(l[i]);
    return s + "]";
  };
  return one(std::get<0>(t)) + " " + one(std::get<1>(t)) + " " + one(std::get<2>(t));
}

std::vector<std::string> candidates(const QCheck::Shrink::shrinker<triple>& s, const triple& t) {
  std::vector<std::string> out;
  for (const triple& c : QCheck::Iter::to_vector(s(t))) out.push_back(show_triple(c));
  return out;
}

class Shrink_triple : public ::testing::Test {
 protected:
  void SetUp() override { reset_counts(); }
  QCheck::Shrink::shrinker<triple> shrinker =
      M::shrink_triple(M::spec_arb(), M::spec_arb(), M::spec_arb());
};

TEST_F(Shrink_triple, MovesToThePrefixComeBeforeRemovals) {
  const triple t{{}, {add(1)}, {add(2)}};
  const std::vector<std::string> want = {
      "[add 1] [] [add 2]",  // the left head moved to the prefix
      "[add 2] [add 1] []",  // the right head moved to the prefix
      "[] [] [add 2]",       // removals from the left list
      "[] [add 1] []",       // removals from the right list
      "[] [add 0] [add 2]",  // left element candidates
      "[] [add 1] [add 0]",  // right element candidates
      "[] [add 1] [add 1]",
  };
  EXPECT_EQ(candidates(shrinker, t), want);
}

TEST_F(Shrink_triple, EveryGroupInOrder) {
  const triple t{{add(2), add(1)}, {add(3)}, {add(1), add(0)}};
  const std::vector<std::string> want = {
      // 1. prefix removals
      "[] [add 3] [add 1; add 0]",
      "[add 2] [add 3] [add 1; add 0]",
      "[add 1] [add 3] [add 1; add 0]",
      // 2, 3. list heads moved to the prefix
      "[add 2; add 1; add 3] [] [add 1; add 0]",
      "[add 2; add 1; add 1] [add 3] [add 0]",
      // 4, 5. removals from the left, then the right list
      "[add 2; add 1] [] [add 1; add 0]",
      "[add 2; add 1] [add 3] []",
      "[add 2; add 1] [add 3] [add 1]",
      "[add 2; add 1] [add 3] [add 0]",
      // 6. single commands: prefix, left, right
      "[add 0; add 1] [add 3] [add 1; add 0]",
      "[add 1; add 1] [add 3] [add 1; add 0]",
      "[add 2; add 0] [add 3] [add 1; add 0]",
      "[add 2; add 1] [add 0] [add 1; add 0]",
      "[add 2; add 1] [add 2] [add 1; add 0]",
      "[add 2; add 1] [add 3] [add 0; add 0]",
  };
  EXPECT_EQ(candidates(shrinker, t), want);
}

TEST_F(Shrink_triple, OffersOnlyTriplesWhoseInterleavingsAreAllValid) {
  // Dropping the prefix, or shrinking its add to 0, starves `need 1`.
  const triple t{{add(1)}, {need(1)}, {get()}};
  const std::vector<std::string> want = {
      "[add 1; need 1] [] [get]", "[add 1; get] [need 1] []", "[add 1] [] [get]",
      "[add 1] [need 1] []",      "[add 1] [need 0] [get]",
  };
  EXPECT_EQ(candidates(shrinker, t), want);
  // ... and a left list that breaks when the right one goes first.
  const triple u{{}, {need(0)}, {add(-1), add(1)}};
  for (const std::string& c : candidates(shrinker, u)) {
    EXPECT_NE(c, "[] [need 0] [add -1]");
  }
}

TEST_F(Shrink_triple, ElementCandidatesNeedACommandShrinker) {
  // The specification's own command arbitrary has no shrinker: the given
  // arbitraries' shrinkers are not consulted.
  using N = STM::Internal::Make<no_shrink>;
  const N::arb_fn shrinking = [](const std::int64_t& s) {
    return arb_for(s, draws::careful, true);
  };
  const triple t{{add(2)}, {add(3)}, {add(1)}};
  const std::vector<std::string> want = {
      "[] [add 3] [add 1]", "[add 2; add 3] [] [add 1]", "[add 2; add 1] [add 3] []",
      "[add 2] [] [add 1]", "[add 2] [add 3] []",
  };
  EXPECT_EQ(candidates(N::shrink_triple(shrinking, shrinking, shrinking), t), want);
}

TEST_F(Shrink_triple, NoListElementCandidatesAfterABrokenPrefix) {
  int asked = 0;
  const M::arb_fn counting = [&asked](const std::int64_t& s) {
    ++asked;
    return arb_for(s, draws::careful, true);
  };
  const auto s = M::shrink_triple(M::spec_arb(), counting, counting);
  QCheck::Iter::to_vector(s(triple{{need(1)}, {add(2)}, {add(3)}}));
  EXPECT_EQ(asked, 0);
  QCheck::Iter::to_vector(s(triple{{need(0)}, {add(2)}, {add(3)}}));
  EXPECT_EQ(asked, 2);
}

TEST_F(Shrink_triple, ModelStepFailuresLeaveTheElementCandidates) {
  // The element candidates step the model over the prefix's `boom`; the
  // filter of the earlier groups absorbs the same failure.
  std::vector<std::string> seen;
  auto record = [&](const triple& c) {
    seen.push_back(show_triple(c));
    return true;
  };
  EXPECT_THROW(shrinker(triple{{boom()}, {add(1)}, {}})(record), Exn::Failure);
  const std::vector<std::string> want = {"[] [add 1] []", "[boom; add 1] [] []", "[boom] [] []"};
  EXPECT_EQ(seen, want);
}

TEST_F(Shrink_triple, BuildsCandidatesOnlyWhenReached) {
  const triple t{{add(2), add(1)}, {add(3)}, {add(1), add(0)}};
  const std::vector<triple> first = QCheck::Iter::take(1, shrinker(t));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(show_triple(first[0]), "[] [add 3] [add 1; add 0]");
  const calls taken = counted;
  EXPECT_EQ(taken.arb_cmd, 0);
  // Only the one candidate's interleavings were checked.
  reset_counts();
  EXPECT_TRUE(M::all_interleavings_ok({}, {add(3)}, {add(1), add(0)}, 0));
  EXPECT_EQ(taken.precond, counted.precond);
}

}  // namespace triple_shrink_test
}  // namespace
