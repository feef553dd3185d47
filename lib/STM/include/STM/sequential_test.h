// The ready-made sequential test of a specification: random command
// sequences run on a fresh system and on the model in lock-step, each result
// judged by the specification's boolean `postcond`.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "STM/check_spec.h"
#include "STM/declarations.h"
#include "STM/erased_spec.h"
#include "STM/res.h"
#include "STM/test_settings.h"
#include "qcheck/test.h"

namespace STM {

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
/// over command sequences drawn state by state from `init_state` as
/// `Internal::Make<S>::arb_cmds` draws them, printed one command per line,
/// with the settings of `opts` ("STM/test_settings.h"): by default the
/// length bound grows with the case number up to `STM::max_cmds<S>` (or
/// `default_max_cmds`), a command whose precondition fails is drawn again,
/// and failures shrink by the deep thorough shrinker within
/// `opts.shrink.budget`; STM_SHRINK and STM_MAX_CMDS choose at run time. Checks
/// `S` with `check_spec` first, so that a specification missing a member
/// fails to compile with a message naming it. `Exn::Invalid_argument` for
/// a negative `opts.max_cmds` or an environment value it cannot read.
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

// ---------------------------------------------------------------------------

namespace detail {

/// `sequential_prop` and `sequential_test` over the table of a specification
/// (compiled once, in the library).
bool sequential_prop(const erased_spec& spec, const std::vector<cmd_ref>& cmds);
QCheck::Test::t sequential_test(const erased_spec& spec, std::int64_t count, std::string name,
                                const sequential_options& opts);

}  // namespace detail

template <class S>
bool sequential_prop(const std::vector<typename S::cmd>& cmds) {
  static_assert(detail::no_member_declarations<S>());
  using erased = detail::erased_spec_of<S>;
  return detail::sequential_prop(erased::table, erased::refs(cmds));
}

template <class S>
QCheck::Test::t sequential_test(std::int64_t count, std::string name,
                                const sequential_options& opts) {
  if constexpr (check_spec<S>()) {
    static_assert(detail::no_member_declarations<S>());
    static_assert(max_cmds<S> >= 0, "STM::max_cmds must not be negative");
    return detail::sequential_test(detail::erased_spec_of<S>::table, count, std::move(name), opts);
  } else {
    // check_spec has reported what is missing.
    return QCheck::Test::t(std::move(name), count, 1, nullptr);
  }
}

}  // namespace STM
