// The arbitrary of triples: lengths, the states the lists are drawn from,
// the draw order, bad lengths, its printer and shrinker.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "STM/internal.h"
#include "exn/exn.h"
#include "qcheck/gen.h"
#include "qcheck/iter.h"
#include "qcheck/random.h"
#include "support/counting_counter_spec.h"
#include "support/make_test_peer.h"
#include "util/vertical.h"

namespace {
namespace triple_gen_test {

using namespace Counter;
using M = STM::Internal::Make<careful>;
using Helpers = STM::Internal::Make_test_peer<careful>;
using list = std::vector<cmd>;
using triple = M::triple;
namespace Gen = QCheck::Gen;

// Each list from its own arbitrary: the prefix adds (or throws in the
// model), the left list records the state it was drawn in as `need`, the
// right list as the argument of `get`.
const M::arb_fn prefix_arb = [](const std::int64_t&) {
  return QCheck::make<cmd>(
      Gen::frequency<cmd>({{3, Gen::map(add, Gen::int_range(1, 5))}, {1, Gen::pure(boom())}}));
};
const M::arb_fn left_arb = [](const std::int64_t& s) {
  return QCheck::make<cmd>(Gen::pure(need(s)));
};
const M::arb_fn right_arb = [](const std::int64_t& s) {
  return QCheck::make<cmd>(Gen::pure(cmd{op::get, s, false}));
};

std::int64_t state_after(const list& prefix) {
  std::int64_t s = 0;
  for (const cmd& c : prefix) {
    if (c.o == op::add) s += c.n;
  }
  return s;
}

TEST(Arb_triple, LengthsAndStates) {
  struct row {
    std::int64_t seq_len, par_len;
  };
  for (const row& r : {row{0, 1}, row{0, 3}, row{4, 1}, row{5, 3}}) {
    SCOPED_TRACE(std::to_string(r.seq_len) + " " + std::to_string(r.par_len));
    const QCheck::arbitrary<triple> arb =
        M::arb_triple(r.seq_len, r.par_len, prefix_arb, left_arb, right_arb);
    QCheck::Random_state st = QCheck::Random_state::make(r.seq_len * 10 + r.par_len);
    std::set<std::size_t> prefix_lengths, par_lengths;
    for (int i = 0; i < 300; ++i) {
      const auto [prefix, left, right] = arb.gen(st);
      const std::size_t n = left.size() + right.size();
      ASSERT_LE(prefix.size(), static_cast<std::size_t>(r.seq_len));
      ASSERT_GE(n, 2u);
      ASSERT_LE(n, static_cast<std::size_t>(2 * r.par_len));
      ASSERT_EQ(left.size(), n / 2);
      // Both lists start from the state after the prefix.
      const std::int64_t spawn = state_after(prefix);
      for (const cmd& c : left) ASSERT_EQ(c, need(spawn));
      for (const cmd& c : right) ASSERT_EQ(c, (cmd{op::get, spawn, false}));
      prefix_lengths.insert(prefix.size());
      par_lengths.insert(n);
    }
    // Every length of the ranges occurs.
    EXPECT_EQ(prefix_lengths.size(), static_cast<std::size_t>(r.seq_len + 1));
    EXPECT_EQ(par_lengths.size(), static_cast<std::size_t>(2 * r.par_len - 1));
  }
}

TEST(Arb_triple, DrawOrder) {
  const QCheck::arbitrary<triple> arb =
      M::arb_triple(6, 4, prefix_arb, M::spec_arb(), M::spec_arb());
  for (std::int64_t seed : {1, 2, 3, 4, 5}) {
    QCheck::Random_state st = QCheck::Random_state::make(seed);
    const triple got = arb.gen(st);
    // The prefix length, the prefix, the parallel length, left, right.
    QCheck::Random_state again = QCheck::Random_state::make(seed);
    const std::int64_t k = Gen::int_bound(6)(again);
    const list prefix = Helpers::gen_cmds(prefix_arb, 0, k)(again);
    const std::int64_t n = Gen::int_range(2, 8)(again);
    const std::int64_t spawn = state_after(prefix);
    const list left = Helpers::gen_cmds(M::spec_arb(), spawn, n / 2)(again);
    const list right = Helpers::gen_cmds(M::spec_arb(), spawn, n - n / 2)(again);
    EXPECT_EQ(got, triple(prefix, left, right)) << seed;
    EXPECT_EQ(st, again) << seed;
  }
}

TEST(Arb_triple, BadLengths) {
  // A negative prefix bound is refused when the arbitrary is built ...
  try {
    M::arb_cmds_triple(-1, 2);
    ADD_FAILURE() << "no exception";
  } catch (const Exn::Invalid_argument& e) {
    EXPECT_EQ(e.message(), "Gen.int_bound");
  }
  // ... a parallel length below 1 when a triple is drawn.
  for (std::int64_t par_len : {0, -3}) {
    const QCheck::arbitrary<triple> arb = M::arb_cmds_triple(3, par_len);
    QCheck::Random_state st = QCheck::Random_state::make(0);
    try {
      arb.gen(st);
      ADD_FAILURE() << "no exception";
    } catch (const Exn::Invalid_argument& e) {
      EXPECT_EQ(e.message(), "Gen.int_range");
    }
  }
}

TEST(Arb_triple, PrinterAndShrinker) {
  const QCheck::arbitrary<triple> arb = M::arb_cmds_triple(3, 2);
  ASSERT_TRUE(arb.print.has_value());
  ASSERT_TRUE(arb.shrink.has_value());
  const triple t{{add(1)}, {get(), need(1)}, {add(22)}};
  EXPECT_EQ((*arb.print)(t),
            Util::print_triple_vertical(show, t, Util::triple_layout{10, 20, true}));
  const auto want =
      QCheck::Iter::to_vector(M::shrink_triple(M::spec_arb(), M::spec_arb(), M::spec_arb())(t));
  EXPECT_EQ(QCheck::Iter::to_vector((*arb.shrink)(t)), want);
  EXPECT_FALSE(want.empty());
}

TEST(Arb_triple, CommandsTripleUsesTheSpecificationsCommands) {
  const QCheck::arbitrary<triple> a = M::arb_cmds_triple(5, 3);
  const QCheck::arbitrary<triple> b =
      M::arb_triple(5, 3, M::spec_arb(), M::spec_arb(), M::spec_arb());
  QCheck::Random_state s1 = QCheck::Random_state::make(11), s2 = QCheck::Random_state::make(11);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(a.gen(s1), b.gen(s2));
}

}  // namespace triple_gen_test
}  // namespace
