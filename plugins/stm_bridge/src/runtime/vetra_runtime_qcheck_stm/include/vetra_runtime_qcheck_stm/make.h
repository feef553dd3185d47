// The agreement test with specification reports: runs a command list on a
// fresh system under test and on the model in lock-step, judges every call
// with a postcondition checker that returns a report, and turns the first
// report into a violation message that replays the failing sequence.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "STM/internal_make.h"
#include "STM/spec.h"
#include "format/formatter.h"
#include "qcheck/test.h"
#include "values/function.h"
#include "vetra_runtime_qcheck_stm/report.h"

namespace Vetra_runtime_qcheck_stm {

/// The bridge applied to the specification `S`; every member is static.
template <STM::Spec S>
struct Make {
  using cmd = typename S::cmd;
  using state = typename S::state;
  using sut = typename S::sut;
  using cmd_list = std::vector<cmd>;

  /// The engine applied to the same specification.
  using Internal = STM::Internal::Make<S>;
  /// The executed calls with their results, in order; the last one is the
  /// call whose postcondition failed.
  using trace = typename Internal::trace;
  /// The postcondition checker: a report when the call broke its
  /// specification, judged against the model state before the call.
  using check_post_fn =
      std::function<std::optional<report>(const cmd&, const state&, const STM::res&)>;
  /// The initial-state check, called at the start of every run; it signals a
  /// wrong initial state by throwing.
  using check_init_fn = std::function<void()>;

  /// Prints the reproduction program of `t`: "open", "let protect", "let sut",
  /// one pair of lines per call, the assertion of what the last call had to do.
  static void pp_trace(Format::formatter& out,
                       const std::tuple<const trace&, const std::string&, const std::string&,
                                        const expected_result&>& args);
  /// Prints the violated clauses, each as its location line and its text.
  static void pp_terms(Format::formatter& out, const std::vector<term>& terms);
  /// Formats the violation message of `r` over `t` and raises it as the
  /// library's user failure. Never returns.
  [[noreturn]] static void message(const trace& t, const report& r);
  /// Runs `cmds` from `s` on `sut`, judging each call with `check_post`
  /// before the model steps over it; stops at the first report.
  static std::optional<std::pair<trace, report>> check_disagree(const check_post_fn& check_post,
                                                                const state& s, sut& sut,
                                                                const cmd_list& cmds);
  /// The property over one command list: true, the user failure with the
  /// violation message, a discarded input (the list breaks a precondition),
  /// or the exception of the tested code. `cleanup` runs exactly once for
  /// every system under test created.
  static bool agree_prop(const check_init_fn& check_init, const check_post_fn& check_post,
                         const cmd_list& cmds);
  /// The test of `agree_prop` over the engine's command lists from the
  /// initial state, with `count` cases and the name `name`.
  static QCheck::Test::t agree_test(std::int64_t count, std::string name, check_init_fn check_init,
                                    check_post_fn check_post);
};

}  // namespace Vetra_runtime_qcheck_stm

#include "vetra_runtime_qcheck_stm/make_impl.h"
