// A counter and its model, shared by the tests that check a small
// specification end to end: `incr` and `get`, the model the number of
// increments, `get` judged against it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "STM/rtype_show.h"
#include "STM/spec.h"
#include "qcheck/gen.h"
#include "vetra_runtime_qcheck_stm/report.h"

namespace Support {

/// A counter whose value goes wrong on its fourth increment (it adds 2) while
/// `faulty` is set.
class Counter {
 public:
  static inline bool faulty = false;
  void incr() { n_ += (faulty && n_ == 3) ? 2 : 1; }
  std::int64_t get() const { return n_; }

 private:
  std::int64_t n_ = 0;
};

/// The counter's specification; `postcond` asks `get` for the model's count.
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
static_assert(STM::Spec<Counter_spec>);

/// The report of a `get` that did not return the model's count `n`, located
/// at the clause "result = n" of the counter's interface; nothing otherwise.
inline std::optional<Vetra_runtime_qcheck_stm::report> check_counter_get(
    const Counter_spec::cmd& c, const Counter_spec::state& n, const STM::res& r) {
  if (Counter_spec::postcond(c, n, r)) return std::nullopt;
  return Vetra_runtime_qcheck_stm::report{
      "Counter",
      "make ()",
      Vetra_runtime_qcheck_stm::expected_result::value(STM::res(STM::int_, n)),
      "get",
      {{"result = n", {{"counter", 7, 100, 104}, {"counter", 7, 100, 115}}}}};
}

}  // namespace Support
