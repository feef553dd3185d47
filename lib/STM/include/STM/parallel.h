// The parallel test: a prefix of commands run on one thread, then two
// command lists run side by side on two threads against the same system,
// the results judged by whether some interleaving of the two lists explains
// them in the model. It finds races in code meant to be thread-safe.
//
// How one triple (prefix, left, right) is run:
// - `init_sut` creates a system (on the calling thread);
// - two new threads start; the first runs the prefix; then both wait for
//   each other at a spinning barrier and are released together, so that
//   their commands truly overlap; each runs its list in order and records
//   every command's result;
// - `cleanup` releases the system (exactly once per system created), then
//   `check_obs` judges the observation from the initial model state.
// A race shows only sometimes, so every triple, and every candidate that
// shrinking tries, is run `repeat` times; the first unexplained run fails.
//
// Exceptions and faults:
// - an exception escaping `run` on any thread becomes that command's
//   result, an `STM::exn` value, as `Util::protect` would have packed it;
// - an exception from `init_sut`, `cleanup`, `precond`, `postcond`,
//   `next_state` or a printer leaves the property: the test is errored with
//   that exception's text;
// - a run whose commands (prefix and both lists) have not all returned
//   within `time_limit` ends with `Parallel_timeout` (the test is errored). A
//   thread cannot be stopped from outside, so the worker whose command hangs
//   is abandoned: it goes on in the background, holding the system, which is
//   never cleaned up; what it holds is freed if and when its commands
//   return (the other worker leaves as soon as it is not running a command).
//   Shrinking goes on after a timeout, but once `max_abandoned_runs` runs of
//   a failing triple and its candidates have been abandoned, no further
//   candidate is run: the last triple that timed out is reported;
// - the searches over interleavings grow with the binomial coefficient
//   C(left + right, left) (less with `equal_states_behave_alike`); one that
//   has not settled its answer after `max_search_steps` steps (or as many as
//   the environment's STM_MAX_SEARCH_STEPS, a positive integer, says) errors
//   the test with a message naming the lengths and `par_len`, instead of
//   running on.
//
// More than two threads (`threads` above 2, or `real_time`): a case is a
// prefix and `threads` lists of together threads .. threads x par_len
// commands, drawn, printed in columns and shrunk as a triple is (the first
// command of each list moved to the prefix, commands removed from each list
// in turn, and so on); each list runs on a thread of its own, all released
// together. A run is explained when some order of all the calls that keeps
// each list's order (and, with `real_time`, real time) explains the results
// in the model: a search memoised over (the calls placed, model state) when
// the specification declares `equal_states_behave_alike`. A search that
// has not settled its answer within the step budget above is inconclusive:
// the test is errored with a message saying so, never passed.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "STM/detail/parallel_timeout.h"  // IWYU pragma: export
#include "STM/detail/spec_table.h"
#include "STM/parallel_options.h"  // IWYU pragma: export
#include "STM/spec.h"
#include "STM/test_settings.h"
#include "qcheck/test.h"

namespace STM {

/// A test named `name` of `count` triples drawn by `arb_cmds_triple`
/// (`opts.seq_len`, `opts.par_len`): triples with an interleaving that
/// breaks a precondition are discarded; the others are run `opts.repeat`
/// times each (in the controlled mode, under `opts.schedule`'s schedules:
/// see docs/controlled.md). A failing triple shrinks by the engine's `shrink_triple`;
/// in the thorough mode (the default: see `shrink.mode`), then also by
/// single, adjacent and (on short lists) any two commands removed from each
/// of its lists, and by two commands of a list shrunk at once; within
/// `shrink.budget` (every candidate costs `opts.repeat` runs). A
/// failure's message shows the triple in three columns, each command with
/// the result it returned, and how to replay the run; when the prefix's own
/// results already break the model, it shows the prefix as a failing
/// sequence instead. With statistics on, the lengths of the prefix, the left
/// and the right list and the kinds of the commands are tallied.
/// `Exn::Invalid_argument` for a negative count or seq_len, a par_len or
/// repeat below 1, a time limit that is not positive, threads outside
/// 2 .. `max_parallel_threads`, or an STM_SHRINK it cannot read.
template <Spec S>
QCheck::Test::t parallel_test(std::int64_t count, std::string name, parallel_options opts = {},
                              const shrink_options& shrink = {});

/// The triple `parallel_prop<S>` takes (the engine's `Internal::Make<S>::triple`).
template <Spec S>
using cmd_triple = std::tuple<std::vector<typename S::cmd>, std::vector<typename S::cmd>,
                              std::vector<typename S::cmd>>;

/// The property of `parallel_test` for one triple: discards it (assume)
/// unless every interleaving respects the preconditions, then runs it
/// `opts.repeat` times; true when every run is explained, else the user
/// failure with the message described above.
template <Spec S>
bool parallel_prop(const cmd_triple<S>& t, const parallel_options& opts);

// ---------------------------------------------------------------------------

namespace detail {

/// `parallel_prop` and `parallel_test` over the table of a specification
/// (compiled once, in the library). `parallel_test` checks the options.
/// The triple comes as its three lists, so that this header needs none of
/// the triple engine's.
bool parallel_prop(const erased_spec& spec, erased_list prefix, erased_list left, erased_list right,
                   const parallel_options& opts);
QCheck::Test::t parallel_test(const erased_spec& spec, std::int64_t count, std::string name,
                              const parallel_options& opts, const shrink_options& shrink);

}  // namespace detail

template <Spec S>
bool parallel_prop(const cmd_triple<S>& t, const parallel_options& opts) {
  static_assert(detail::no_member_declarations<S>());
  using erased = detail::erased_spec_of<S>;
  return detail::parallel_prop(erased::table, erased::refs(std::get<0>(t)),
                               erased::refs(std::get<1>(t)), erased::refs(std::get<2>(t)), opts);
}

template <Spec S>
QCheck::Test::t parallel_test(std::int64_t count, std::string name, parallel_options opts,
                              const shrink_options& shrink) {
  static_assert(detail::no_member_declarations<S>());
  return detail::parallel_test(detail::erased_spec_of<S>::table, count, std::move(name), opts,
                               shrink);
}

}  // namespace STM
