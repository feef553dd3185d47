// One specification for every counter here: incr and get, against a model
// that is one integer. The parallel test needs nothing beyond the
// specification of a sequential test.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "STM/arbitraries.h"
#include "STM/commands.h"
#include "STM/res.h"
#include "STM/rtype_show.h"

// The commands and the model, the same for every counter: written once
// outside the template, a file that tests several counters compiles them
// once.
struct Counter_model {
  struct incr {};
  struct get {};
  using cmd = std::variant<incr, get>;
  using state = std::int64_t;

  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    static const QCheck::arbitrary<cmd> arb =
        STM::commands<cmd>({STM::command_case<incr>(1), STM::command_case<get>(1)}, show_cmd);
    return arb;
  }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) {
    return std::holds_alternative<incr>(c) ? "incr sut" : "get sut";
  }
  static state next_state(const cmd& c, const state& n) {
    return std::holds_alternative<incr>(c) ? n + 1 : n;
  }
  static bool precond(const cmd&, const state&) { return true; }
  static bool postcond(const cmd& c, const state& n, const STM::res& r) {
    return !std::holds_alternative<get>(c) || r == STM::value(STM::int_, n);
  }
};

// The system: one counter of type `Counter`.
template <class Counter>
struct Counter_spec : Counter_model {
  using sut = std::unique_ptr<Counter>;

  static sut init_sut() { return std::make_unique<Counter>(); }
  static void cleanup(sut&) {}
  // Runs on one of the threads: the counter is shared, the result not.
  static STM::res run(const cmd& c, sut& s) {
    if (std::holds_alternative<incr>(c)) {
      s->incr();
      return STM::value(STM::unit, Values::unit{});
    }
    return STM::value(STM::int_, s->get());
  }
};
