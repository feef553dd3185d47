// The run of a sequence drawn state by state reads the model states the draw
// stepped through: each postcondition must see the state before its own
// call, and a `next_state` that throws, wherever it throws, must still end
// the run as an error.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "STM/rtype_show.h"
#include "STM/sequential.h"
#include "STM/spec.h"
#include "qcheck/gen.h"
#include "qcheck/random.h"
#include "qcheck/test.h"

namespace {

// The model counts the calls and sums the commands; the system counts the
// calls it ran. The commands depend on the state (0..9 while the sum is
// even, 10..19 while it is odd), so the sequences are drawn state by state,
// at most 5 long. `next_state` throws past the call `throws_after` (never
// when negative).
struct Counting {
  using cmd = std::int64_t;
  struct state {
    std::int64_t calls = 0;
    std::int64_t sum = 0;
  };
  struct sut {
    std::int64_t calls = 0;
  };
  static inline std::int64_t throws_after = -1;
  static QCheck::arbitrary<cmd> arb_cmd(const state& s) {
    const std::int64_t low = s.sum % 2 == 0 ? 0 : 10;
    return QCheck::make<cmd>(QCheck::Gen::int_range(low, low + 9));
  }
  static state init_state() { return {}; }
  static std::string show_cmd(const cmd& c) { return std::to_string(c); }
  static state next_state(const cmd& c, const state& s) {
    if (s.calls + 1 == throws_after) throw std::runtime_error("next_state");
    return {s.calls + 1, s.sum + c};
  }
  static sut init_sut() { return {}; }
  static void cleanup(sut&) {}
  // Odd commands only while the sum is odd: the draw keeps to that.
  static bool precond(const cmd& c, const state& s) { return (c >= 10) == (s.sum % 2 != 0); }
  static STM::res run(const cmd&, sut& x) { return STM::res(STM::int_, ++x.calls); }
  // The system's count after the call is one more than the model's before.
  static bool postcond(const cmd&, const state& s, const STM::res& r) {
    return r == STM::value(STM::int_, s.calls + 1);
  }
};
static_assert(STM::Spec<Counting>);

}  // namespace

template <>
inline constexpr std::int64_t STM::max_cmds<Counting> = 5;

namespace {

// The engine's own sequences: drawn state by state, not drawn again.
QCheck::Test::state outcome_of(std::int64_t throws_after, std::int64_t seed) {
  Counting::throws_after = throws_after;
  STM::sequential_options opts;
  opts.engine_sequences = true;
  const QCheck::Test::t test = STM::sequential_test<Counting>(200, "drawn states", opts);
  QCheck::Random_state st = QCheck::Random_state::make(seed);
  const QCheck::Test::state out = QCheck::Test::check(test, st).outcome;
  Counting::throws_after = -1;
  return out;
}

TEST(DrawnStates, EachCallSeesTheStateBeforeIt) {
  for (std::int64_t seed : {1, 2, 3}) EXPECT_EQ(outcome_of(-1, seed), QCheck::Test::state::success);
}

TEST(DrawnStates, ANextStateThatThrowsStillEndsTheRun) {
  // Past the second call the draw steps the model too; past the fifth only
  // the run does, after the last call of the longest sequences.
  for (std::int64_t throws_after : {2, 5}) {
    SCOPED_TRACE(throws_after);
    EXPECT_EQ(outcome_of(throws_after, 1), QCheck::Test::state::errored);
  }
}

}  // namespace
