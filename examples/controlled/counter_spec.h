// The bounded counter's specification: incr (true while below the bound)
// and get, against a model that is one integer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "STM/arbitraries.h"
#include "STM/commands.h"
#include "STM/res.h"
#include "STM/rtype_show.h"

// Describes a saturating counter whose limit is read from Counter::bound, so model and system
// share one constant. run turns each call on the real counter into a tagged result, which postcond
// checks against the model value from before the command, while next_state computes the value
// after it.
template <class Counter>
struct Bounded_counter_spec {
  struct incr {};
  struct get {};
  using cmd = std::variant<incr, get>;
  using state = std::int64_t;
  using sut = std::unique_ptr<Counter>;

  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    static const QCheck::arbitrary<cmd> arb =
        STM::commands<cmd>({STM::command_case<incr>(2), STM::command_case<get>(1)}, show_cmd);
    return arb;
  }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) {
    return std::holds_alternative<incr>(c) ? "incr sut" : "get sut";
  }
  // At the bound an incr leaves the model unchanged: with bound 2, three of them give 1, 2, 2.
  static state next_state(const cmd& c, const state& n) {
    return std::holds_alternative<incr>(c) && n < Counter::bound ? n + 1 : n;
  }
  static sut init_sut() { return std::make_unique<Counter>(); }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& s) {
    if (std::holds_alternative<incr>(c)) return STM::value(STM::bool_, s->incr());
    return STM::value(STM::int_, s->get());
  }
  static bool postcond(const cmd& c, const state& n, const STM::res& r) {
    // Success depends on the value before the increment: with bound 2, n = 1 expects true although
    // the next state is 2, and n = 2 expects false.
    if (std::holds_alternative<incr>(c)) return r == STM::value(STM::bool_, n < Counter::bound);
    return r == STM::value(STM::int_, n);
  }
};
