// The engine of command sequences over the table of a specification,
// compiled once in the library: drawing sequences, their validity, their
// shrinkers, their arbitrary, and the lock-step run with a judge. The typed
// members of `Internal::Make<S>`, the ready-made sequential test and the
// agreement tests all call these; a user's file compiles none of the walks.
//
// States are passed as pointers to values of the specification's state type,
// systems as pointers to its system type; commands as `cmd_ref`s (a caller
// may alias its own commands without owning them, for the length of the
// call).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "STM/detail/spec_table.h"
#include "STM/res.h"
#include "STM/test_settings.h"
#include "qcheck/arbitrary.h"
#include "qcheck/gen.h"
#include "qcheck/iter.h"
#include "qcheck/random.h"
#include "qcheck/shrink.h"
#include "values/function.h"
#include "values/function_ref.h"

namespace STM::detail {

/// Whether every command's precondition holds along `cmds` from `state`; a
/// `next_state` that throws keeps the state. Stops at the first failure and
/// never computes the state after the last command.
bool preconds_hold(const erased_spec& spec, const void* state, const erased_list& cmds);

/// `n` commands, each drawn from the arbitrary `source` gives in the state
/// the commands before it reach from `state` (a `next_state` that throws
/// keeps the state); the state after the last command is not computed.
erased_list draw_sequence(const erased_spec& spec, const arb_source& source, const void* state,
                          std::int64_t n, QCheck::Random_state& st);

/// Sequences whose length is drawn by `size` (through `QCheck::Gen::sized_size`),
/// then their commands by `draw_sequence` from a copy of `state`.
QCheck::Gen::gen<erased_list> sequence_gen(const erased_spec& spec, arb_source source,
                                           const void* state, QCheck::Gen::gen<std::int64_t> size);

/// The standard candidates for a failing list: the spine removals
/// (`QCheck::Shrink::list_spine`), then each command replaced by the
/// candidates of `elem` (`QCheck::Shrink::list_elems`) when given.
QCheck::Iter::iter<erased_list> shrink_list_standard(
    const std::optional<QCheck::Shrink::shrinker<cmd_ref>>& elem, const erased_list& cmds);

/// The sequences of `spec` from a copy of `state`: the length drawn by `nat`
/// under `max_cmds`, the commands drawn from `arb_cmd` state by state (all
/// from `state` when `arb_cmd_ignores_state`); shrunk by the standard or the
/// thorough candidates (`shrink_mode`) with the shrinker of `arb_cmd(state)`,
/// keeping only the candidates valid from the initial state; printed one
/// command per line by the printer of `arb_cmd(state)` when it has one; the
/// statistic "length" and the parts `cmd_kind` of each command.
QCheck::arbitrary<erased_list> sequence_arbitrary(const erased_spec& spec, const void* state);
/// `sequence_arbitrary` of the initial state, for the tests that run its
/// sequences from there: a run of a sequence it has just drawn or offered
/// finds the preconditions already checked. With `length`, the length of a
/// sequence is drawn by it (as drawn: `max_cmds` bounds only the default
/// draw).
QCheck::arbitrary<erased_list> initial_sequences(
    const erased_spec& spec, std::optional<QCheck::Gen::gen<std::int64_t>> length = std::nullopt);

/// The sequences of the ready-made sequential test under `opts` (its
/// settings resolved as "STM/test_settings.h" says): `initial_sequences`
/// with the length bound growing with the case number, commands drawn again
/// while their precondition fails, and the deep thorough or the standard
/// shrinker within the shrink budget; with `opts.engine_sequences`,
/// `initial_sequences` within the budget.
QCheck::arbitrary<erased_list> test_sequences(const erased_spec& spec,
                                              const sequential_options& opts);

/// A judge of one call: given the command, the model state before it and the
/// result, a finding (a value of the judge's own type), or null when the
/// call is accepted.
using judge_ref = Values::function_ref<std::shared_ptr<const void>(
    const void* cmd, const void* state, const res& r)>;

/// What `lock_step` stopped at: the executed calls, the judged one last,
/// and the judge's finding about it.
struct judged_run {
  erased_trace calls;
  std::shared_ptr<const void> finding;
};

/// Runs `cmds` on `sut` and the model in lock-step from `state`, asking
/// `judge` after each call; stops at the first finding, and notes where the
/// run stopped (`Internal::note_failing_call`). The model steps with
/// `next_state` only over the calls the judge accepted; an exception from
/// `run`, the judge or `next_state` propagates.
std::optional<judged_run> lock_step(const erased_spec& spec, judge_ref judge, const void* state,
                                    void* sut, const erased_list& cmds);

}  // namespace STM::detail
