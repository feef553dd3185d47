// A counter checked against its model through the bridge: every call judged
// by a postcondition that returns a located report, under the console runner.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "STM/rtype_show.h"
#include "STM/spec.h"
#include "qcheck/gen.h"
#include "qcheck/runner.h"
#include "vetra_runtime/init.h"
#include "vetra_runtime_qcheck_stm/vetra_runtime_qcheck_stm.h"

namespace {

class Counter {
 public:
  void incr() { ++n_; }
  std::int64_t get() const { return n_; }

 private:
  std::int64_t n_ = 0;
};

struct Counter_spec {
  struct incr {};
  struct get {};
  using cmd = std::variant<incr, get>;
  using state = std::int64_t;
  using sut = std::unique_ptr<Counter>;

  static QCheck::arbitrary<cmd> arb_cmd(const state&) {
    return QCheck::make<cmd>(QCheck::Gen::oneofl<cmd>({incr{}, get{}}), show_cmd);
  }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) {
    return std::holds_alternative<incr>(c) ? "incr sut" : "get sut";
  }
  static state next_state(const cmd& c, const state& n) {
    return std::holds_alternative<incr>(c) ? n + 1 : n;
  }
  static sut init_sut() { return std::make_unique<Counter>(); }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& s) {
    if (std::holds_alternative<incr>(c)) {
      s->incr();
      return STM::res(STM::unit, Values::unit{});
    }
    return STM::res(STM::int_, s->get());
  }
  static bool postcond(const cmd& c, const state& n, const STM::res& r) {
    const std::int64_t* v = r.get<std::int64_t>(STM::int_);
    return std::holds_alternative<incr>(c) || (v != nullptr && *v == n);
  }
};

// `get` returns the model's count.
std::optional<Vetra_runtime_qcheck_stm::report> check_post(const Counter_spec::cmd& c,
                                                           const Counter_spec::state& n,
                                                           const STM::res& r) {
  if (Counter_spec::postcond(c, n, r)) return std::nullopt;
  Vetra_runtime::location loc{{"counter", 3, 20, 24}, {"counter", 3, 20, 34}};
  return Vetra_runtime_qcheck_stm::report{
      "Counter",
      "make ()",
      Vetra_runtime_qcheck_stm::expected_result::value(STM::res(STM::int_, n)),
      "get",
      {{"result = n", loc}}};
}

}  // namespace

int main(int argc, char** argv) {
  return QCheck_base_runner::run_main([&] {
    QCheck_base_runner::initialise();
    Vetra_runtime::initialise();
    std::vector<QCheck::Test::t> tests{Vetra_runtime_qcheck_stm::Make<Counter_spec>::agree_test(
        200, "Counter tests", [] {}, check_post)};
    QCheck_base_runner::run_tests_main(std::move(tests), argc, argv);
  });
}
