// A counter and its specification, written as a user of the public test
// writes one; a flag makes the counter wrong from a given value on.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "STM/arbitraries.h"
#include "STM/commands.h"
#include "STM/res.h"
#include "STM/rtype_show.h"

namespace Counter_test {

/// The system: `add` is wrong by one once the value reached `broken_from`.
struct counter {
  std::int64_t value = 0;
  std::int64_t broken_from;
  void add(std::int64_t n) { value += value >= broken_from ? n + 1 : n; }
};

/// Systems created and cleaned up, for the tests that count them; atomic, for
/// the tests that run the specification on several workers.
inline std::atomic<int> inits = 0;
inline std::atomic<int> cleanups = 0;

template <std::int64_t Broken_from>
struct spec {
  struct add {
    std::int64_t n;
  };
  struct get {};
  using cmd = std::variant<add, get>;
  using state = std::int64_t;
  using sut = std::unique_ptr<counter>;

  static QCheck::arbitrary<cmd> arb_cmd(const state&) {
    return STM::commands<cmd>(
        {STM::command_case<add>(3, STM::Arb::int_range(0, 9)), STM::command_case<get>(1)},
        show_cmd);
  }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) {
    if (const add* a = std::get_if<add>(&c)) return "add " + std::to_string(a->n) + " sut";
    return "get sut";
  }
  static state next_state(const cmd& c, const state& n) {
    const add* a = std::get_if<add>(&c);
    return a != nullptr ? n + a->n : n;
  }
  static sut init_sut() {
    ++inits;
    return std::make_unique<counter>(counter{0, Broken_from});
  }
  static void cleanup(sut&) { ++cleanups; }
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& s) {
    if (const add* a = std::get_if<add>(&c)) {
      s->add(a->n);
      return STM::res(STM::unit, Values::unit{});
    }
    return STM::res(STM::int_, s->value);
  }
  static bool postcond(const cmd& c, const state& n, const STM::res& r) {
    return std::holds_alternative<add>(c) || r == STM::value(STM::int_, n);
  }
  static std::string show_state(const state& n) { return std::to_string(n); }
};

/// A counter that never breaks.
using correct = spec<INT64_MAX>;
/// A counter that adds one too many once it reached 5.
using faulty = spec<5>;

}  // namespace Counter_test
