// Drawing sequences for a specification that declares that its arb_cmd
// ignores the state: the same sequences, without stepping the model; and a
// specification derived from a declaring one, which draws state by state
// unless it declares it itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "STM/internal.h"
#include "STM/rtype_show.h"
#include "STM/spec.h"
#include "qcheck/gen.h"
#include "qcheck/random.h"

namespace {

// Commands 0..9 from one arbitrary whatever the state; the model counts the
// commands and `next_state` counts its calls.
struct Stepping {
  using cmd = std::int64_t;
  using state = std::int64_t;
  struct sut {};
  static inline int steps = 0;
  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    static const QCheck::arbitrary<cmd> arb = QCheck::make<cmd>(
        QCheck::Gen::int_range(0, 9), [](const cmd& c) { return std::to_string(c); });
    return arb;
  }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) { return std::to_string(c); }
  static state next_state(const cmd&, const state& s) {
    ++steps;
    return s + 1;
  }
  static sut init_sut() { return {}; }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd&, sut&) { return STM::res(STM::unit, Values::unit{}); }
  static bool postcond(const cmd&, const state&, const STM::res&) { return true; }
};
struct Free : Stepping {};

// Derived from the declaring `Free`: commands drawn from `state .. state + 9`.
struct Reads_state : Free {
  static QCheck::arbitrary<cmd> arb_cmd(const state& s) {
    return QCheck::make<cmd>(QCheck::Gen::int_range(s, s + 9),
                             [](const cmd& c) { return std::to_string(c); });
  }
};
// The same arbitrary, in a lineage that never declared anything.
struct Reads_state_plain : Stepping {
  static QCheck::arbitrary<cmd> arb_cmd(const state& s) { return Reads_state::arb_cmd(s); }
};
// Derived from `Free` with its state-free arbitrary, without and with a
// declaration of its own.
struct Free_child : Free {};
struct Free_child_declared : Free {};

}  // namespace

template <>
inline constexpr bool STM::arb_cmd_ignores_state<Free> = true;
template <>
inline constexpr bool STM::arb_cmd_ignores_state<Free_child_declared> = true;

namespace {

template <class S>
std::vector<std::vector<std::int64_t>> draw(int lists, int& steps) {
  const auto arb = STM::Internal::Make<S>::arb_cmds(S::init_state());
  QCheck::Random_state st = QCheck::Random_state::make(11);
  Stepping::steps = 0;
  std::vector<std::vector<std::int64_t>> out;
  for (int i = 0; i < lists; ++i) out.push_back(arb.gen(st));
  steps = Stepping::steps;
  return out;
}

TEST(StateFreeArbitrary, SameSequencesWithoutTheModel) {
  int stepped = 0, free = 0;
  const auto by_states = draw<Stepping>(40, stepped);
  const auto without = draw<Free>(40, free);
  EXPECT_EQ(by_states, without);
  EXPECT_EQ(free, 0);
  // The stepping draw reaches the state before each command but the first.
  int expected = 0;
  for (const auto& l : by_states) expected += l.empty() ? 0 : static_cast<int>(l.size()) - 1;
  EXPECT_EQ(stepped, expected);
  EXPECT_GT(stepped, 0);
}

TEST(StateFreeArbitrary, DerivedSpecificationsDrawStateByState) {
  int plain = 0, derived = 0;
  const auto by_states = draw<Reads_state_plain>(40, plain);
  const auto drawn = draw<Reads_state>(40, derived);
  EXPECT_EQ(drawn, by_states);
  EXPECT_EQ(derived, plain);
  // Drawn from the initial state alone, every command would be below 10.
  bool beyond_initial = false;
  for (const auto& l : drawn)
    for (std::int64_t c : l) beyond_initial = beyond_initial || c > 9;
  EXPECT_TRUE(beyond_initial);
}

TEST(StateFreeArbitrary, OnlyTheDeclaredTypeSkipsTheModel) {
  int stepped = 0, child = 0, declared = 0;
  const auto by_states = draw<Stepping>(40, stepped);
  EXPECT_EQ(draw<Free_child>(40, child), by_states);
  EXPECT_EQ(draw<Free_child_declared>(40, declared), by_states);
  EXPECT_EQ(child, stepped);
  EXPECT_GT(child, 0);
  EXPECT_EQ(declared, 0);
}

TEST(StateFreeArbitrary, ValidityStillStepsTheModel) {
  // The declaration is about drawing only: preconditions still see each state.
  Stepping::steps = 0;
  EXPECT_TRUE(STM::Internal::Make<Free>::cmds_ok(0, {1, 2, 3}));
  EXPECT_EQ(Stepping::steps, 2);
}

}  // namespace
