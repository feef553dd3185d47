// The ready-made sequential test of a specification: random command
// sequences run on a fresh system and on the model in lock-step, each result
// judged by the specification's boolean `postcond`; and the agreement test,
// the same run with a judge of the caller's own that returns findings.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "STM/detail/spec_table.h"
#include "STM/detail/typed_lists.h"
#include "STM/res.h"
#include "STM/spec.h"
#include "STM/test_settings.h"
#include "qcheck/test.h"
#include "values/function.h"
#include "values/function_ref.h"

namespace STM {

/// The sequential property of `S` on one command list:
/// - a list whose preconditions do not hold from `init_state` (`cmds_ok`) is
///   discarded (`QCheck2::assume`);
/// - otherwise a fresh system from `init_sut` runs the commands in order; each
///   result is judged by `postcond` on the model state before the call, then
///   the model steps with `next_state`; the first false postcondition stops
///   the run;
/// - `cleanup` is called exactly once on the system, also when a command, a
///   postcondition or the model throws; an exception from `cleanup` errors
///   the test, unless the run itself threw (its exception is kept) or a
///   postcondition failed (the message then also shows the cleanup's
///   exception);
/// - true when every postcondition holds; a false one fails the property with
///   a message (`QCheck2::Test::fail_reportf`) that lists each executed call
///   as "show_cmd -> show_res", marks the failing call, and shows the model
///   state before it when `S` has `show_state` (see `failure_message`);
/// - an exception from `run`, `postcond` or `next_state` propagates: the test
///   errors with it. A `run` that should report exceptions as results packs
///   them itself, for instance with `Util::protect` and `STM::result`.
/// - with the optional members (see "STM/spec.h"): `init_run` is called
///   first, before `init_sut`, in every run of a list whose preconditions
///   hold; `invariant` is checked on the fresh system with the initial
///   state, then after each call whose postcondition holds, with the state
///   after it (stepped for the check on a copy, so `next_state` runs twice
///   per call); a false one fails the property with
///   `invariant_failure_message`, and an exception from it errors the test;
/// - a postcondition written with the checks of "STM/expect.h" shows what
///   they expected after the result of the failing call:
///   "get 2 sut  -> Some (0), expected None".
template <class S>
bool sequential_prop(const std::vector<typename S::cmd>& cmds);

/// The test of `sequential_prop<S>` with `count` cases and the name `name`,
/// over command sequences drawn state by state from `init_state` as
/// `Internal::Make<S>::arb_cmds` draws them, printed one command per line,
/// with the settings of `opts` ("STM/test_settings.h"): by default the
/// length bound grows with the case number up to `STM::max_cmds<S>` (or
/// `default_max_cmds`), a command whose precondition fails is drawn again,
/// and failures shrink by the deep thorough shrinker within
/// `opts.shrink.budget`; STM_SHRINK and STM_MAX_CMDS choose at run time.
/// Checks `S` with `spec_check` first, so that a specification missing a
/// member fails to compile with a message naming it. `Exn::Invalid_argument`
/// for a negative `opts.max_cmds` or an environment value it cannot read.
template <class S>
QCheck::Test::t sequential_test(std::int64_t count, std::string name,
                                const sequential_options& opts = {});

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

/// The text `sequential_prop` fails with when the invariant is broken: as
/// `failure_message`, the marked call the one after which it broke and the
/// state the one after that call:
///
///   invariant broken after call 3 of 5
///
///        1  incr sut  -> ()
///        ...
///   model state after call 3: 3
///   calls 4 to 5 were not run
///
/// With no call (broken on the fresh system): "invariant broken on the fresh
/// system, before any call", the state as "initial model state: ...".
std::string invariant_failure_message(const std::vector<std::pair<std::string, std::string>>& calls,
                                      std::size_t total,
                                      const std::optional<std::string>& state_after);

/// How an agreement test of `S` judges a run, with findings of type
/// `Finding`.
template <class S, class Finding>
struct agreement {
  using cmd = typename S::cmd;
  using state = typename S::state;
  /// Executed calls with their results, in order.
  using trace = std::vector<std::pair<cmd, res>>;

