// The counter's tests inside GoogleTest: a property test, the sequential
// test of its specification, and a command list written by hand, each one
// TEST(). A failure shows the shrunk counter-example, its messages, a ready
// TEST() that reruns it (the specification has `cpp_cmd`) and the command
// line that replays it; the seed, long mode and verbosity come from
// STM_GTEST_SEED, STM_GTEST_LONG and STM_GTEST_VERBOSE.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "STM/arbitraries.h"
#include "STM/commands.h"
#include "STM/rtype_show.h"
#include "STM/sequential.h"
#include "counter.h"
#include "gtest_integration/agrees.h"
#include "gtest_integration/check.h"
#include "qcheck/test.h"

namespace {

struct Counter_spec {
  struct incr {};
  struct reset {};
  struct get {};
  using cmd = std::variant<incr, reset, get>;
  using state = std::int64_t;
  using sut = std::unique_ptr<Counter>;

  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    static const QCheck::arbitrary<cmd> arb = STM::commands<cmd>(
        {STM::command_case<incr>(3), STM::command_case<reset>(1), STM::command_case<get>(2)},
        show_cmd);
    return arb;
  }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) {
    if (std::holds_alternative<incr>(c)) return "incr sut";
    return std::holds_alternative<reset>(c) ? "reset sut" : "get sut";
  }
  // The command as C++ source, for the regression test a failure prints.
  static std::string cpp_cmd(const cmd& c) {
    if (std::holds_alternative<incr>(c)) return "Counter_spec::incr{}";
    return std::holds_alternative<reset>(c) ? "Counter_spec::reset{}" : "Counter_spec::get{}";
  }
  static state next_state(const cmd& c, const state& n) {
    if (std::holds_alternative<incr>(c)) return n + 1;
    return std::holds_alternative<reset>(c) ? 0 : n;
  }
  static sut init_sut() { return std::make_unique<Counter>(); }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& s) {
    if (std::holds_alternative<incr>(c)) s->incr();
    if (std::holds_alternative<reset>(c)) s->reset();
    if (std::holds_alternative<get>(c)) return STM::value(STM::int_, s->get());
    return STM::value(STM::unit, Values::unit{});
  }
  static bool postcond(const cmd& c, const state& n, const STM::res& r) {
    return !std::holds_alternative<get>(c) || r == STM::value(STM::int_, n);
  }
};

TEST(Counter, AgreesWithItsModel) {
  // A reset in the middle of a count, checked first in every run.
  STM::sequential_options opts;
  opts.examples = STM::examples_of<Counter_spec>(
      {{Counter_spec::incr{}, Counter_spec::incr{}, Counter_spec::reset{}, Counter_spec::incr{},
        Counter_spec::get{}}});
  STM_EXPECT_PASSES(STM::sequential_test<Counter_spec>(500, "Counter", opts));
}

// A list written by hand, judged as the sequential test judges its cases
// (a failing sequential test prints a TEST() of this form).
TEST(Counter, ResetTwiceReadsZero) {
  Gtest_integration::expect_agrees<Counter_spec>({
      Counter_spec::incr{},
      Counter_spec::reset{},
      Counter_spec::reset{},
      Counter_spec::get{},
  });
}

TEST(Counter, CountsEveryIncrement) {
  // The range includes 0, where the loop does not run and a new counter must read 0.
  STM_EXPECT_PASSES(QCheck::Test::make(200, "n increments count n", STM::Arb::int_range(0, 100),
                                       [](const std::int64_t& n) {
                                         // A new counter for each case, so that no count carries
                                         // over from the previous one.
                                         Counter c;
                                         for (std::int64_t i = 0; i < n; ++i) c.incr();
                                         return c.get() == n;
                                       }));
}

}  // namespace
