// The ring buffer's specification: a model that is the list of its
// elements, oldest first, and a capacity of 3; shared by the test and the
// fuzz target.
#pragma once

#include <cstddef>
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
#include "STM/spec.h"
#include "ring_buffer.h"

struct Ring_buffer_spec {
  static constexpr std::size_t capacity = 3;

  struct push {
    std::int64_t x;
  };
  struct pop {};
  struct size {};
  using cmd = std::variant<push, pop, size>;
  using state = std::vector<std::int64_t>;  // the elements, oldest first
  using sut = std::unique_ptr<Ring_buffer>;

  // Built once: the engine draws every command from it.
  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    static const QCheck::arbitrary<cmd> arb =
        STM::commands<cmd>({STM::command_case<push>(3, STM::Arb::int_range(0, 9)),
                            STM::command_case<pop>(3), STM::command_case<size>(1)},
                           show_cmd);
    return arb;
  }
  static state init_state() { return {}; }
  static std::string show_cmd(const cmd& c) {
    if (const push* p = std::get_if<push>(&c)) return "push " + std::to_string(p->x) + " sut";
    return std::holds_alternative<pop>(c) ? "pop sut" : "size sut";
  }
  static state next_state(const cmd& c, const state& s) {
    state next = s;
    if (const push* p = std::get_if<push>(&c); p != nullptr && next.size() < capacity) {
      next.push_back(p->x);
    }
    if (std::holds_alternative<pop>(c) && !next.empty()) next.erase(next.begin());
    return next;
  }
  static sut init_sut() { return std::make_unique<Ring_buffer>(capacity); }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& b) {
    // Built once, not per result: a result shares its printer, so one built
    // for each call would be correct too, but would allocate every time.
    static const STM::rtype_show<std::optional<std::int64_t>> int_option = STM::option(STM::int_);
    if (const push* p = std::get_if<push>(&c)) return STM::value(STM::bool_, b->push(p->x));
    if (std::holds_alternative<pop>(c)) return STM::value(int_option, b->pop());
    return STM::value(STM::int_, static_cast<std::int64_t>(b->size()));
  }
  static bool postcond(const cmd& c, const state& s, const STM::res& r) {
    if (std::holds_alternative<push>(c)) return r == STM::value(STM::bool_, s.size() < capacity);
    if (std::holds_alternative<size>(c)) {
      return r == STM::value(STM::int_, static_cast<std::int64_t>(s.size()));
    }
    const std::optional<std::int64_t> oldest =
        s.empty() ? std::nullopt : std::optional<std::int64_t>(s.front());
    return r == STM::value(STM::option(STM::int_), oldest);
  }
};

// Shrink to a shortest failing sequence: single commands and pairs are
// removed anywhere, not only chunks from the front.
template <>
inline constexpr STM::shrinking STM::shrink_mode<Ring_buffer_spec> = STM::shrinking::thorough;
