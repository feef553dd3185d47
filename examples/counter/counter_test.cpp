// The counter checked against a model: random sequences of incr, add and
// get run on a fresh Counter and on the model (one integer) in lock-step.
// The code between the README markers is the README's first test, word for
// word apart from the engine headers (the README includes them all with
// STM/STM.h); tests/doc_blocks checks that.

// README begin
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "STM/arbitraries.h"
#include "STM/commands.h"
#include "STM/rtype_show.h"
#include "STM/sequential.h"
#include "counter.h"
#include "qcheck/runner.h"

struct Counter_spec {
  struct incr {};
  struct add {
    std::int64_t k;
  };
  struct get {};
  using cmd = std::variant<incr, add, get>;  // the commands
  using state = std::int64_t;                // the model: an immutable value
  using sut = std::unique_ptr<Counter>;      // the real system

  // Built once: the engine draws every command from it.
  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    static const QCheck::arbitrary<cmd> arb = STM::commands<cmd>(
        {STM::command_case<incr>(2), STM::command_case<add>(1, STM::Arb::int_range(-5, 5)),
         STM::command_case<get>(2)},
        show_cmd);
    return arb;
  }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) {
    if (const add* a = std::get_if<add>(&c)) return "add " + std::to_string(a->k) + " sut";
    return std::holds_alternative<incr>(c) ? "incr sut" : "get sut";
  }
  static state next_state(const cmd& c, const state& n) {
    if (const add* a = std::get_if<add>(&c)) return n + a->k;
    return std::holds_alternative<incr>(c) ? n + 1 : n;
  }
  static sut init_sut() { return std::make_unique<Counter>(); }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& s) {
    if (std::holds_alternative<incr>(c)) s->incr();
    if (const add* a = std::get_if<add>(&c)) s->add(a->k);
    if (std::holds_alternative<get>(c)) return STM::value(STM::int_, s->get());
    return STM::value(STM::unit, Values::unit{});
  }
  static bool postcond(const cmd& c, const state& n, const STM::res& r) {
    return !std::holds_alternative<get>(c) || r == STM::value(STM::int_, n);
  }
};

int main(int argc, char** argv) {
  return QCheck_base_runner::run_main([&] {
    QCheck_base_runner::initialise();
    QCheck_base_runner::run_tests_main({STM::sequential_test<Counter_spec>(1000, "Counter")}, argc,
                                       argv);
  });
}
// README end
