// The commands of a sequence drawn state by state from the initial state,
// built in blocks they share: the same commands as drawn one by one from the
// same random draws, each intact and aligned, each destroyed exactly once
// (when its list goes, or when the last command of its block does), and a
// draw that throws leaving no command behind and no block in use.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "STM/detail/sequence_engine.h"
#include "STM/detail/spec_table.h"
#include "STM/rtype_show.h"
#include "qcheck/arbitrary.h"
#include "qcheck/gen.h"
#include "qcheck/random.h"
#include "support/tagged_payload.h"
#include "values/unit.h"

namespace {
namespace drawn_blocks_test {

using Test_support::payload;
/// Commands alive now.
int& alive = Test_support::payloads_alive;
/// The draw that throws (counted from 1 over all draws), 0 for none.
inline int throw_at = 0;
inline int draws = 0;

/// A command's tag is drawn below the state plus 5 (each arbitrary depends
/// on its state), and added to the state.
template <std::size_t N, std::size_t A>
struct spec {
  using cmd = payload<N, A>;
  using state = std::int64_t;
  using sut = Values::unit;

  static QCheck::arbitrary<cmd> arb_cmd(const state& s) {
    QCheck::Gen::gen<cmd> g = [bound = s % 50 + 5](QCheck::Random_state& st) {
      if (++draws == throw_at) throw std::runtime_error("draw");
      return cmd(QCheck::Gen::int_range(0, bound)(st));
    };
    return QCheck::make<cmd>(std::move(g));
  }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) { return std::to_string(c.tag); }
  static state next_state(const cmd& c, const state& s) { return s + c.tag; }
  static sut init_sut() { return {}; }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd&, sut&) { return STM::value(STM::unit, Values::unit{}); }
  static bool postcond(const cmd&, const state&, const STM::res&) { return true; }
};

template <class S>
std::vector<std::int64_t> tags(const std::vector<STM::detail::cmd_ref>& l) {
  std::vector<std::int64_t> out;
  for (const auto& c : l) {
    const auto& x = *static_cast<const typename S::cmd*>(c.get());
    EXPECT_TRUE(x.intact(x.tag)) << x.tag;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(c.get()) % alignof(typename S::cmd), 0U);
    out.push_back(x.tag);
  }
  return out;
}

/// `n` commands drawn one by one by the table's `draw`, each from the state
/// the ones before reach.
template <class S>
std::vector<STM::detail::cmd_ref> singly(std::int64_t n, QCheck::Random_state& st) {
  const STM::detail::erased_spec& t = STM::detail::erased_spec_of<S>::table;
  std::vector<STM::detail::cmd_ref> out;
  std::int64_t s = S::init_state();
  for (std::int64_t i = 0; i < n; ++i) {
    out.push_back(t.draw(&s, st));
    t.step(out.back().get(), &s);
  }
  return out;
}

/// Draws an empty sequence: the note of the last sequence drawn, which holds
/// its commands until the next one, lets them go.
void forget_last(const STM::detail::erased_spec& t) {
  QCheck::Random_state st = QCheck::Random_state::make(0);
  EXPECT_TRUE(
      STM::detail::initial_sequences(t, QCheck::Gen::return_(std::int64_t{0})).gen(st).empty());
}

template <class S>
void check_blocks() {
  const STM::detail::erased_spec& t = STM::detail::erased_spec_of<S>::table;
  alive = 0;
  throw_at = 0;
  // Lengths within the first block, at its end, and over several blocks.
  for (const std::int64_t n : {1, 16, 17, 200}) {
    const QCheck::arbitrary<STM::detail::erased_list> seqs =
        STM::detail::initial_sequences(t, QCheck::Gen::return_(n));
    QCheck::Random_state a = QCheck::Random_state::make(static_cast<int>(n));
    QCheck::Random_state b = QCheck::Random_state::make(static_cast<int>(n));
    std::optional<STM::detail::cmd_ref> kept;
    {
      const STM::detail::erased_list drawn = seqs.gen(a);
      const STM::detail::erased_list one_by_one = singly<S>(n, b);
      ASSERT_EQ(drawn.size(), static_cast<std::size_t>(n));
      EXPECT_EQ(tags<S>(drawn), tags<S>(one_by_one)) << n;
      // Both used up the same draws: what follows is the same.
      EXPECT_EQ(QCheck::Gen::int_()(a), QCheck::Gen::int_()(b)) << n;
      kept = drawn[static_cast<std::size_t>(n / 2)];
    }
    // The command outlives its list; those drawn meanwhile take other places.
    const auto& x = *static_cast<const typename S::cmd*>(kept->get());
    const std::int64_t tag = x.tag;
    const STM::detail::erased_list other = seqs.gen(a);
    EXPECT_TRUE(x.intact(x.tag));
    EXPECT_EQ(x.tag, tag);
    for (const auto& c : other) EXPECT_NE(c.get(), kept->get());
  }
  forget_last(t);
  EXPECT_EQ(alive, 0) << "every command destroyed once";

  // A draw that throws in the middle of a later block: the exception leaves
  // the sequence, the commands drawn before it are destroyed once, and the
  // table's draws after it box their commands again.
  draws = 0;
  throw_at = 40;
  const QCheck::arbitrary<STM::detail::erased_list> seqs =
      STM::detail::initial_sequences(t, QCheck::Gen::return_(std::int64_t{100}));
  QCheck::Random_state st = QCheck::Random_state::make(1);
  EXPECT_THROW(seqs.gen(st), std::runtime_error);
  forget_last(t);
  EXPECT_EQ(alive, 0);
  throw_at = 0;
  const std::int64_t s = 0;
  const STM::detail::cmd_ref after = t.draw(&s, st);
  EXPECT_EQ(after.use_count(), 1) << "a box of its own, no block";
  EXPECT_EQ(tags<S>(seqs.gen(st)).size(), 100U);
  forget_last(t);
  EXPECT_EQ(alive, 1) << "the one boxed command";
}

TEST(DrawnBlocks, CommandsOfEverySizeAndAlignment) {
  check_blocks<spec<2, 8>>();
  check_blocks<spec<40, 8>>();
  check_blocks<spec<300, 16>>();
  check_blocks<spec<8, 64>>();
}

}  // namespace drawn_blocks_test
}  // namespace