  /// Called first in every run of the property.
  std::function<void()> before;
  /// Judges each call against the model state before it: a finding stops
  /// the run.
  std::function<std::optional<Finding>(const cmd&, const state&, const res&)> judge;
  /// Fails the property (by throwing) over the executed calls, the judged
  /// one last, and the finding about it; called once the system is cleaned
  /// up.
  std::function<void(const trace&, const Finding&)> report;
};

/// The agreement property of `S` on one command list, in this order:
/// `a.before()`; the list is discarded (`QCheck2::assume`) unless its
/// preconditions hold from `init_state`; a fresh system from `init_sut` runs
/// the commands in lock-step with the model, each call judged by `a.judge`
/// before the model steps over it, up to the first finding; `cleanup` is
/// called exactly once; then an exception of `cleanup` propagates, else one
/// of the run, else a finding goes to `a.report` (the property fails even if
/// it returns), else the property holds.
template <class S, class Finding>
bool agreement_prop(const agreement<S, Finding>& a, const std::vector<typename S::cmd>& cmds);

/// The test of `agreement_prop` with `count` cases and the name `name`, over
/// the sequences `sequential_test` draws, shrinks and prints; with `length`,
/// the length of each sequence is drawn by it instead (as drawn: `max_cmds`
/// bounds only the default draw).
template <class S, class Finding>
QCheck::Test::t agreement_test(std::int64_t count, std::string name, agreement<S, Finding> a,
                               std::optional<QCheck::Gen::gen<std::int64_t>> length = std::nullopt);

// ---------------------------------------------------------------------------
// The agreement run over a specification's compiled table, for a library
// that judges runs itself (with findings and reports of its own): commands,
// states, systems and findings erased, the walks compiled once in the
// engine. The typed agreement above is built on these.

/// A command of a specification, erased: shared, of the specification's
/// command type.
using erased_cmd = std::shared_ptr<const void>;
/// A command list, erased.
using erased_cmds = std::vector<erased_cmd>;
/// Executed calls with their results, in order, the commands erased.
using erased_calls = std::vector<std::pair<erased_cmd, res>>;
/// A judge of one call: given the command, the model state before it (both
/// of the specification's types) and the result, a finding of the judge's
/// own type, or null when the call is accepted.
using erased_judge = detail::judge_ref;
/// What a judged run stopped at: `calls`, the judged call last, and
/// `finding`, the judge's finding about it.
using judged_run = detail::judged_run;

/// Commands read in place, not owned (a typed list or an erased one), and
/// executed calls read the same way: what a library reads without building
/// an erased list of its own.
using cmds_view = detail::cmd_span;
using calls_view = detail::observed_span;

/// An agreement over erased commands, states and findings, for one run:
/// `before` is called first, `judge` judges each call.
struct erased_agreement {
  Values::function_ref<void()> before;
  erased_judge judge;
};

/// A handle on the compiled table of functions of a specification, made by
/// `spec_table_of<S>()`; cheap to copy, valid for the whole program.
class spec_table_ref {
 public:
  /// The text of `c`, a command of the specification, as `show_cmd` gives it.
  std::string show_cmd(const erased_cmd& c) const;
  /// The same for a command read in place (an element of a view).
  std::string show_cmd(const void* c) const { return table_->show_cmd(c); }

 private:
  explicit spec_table_ref(const detail::erased_spec& t) noexcept : table_(&t) {}
  const detail::erased_spec* table_;

  template <class S>
  friend spec_table_ref spec_table_of() noexcept;
  friend std::optional<judged_run> run_agreement(spec_table_ref, erased_agreement,
                                                 const erased_cmds&);
  friend QCheck::Test::t erased_agreement_test(
      spec_table_ref, std::int64_t, std::string,
      std::function<bool(Values::function_ref<std::optional<judged_run>(erased_agreement)>)>,
      std::optional<QCheck::Gen::gen<std::int64_t>>);
  friend std::optional<judged_run> run_lock_step(spec_table_ref, erased_judge, const void*, void*,
                                                 const erased_cmds&);
};

/// The compiled table of `S`.
template <class S>
spec_table_ref spec_table_of() noexcept;
/// The commands of `cmds` erased, aliased: valid while `cmds` lives.
template <class S>
erased_cmds alias_cmds(const std::vector<typename S::cmd>& cmds);
/// Typed copies of erased calls of `S`.
template <class S>
std::vector<std::pair<typename S::cmd, res>> typed_calls(const erased_calls& calls);
/// Typed copies of calls of `S` read in place.
template <class S>
std::vector<std::pair<typename S::cmd, res>> typed_calls(const calls_view& calls);
/// The views of a typed command list and of typed calls of `S`, and of
/// erased calls.
template <class S>
cmds_view view_of_cmds(const std::vector<typename S::cmd>& cmds) {
  return detail::span_of(cmds, false);
}
template <class S>
calls_view view_of_calls(const std::vector<std::pair<typename S::cmd, res>>& calls) {
  return detail::span_of(calls, false);
}
inline calls_view view_of_calls(const erased_calls& calls) {
  return detail::span_of(calls);
}
/// The commands a view reads, erased and aliased: valid while they live.
inline erased_cmds alias_cmds(const cmds_view& cmds) {
  return detail::alias_list(cmds);
}

/// `agreement_prop` up to the report: `a.before()`; the list is discarded
/// (`QCheck2::assume`) unless its preconditions hold from `init_state`; a
/// fresh system runs `cmds` in lock-step with the model, judged by
/// `a.judge`, up to the first finding; `cleanup` is called exactly once,
/// then an exception of `cleanup` propagates, else one of the run. Gives the
/// run that stopped at a finding, nothing when every call was accepted.
std::optional<judged_run> run_agreement(spec_table_ref spec, erased_agreement a,
                                        const erased_cmds& cmds);
/// `agreement_test` over erased lists: on each list the test calls `run`
/// with a function that runs it by `run_agreement` with the agreement it is
/// given; `run` returns the property's verdict (or fails it by throwing).
/// `length` as for `agreement_test`.
QCheck::Test::t erased_agreement_test(
    spec_table_ref spec, std::int64_t count, std::string name,
    std::function<bool(Values::function_ref<std::optional<judged_run>(erased_agreement)>)> run,
    std::optional<QCheck::Gen::gen<std::int64_t>> length = std::nullopt);
/// The lock-step run alone, on a system and from a state of the caller's:
/// runs `cmds` on `sut` and the model from `state`, asking `judge` after each
/// call, the model stepping only over accepted calls; stops at the first
/// finding. No precondition check, no `cleanup`; exceptions propagate.
std::optional<judged_run> run_lock_step(spec_table_ref spec, erased_judge judge, const void* state,
                                        void* sut, const erased_cmds& cmds);

// ---------------------------------------------------------------------------

namespace detail {

/// `sequential_prop` and `sequential_test` over the table of a specification
/// (compiled once, in the library).
bool sequential_prop(const erased_spec& spec, const erased_list& cmds);
QCheck::Test::t sequential_test(const erased_spec& spec, std::int64_t count, std::string name,
                                const sequential_options& opts);

/// A typed agreement over the engine, for one run.
template <class S, class Finding>
class typed_agreement {
 public:
  using cmd = typename S::cmd;
  using state = typename S::state;

