// The stack's specification: push of a small integer and pop, against a
// model that is a list (the top first).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "STM/arbitraries.h"
#include "STM/commands.h"
#include "STM/res.h"
#include "STM/rtype_show.h"

// Runs pushes and pops on a real Stack and on a vector whose back is the top. next_state builds a
// changed copy of the vector, while postcond predicts a pop's result from the vector as it stood
// before that pop. Passing the later state instead would compare with the wrong element.
template <class Stack>
struct Stack_spec {
  struct push {
    std::int64_t v;
  };
  struct pop {};
  using cmd = std::variant<push, pop>;
  using state = std::vector<std::int64_t>;  // the top last
  using sut = std::unique_ptr<Stack>;

  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    static const QCheck::arbitrary<cmd> arb = STM::commands<cmd>(
        {STM::command_case<push>(1, STM::Arb::int_range(0, 9)), STM::command_case<pop>(1)},
        show_cmd);
    return arb;
  }
  static state init_state() { return {}; }
  static std::string show_cmd(const cmd& c) {
    if (const auto* p = std::get_if<push>(&c)) return "push sut " + std::to_string(p->v);
    return "pop sut";
  }
  static state next_state(const cmd& c, const state& s) {
    state n = s;
    if (const auto* p = std::get_if<push>(&c)) {
      n.push_back(p->v);
    } else if (!n.empty()) {
      // Calling pop_back on an empty vector is undefined, so the guard makes a pop of an empty
      // stack leave the model as it is.
      n.pop_back();
    }
    return n;
  }
  static sut init_sut() { return std::make_unique<Stack>(); }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& s) {
    if (const auto* p = std::get_if<push>(&c)) {
      s->push(p->v);
      return STM::value(STM::unit, Values::unit{});
    }
    return STM::value(STM::option(STM::int_), s->pop());
  }
  static bool postcond(const cmd& c, const state& s, const STM::res& r) {
    // A push returns nothing to compare; its value is checked when a pop brings it back.
    if (std::holds_alternative<push>(c)) return true;
    // For {3, 7} a pop must return 7, and for an empty model it must return nullopt, so popping an
    // empty stack is a valid, checked command.
    const std::optional<std::int64_t> top =
        s.empty() ? std::nullopt : std::optional<std::int64_t>(s.back());
    return r == STM::value(STM::option(STM::int_), top);
  }
};
