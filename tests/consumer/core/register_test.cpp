// A register checked against its model with the engine and the console
// runner alone: nothing here reaches the runtime's unbounded integers, so the
// program builds and links without GMP. Built with REGISTER_FAULTY, the
// register drops every write of a negative number, which the engine must find.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "STM/arbitraries.h"
#include "STM/commands.h"
#include "STM/rtype_show.h"
#include "STM/sequential.h"
#include "qcheck/runner.h"

namespace {

class Register {
 public:
  void set(std::int64_t v) {
#ifdef REGISTER_FAULTY
    if (v < 0) return;
#endif
    v_ = v;
  }
  std::int64_t get() const {
    return v_;
  }

 private:
  std::int64_t v_ = 0;
};

struct Register_spec {
  struct set {
    std::int64_t v;
  };
  struct get {};
  using cmd = std::variant<set, get>;
  using state = std::int64_t;
  using sut = std::unique_ptr<Register>;

  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    static const QCheck::arbitrary<cmd> arb = STM::commands<cmd>(
        {STM::command_case<set>(1, STM::Arb::int_range(-3, 3)), STM::command_case<get>(1)},
        show_cmd);
    return arb;
  }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) {
    if (const set* s = std::get_if<set>(&c)) return "set " + std::to_string(s->v) + " sut";
    return "get sut";
  }
  static state next_state(const cmd& c, const state& v) {
    const set* s = std::get_if<set>(&c);
    return s != nullptr ? s->v : v;
  }
  static sut init_sut() { return std::make_unique<Register>(); }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& r) {
    if (const set* s = std::get_if<set>(&c)) {
      r->set(s->v);
      return STM::value(STM::unit, Values::unit{});
    }
    return STM::value(STM::int_, r->get());
  }
  static bool postcond(const cmd& c, const state& v, const STM::res& r) {
    return !std::holds_alternative<get>(c) || r == STM::value(STM::int_, v);
  }
};

}  // namespace

int main(int argc, char** argv) {
  return QCheck_base_runner::run_main([&] {
    QCheck_base_runner::initialise();
    QCheck_base_runner::run_tests_main({STM::sequential_test<Register_spec>(500, "Register")}, argc,
                                       argv);
  });
}