  explicit typed_agreement(const agreement<S, Finding>& a) noexcept : a_(a) {}

  /// The verdict of a run by `run_erased` (called with the erased form of
  /// the agreement): true, or the report of its finding. The report is made
  /// here, near the caller, so that the failure it throws leaves through few
  /// frames.
  template <class Run>
  bool verdict(const Run& run_erased) const {
    const auto before = [this] {
      if (a_.before) a_.before();
    };
    const auto judge = [this](const void* c, const void* s,
                              const res& r) -> std::shared_ptr<const void> {
      std::optional<Finding> found =
          a_.judge(*static_cast<const cmd*>(c), *static_cast<const state*>(s), r);
      if (!found) return nullptr;
      return std::make_shared<const Finding>(*std::move(found));
    };
    std::optional<judged_run> stopped = run_erased(erased_agreement{before, judge});
    if (!stopped) return true;
    a_.report(typed_lists<S>::copy(stopped->calls),
              *static_cast<const Finding*>(stopped->finding.get()));
    return false;
  }

 private:
  const agreement<S, Finding>& a_;
};

}  // namespace detail

template <class S>
bool sequential_prop(const std::vector<typename S::cmd>& cmds) {
  static_assert(detail::no_member_declarations<S>());
  using typed = detail::typed_lists<S>;
  return detail::sequential_prop(typed::table(), typed::alias(cmds));
}

template <class S>
QCheck::Test::t sequential_test(std::int64_t count, std::string name,
                                const sequential_options& opts) {
  if constexpr (check_spec<S>()) {
    static_assert(detail::no_member_declarations<S>());
    static_assert(max_cmds<S> >= 0, "STM::max_cmds must not be negative");
    return detail::sequential_test(detail::erased_spec_of<S>::table, count, std::move(name), opts);
  } else {
    // spec_check has reported what is missing.
    return QCheck::Test::t(std::move(name), count, 1, nullptr);
  }
}

template <class S>
spec_table_ref spec_table_of() noexcept {
  static_assert(detail::no_member_declarations<S>());
  return spec_table_ref(detail::erased_spec_of<S>::table);
}

template <class S>
erased_cmds alias_cmds(const std::vector<typename S::cmd>& cmds) {
  return detail::typed_lists<S>::alias(cmds);
}

template <class S>
std::vector<std::pair<typename S::cmd, res>> typed_calls(const erased_calls& calls) {
  return detail::typed_lists<S>::copy(calls);
}

template <class S>
std::vector<std::pair<typename S::cmd, res>> typed_calls(const calls_view& calls) {
  return detail::typed_lists<S>::copy(calls);
}

template <class S, class Finding>
bool agreement_prop(const agreement<S, Finding>& a, const std::vector<typename S::cmd>& cmds) {
  return detail::typed_agreement<S, Finding>(a).verdict([&cmds](erased_agreement erased) {
    return run_agreement(spec_table_of<S>(), erased, alias_cmds<S>(cmds));
  });
}

template <class S, class Finding>
QCheck::Test::t agreement_test(std::int64_t count, std::string name, agreement<S, Finding> a,
                               std::optional<QCheck::Gen::gen<std::int64_t>> length) {
  static_assert(detail::no_member_declarations<S>());
  static_assert(max_cmds<S> >= 0, "STM::max_cmds must not be negative");
  return erased_agreement_test(
      spec_table_of<S>(), count, std::move(name),
      [a = std::move(a)](Values::function_ref<std::optional<judged_run>(erased_agreement)> run) {
        return detail::typed_agreement<S, Finding>(a).verdict(run);
      },
      std::move(length));
}

}  // namespace STM
