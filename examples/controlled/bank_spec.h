// The bank's specification: transfers either way and balance reads,
// against a model of the two balances.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "STM/arbitraries.h"
#include "STM/commands.h"
#include "STM/res.h"
#include "STM/rtype_show.h"
#include "bank.h"

// Pairs a real B, held by unique_ptr, with a two-element array of balances. A generated command
// goes through run to B and through next_state to the array, and postcond compares a balance read
// with the array's entry. The static functions keep no model or system state between calls; both
// are passed in.
template <class B>
struct Bank_spec {
  struct transfer {
    int from;
  };
  struct balance {
    int which;
  };
  using cmd = std::variant<transfer, balance>;
  using state = std::array<std::int64_t, 2>;
  using sut = std::unique_ptr<B>;

  // The state is ignored, so one generator serves every call; the range 0 to 1 keeps from and
  // which valid as array indices.
  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    static const QCheck::arbitrary<cmd> arb =
        STM::commands<cmd>({STM::command_case<transfer>(2, STM::Arb::int_range(0, 1)),
                            STM::command_case<balance>(1, STM::Arb::int_range(0, 1))},
                           show_cmd);
    return arb;
  }
  static state init_state() { return {0, 0}; }
  static std::string show_cmd(const cmd& c) {
    if (const auto* t = std::get_if<transfer>(&c))
      return t->from == 0 ? "transfer sut a b" : "transfer sut b a";
    return std::get<balance>(c).which == 0 ? "balance sut a" : "balance sut b";
  }
  static state next_state(const cmd& c, const state& s) {
    state n = s;
    if (const auto* t = std::get_if<transfer>(&c)) {
      --n[static_cast<std::size_t>(t->from)];
      // 1 - from picks the other account: from = 0 turns {0, 0} into {-1, 1}. The sum stays 0, and
      // balances may go negative.
      ++n[static_cast<std::size_t>(1 - t->from)];
    }
    return n;
  }
  static sut init_sut() { return std::make_unique<B>(); }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& s) {
    if (const auto* t = std::get_if<transfer>(&c)) {
      s->transfer(t->from);
      return STM::value(STM::unit, Values::unit{});
    }
    return STM::value(STM::int_, s->balance(std::get<balance>(c).which));
  }
  static bool postcond(const cmd& c, const state& s, const STM::res& r) {
    if (const auto* b = std::get_if<balance>(&c))
      return r == STM::value(STM::int_, s[static_cast<std::size_t>(b->which)]);
    // A transfer yields only unit, so a wrong one can show only in a later balance read.
    return true;
  }
};
