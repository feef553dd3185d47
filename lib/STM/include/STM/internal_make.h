// The engine instance for one specification, declared: generation, validity
// and shrinking of command sequences, the sequential agreement checks, and
// the pieces of a test that runs two command lists in parallel after a
// prefix. "STM/internal.h" gives it with the definitions of its members.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "STM/res.h"
#include "STM/spec.h"
#include "qcheck/arbitrary.h"
#include "qcheck/gen.h"
#include "qcheck/iter.h"
#include "qcheck/shrink.h"
#include "qcheck/test.h"
#include "values/function.h"

namespace STM::Internal {

/// Defined by the engine's tests: reaches the private helpers of `Make`.
template <Spec S>
struct Make_test_peer;

/// The engine applied to the specification `S`. Every member is static. The
/// sequential pieces come first (validity, generation, the lock-step checks),
/// then the pieces of a parallel test (triples, interleavings); the helpers
/// they are built from follow.
template <Spec S>
struct Make {
  static_assert(STM::detail::no_member_declarations<S>());

  using cmd = typename S::cmd;
  using state = typename S::state;
  using sut = typename S::sut;
  /// A command sequence, executed from the first to the last command.
  using cmd_list = std::vector<cmd>;
  /// The command arbitrary of a model state (the specification's `arb_cmd`, or
  /// another one for the parallel lists).
  using arb_fn = std::function<QCheck::arbitrary<cmd>(const state&)>;
  /// A prefix followed by two lists meant to run side by side.
  using triple = std::tuple<cmd_list, cmd_list, cmd_list>;
  /// A command together with the result it produced.
  using observed = std::pair<cmd, res>;
  /// Executed commands with their results, in order.
  using trace = std::vector<observed>;

  /// Whether every command's precondition holds along `cmds` from `s`; a
  /// `next_state` that throws keeps the state. Stops at the first failure.
  static bool cmds_ok(const state& s, const cmd_list& cmds);
  /// Command sequences from `s`: the length drawn by `nat`, the commands by
  /// `arb_cmd` state by state; shrunk by `shrink_list` with the command
  /// shrinker, keeping only candidates valid from the initial state; printed
  /// one command per line when the command arbitrary has a printer.
  static QCheck::arbitrary<cmd_list> arb_cmds(const state& s);
  /// A test that the generated sequences satisfy their preconditions.
  static QCheck::Test::t consistency_test(std::int64_t count, std::string name);
  /// Runs `cmds` on `sut` and the model in lock-step; false at the first
  /// result that breaks its postcondition (the model still steps over it).
  static bool interp_agree(const state& s, sut& sut, const cmd_list& cmds);
  /// As `interp_agree`, but the executed pairs up to the failing one, or
  /// nothing when every postcondition holds.
  static std::optional<trace> check_disagree(const state& s, sut& sut, const cmd_list& cmds);
  /// Runs `cmds` on `sut` and the model in lock-step, asking `judge(c, state,
  /// result)` after each call for a finding (an optional); stops at the first
  /// one with the executed pairs, the judged call last. The model steps only
  /// over the calls the judge accepted.
  template <class Judge>
  static auto lock_step(const Judge& judge, const state& s, sut& sut, const cmd_list& cmds)
      -> std::optional<
          std::pair<trace, typename std::invoke_result_t<const Judge&, const cmd&, const state&,
                                                         const res&>::value_type>>;
  /// Whether some interleaving of `left` and `right` after `prefix` explains
  /// the observed results; depth-first, preferring the left list. Every
  /// interleaving is tried unless `S` declares `equal_states_behave_alike`.
  static bool check_obs(const trace& prefix, const trace& left, const trace& right, const state& s);
  /// Command sequences from `s` whose length is drawn by `size_gen`.
  static QCheck::Gen::gen<cmd_list> gen_cmds_size(arb_fn arb, const state& s,
                                                  QCheck::Gen::gen<std::int64_t> size_gen);
  /// `arb_triple` with `arb_cmd` for the three lists.
  static QCheck::arbitrary<triple> arb_cmds_triple(std::int64_t seq_len, std::int64_t par_len);
  /// Whether every interleaving of `left` and `right` after `prefix`
  /// respects the preconditions from `s`; searched as `check_obs` is.
  static bool all_interleavings_ok(const cmd_list& prefix, const cmd_list& left,
                                   const cmd_list& right, const state& s);
  /// Candidates for a triple, each filtered by `all_interleavings_ok`.
  static QCheck::Shrink::shrinker<triple> shrink_triple(arb_fn arb0, arb_fn arb1, arb_fn arb2);
  /// Triples: a prefix of at most `seq_len` commands from arb0, then two lists
  /// of together 2 .. 2 x `par_len` commands from arb1 and arb2.
  static QCheck::arbitrary<triple> arb_triple(std::int64_t seq_len, std::int64_t par_len,
                                              arb_fn arb0, arb_fn arb1, arb_fn arb2);

  /// The specification's `arb_cmd` as an `arb_fn`.
  static arb_fn spec_arb() {
    return [](const state& s) { return S::arb_cmd(s); };
  }

 private:
  // The helpers the pieces above are built from; tests reach them through
  // `Make_test_peer`.
  template <Spec>
  friend struct Make_test_peer;

  /// `n` commands drawn state by state from `arb`, from `s`.
  static QCheck::Gen::gen<cmd_list> gen_cmds(arb_fn arb, const state& s, std::int64_t n);
  /// Removal candidates, logarithmic in the length (see `QCheck::Shrink::list_spine`).
  static QCheck::Iter::iter<cmd_list> shrink_list_spine(const cmd_list& cmds);
  /// The spine candidates, then the element candidates when `elem` is given.
  static QCheck::Iter::iter<cmd_list> shrink_list(
      const std::optional<QCheck::Shrink::shrinker<cmd>>& elem, const cmd_list& cmds);
  /// The candidates of the shrinker of `arb(s)` for `c`; none without one.
  static QCheck::Iter::iter<cmd> shrink_cmd(const arb_fn& arb, const cmd& c, const state& s);
  /// Candidates that change one command each, front to back, stopping at the
  /// first command whose precondition fails; `next_state` failures propagate.
  static QCheck::Iter::iter<cmd_list> shrink_cmd_list_elems(arb_fn arb, const cmd_list& cmds,
                                                            const state& s);
};

}  // namespace STM::Internal
