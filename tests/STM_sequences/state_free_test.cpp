// Drawing sequences for a specification whose arb_cmd ignores the state:
// the same sequences, without stepping the model.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "STM/internal.h"
#include "STM/rtype_show.h"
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
struct Free : Stepping {
  static constexpr bool arb_cmd_ignores_state = true;
};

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

TEST(StateFreeArbitrary, ValidityStillStepsTheModel) {
  // The declaration is about drawing only: preconditions still see each state.
  Stepping::steps = 0;
  EXPECT_TRUE(STM::Internal::Make<Free>::cmds_ok(0, {1, 2, 3}));
  EXPECT_EQ(Stepping::steps, 2);
}

}  // namespace
