// The ready-made sequential test of a specification: random command
// sequences run on a fresh system and on the model in lock-step, each result
// judged by the specification's boolean `postcond`.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "STM/check_spec.h"
#include "STM/internal.h"
#include "STM/res.h"
#include "qcheck/failure.h"
#include "qcheck/test.h"

namespace STM {

/// Whether the specification `S` has the optional printer of its model
/// states, `static std::string show_state(const state&)`. A failure
/// message of `sequential_prop` then shows the model state before the
/// failing call.
template <class S>
concept Shows_state = requires(const typename S::state& s) {
  { S::show_state(s) } -> std::convertible_to<std::string>;
};

/// The sequential property of `S` on one command list:
/// - a list whose preconditions do not hold from `init_state` (`cmds_ok`) is
///   discarded (`QCheck2::assume`);
/// - otherwise a fresh system from `init_sut` runs the commands in order; each
///   result is judged by `postcond` on the model state before the call, then
///   the model steps with `next_state`; the first false postcondition stops
///   the run;
/// - `cleanup` is called exactly once on the system, also when a command, a
///   postcondition or the model throws;
/// - true when every postcondition holds; a false one fails the property with
///   a message (`QCheck2::Test::fail_reportf`) that lists each executed call
///   as "show_cmd -> show_res", marks the failing call, and shows the model
///   state before it when `S` has `show_state` (see `failure_message`);
/// - an exception from `run`, `postcond` or `next_state` propagates: the test
///   errors with it. A `run` that should report exceptions as results packs
///   them itself, for instance with `Util::protect` and `STM::result`.
template <class S>
bool sequential_prop(const std::vector<typename S::cmd>& cmds);

/// The test of `sequential_prop<S>` with `count` cases and the name `name`,
/// over `Internal::Make<S>::arb_cmds(init_state)`: sequences shrunk by the
/// engine, printed one command per line, their length bounded by
/// `STM::max_cmds<S>` when declared. Checks `S` with `check_spec` first, so
/// that a specification missing a member fails to compile with a message
/// naming it.
template <class S>
QCheck::Test::t sequential_test(std::int64_t count, std::string name);

/// The text `sequential_prop` fails with: the executed calls (command text,
/// result text), the position of the failing one (the last), the number of
/// commands of the list that were not run, and the model state before the
/// failing call as `S::show_state` shows it (absent without one). Layout:
///
///   postcondition failed at call 3 of 5
///
///        1  incr sut  -> ()
///        2  incr sut  -> ()
///     => 3  get sut   -> 5
///
///   model state before call 3: 2
///   calls 4 to 5 were not run
std::string failure_message(const std::vector<std::pair<std::string, std::string>>& calls,
                            std::size_t total, const std::optional<std::string>& state_before);

// ---------------------------------------------------------------------------

namespace detail {

/// Cleans the system up once, when the run ends in any way.
template <class S>
class cleanup_guard {
 public:
  explicit cleanup_guard(typename S::sut& s) noexcept : sut_(s) {}
  cleanup_guard(const cleanup_guard&) = delete;
  cleanup_guard& operator=(const cleanup_guard&) = delete;
  /// Cleans up now; an exception from `cleanup` propagates.
  void release() {
    done_ = true;
    S::cleanup(sut_);
  }
  ~cleanup_guard() {
    if (done_) return;
    // Unwinding already carries the run's own exception; one from cleanup
    // would end the program, so it is dropped in favour of the first.
    try {
      S::cleanup(sut_);
    } catch (...) {
    }
  }

 private:
  typename S::sut& sut_;
  bool done_ = false;
};

}  // namespace detail

template <class S>
bool sequential_prop(const std::vector<typename S::cmd>& cmds) {
  using engine = Internal::Make<S>;
  using state = typename S::state;
  const state init = Internal::detail::initial_state<S>();
  QCheck2::assume(engine::cmds_ok(init, cmds));
  Internal::forget_failing_call();
  typename S::sut sut = S::init_sut();
  detail::cleanup_guard<S> guard(sut);
  // What a failing call leaves for the message: the model state before it.
  struct postcond_failed {
    std::optional<std::string> state_before;
  };
  auto outcome = engine::lock_step(
      [](const typename S::cmd& c, const state& before,
         const res& r) -> std::optional<postcond_failed> {
        if (S::postcond(c, before, r)) return std::nullopt;
        postcond_failed failed;
        if constexpr (Shows_state<S>) failed.state_before = S::show_state(before);
        return failed;
      },
      init, sut, cmds);
  if (outcome) {
    std::vector<std::pair<std::string, std::string>> calls;
    calls.reserve(outcome->first.size());
    for (const auto& [c, r] : outcome->first) calls.emplace_back(S::show_cmd(c), show_res(r));
    std::string message = failure_message(calls, cmds.size(), outcome->second.state_before);
    guard.release();
    QCheck2::Test::fail_reportf(std::move(message));
  }
  guard.release();
  return true;
}

template <class S>
QCheck::Test::t sequential_test(std::int64_t count, std::string name) {
  if constexpr (check_spec<S>()) {
    using engine = Internal::Make<S>;
    return QCheck::Test::make(
        count, std::move(name), engine::arb_cmds(Internal::detail::initial_state<S>()),
        [](const typename engine::cmd_list& cmds) { return sequential_prop<S>(cmds); });
  } else {
    // check_spec has reported what is missing.
    return QCheck::Test::t(std::move(name), count, 1, nullptr);
  }
}

}  // namespace STM
