// A small specification whose members throw on demand: a counter with the
// commands Incr n and Get, in which any member can be told to throw at a
// chosen call, and which counts the systems under test it creates and
// cleans up.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "STM/res.h"
#include "STM/rtype_show.h"
#include "exn/exn.h"
#include "qcheck/arbitrary.h"
#include "qcheck/gen.h"
#include "vetra_runtime_qcheck_stm/make.h"
#include "vetra_runtime_qcheck_stm/report.h"

namespace Faults {

/// The members that can be told to throw. `print` is the command arbitrary's
/// printer, `show_res` the printer of Get's result.
enum class member { none, run, next_state, precond, show_cmd, print, show_res, init_sut };

inline const char* name_of(member m) {
  switch (m) {
    case member::run:
      return "run";
    case member::next_state:
      return "next_state";
    case member::precond:
      return "precond";
    case member::show_cmd:
      return "show_cmd";
    case member::print:
      return "print";
    case member::show_res:
      return "show_res";
    case member::init_sut:
      return "init_sut";
    case member::none:
      break;
  }
  return "none";
}

/// Which member throws, from which of its calls on (1 for the first), and
/// whether only at that call.
struct plan {
  member which = member::none;
  std::int64_t from_call = 1;
  bool only_once = false;
  /// A second member that starts throwing once the first one has thrown.
  member then = member::none;
  /// Incr 2 and Incr 3 add one too many: a Get after them breaks its
  /// postcondition, so the violation message is built.
  bool buggy = false;
};

/// What happened during one run of the test.
struct tally {
  std::int64_t created = 0;
  std::int64_t cleaned = 0;
  std::int64_t double_cleanups = 0;
  std::int64_t unknown_cleanups = 0;
  std::set<std::int64_t> live;
};

inline plan current_plan;
inline tally counts;
inline std::int64_t calls[8] = {};
inline bool armed_second = false;

/// Counts a call of `m` and throws when the plan says so.
inline void call(member m) {
  const std::int64_t n = ++calls[static_cast<int>(m)];
  const plan& p = current_plan;
  if (m == p.which && (p.only_once ? n == p.from_call : n >= p.from_call)) {
    armed_second = true;
    throw Exn::Failure(std::string("injected in ") + name_of(m));
  }
  if (m == p.then && armed_second) throw Exn::Failure(std::string("injected in ") + name_of(m));
}

inline void reset(plan p) {
  current_plan = p;
  counts = tally{};
  for (std::int64_t& c : calls) c = 0;
  armed_second = false;
}

/// Get (is_get) or Incr n.
struct cmd {
  bool is_get;
  std::int64_t n;
};

struct counter {
  std::int64_t id;
  std::int64_t value;
};

/// Get's result, printed through `show_res`.
inline const STM::rtype_show<std::int64_t>& counted_int() {
  static const STM::rtype_show<std::int64_t> s(STM::int_.type(), [](const std::int64_t& v) {
    call(member::show_res);
    return std::to_string(v);
  });
  return s;
}

inline std::string text_of(const cmd& c) {
  return c.is_get ? "get sut" : "incr " + std::to_string(c.n) + " sut";
}

struct Spec {
  using cmd = Faults::cmd;
  using state = std::int64_t;
  using sut = counter;

  static QCheck::arbitrary<cmd> arb_cmd(const state&) {
    QCheck::arbitrary<cmd> a = QCheck::make<cmd>([](QCheck::Random_state& st) {
      return cmd{st.in_range(0, 1) == 1, st.in_range(0, 3)};
    });
    return QCheck::set_print<cmd>(
        [](const cmd& c) {
          call(member::print);
          return text_of(c);
        },
        std::move(a));
  }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) {
    call(member::show_cmd);
    return text_of(c);
  }
  static state next_state(const cmd& c, const state& s) {
    call(member::next_state);
    return c.is_get ? s : s + c.n;
  }
  static sut init_sut() {
    call(member::init_sut);
    const std::int64_t id = ++counts.created;
    counts.live.insert(id);
    return counter{id, 0};
  }
  static void cleanup(sut& s) {
    ++counts.cleaned;
    if (counts.live.erase(s.id) == 0) ++counts.double_cleanups;
    if (s.id <= 0 || s.id > counts.created) ++counts.unknown_cleanups;
  }
  static bool precond(const cmd&, const state&) {
    call(member::precond);
    return true;
  }
  static STM::res run(const cmd& c, sut& s) {
    call(member::run);
    if (c.is_get) return STM::res(counted_int(), s.value);
    s.value += c.n + (current_plan.buggy && c.n >= 2 ? 1 : 0);
    return STM::res(STM::unit, Values::unit{});
  }
  static bool postcond(const cmd&, const state&, const STM::res&) { return true; }
};

using Tests = Vetra_runtime_qcheck_stm::Make<Spec>;

/// The report of a Get whose result differs from the model.
inline std::optional<Vetra_runtime_qcheck_stm::report> check_post(const cmd& c,
                                                                  const std::int64_t& model,
                                                                  const STM::res& r) {
  if (!c.is_get) return std::nullopt;
  const std::int64_t* got = r.as<std::int64_t>();
  if (got == nullptr || *got == model) return std::nullopt;
  Vetra_runtime::text_position at{"counter", 3, 40, 44};
  return Vetra_runtime_qcheck_stm::report{
      "Counter",
      "make ()",
      Vetra_runtime_qcheck_stm::expected_result::value(STM::res(STM::int_, model)),
      "get",
      {{"r = model", Vetra_runtime::location{at, at}}}};
}

}  // namespace Faults
