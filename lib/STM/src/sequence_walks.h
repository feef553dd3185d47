// The walks along a command sequence that every sequential test makes:
// drawing the sequence state by state, checking its preconditions, and the
// arbitrary of sequences built from them. Each is written once over an
// access to the model. The sequential engine instantiates them once, in the
// library, over the table of a specification (src/sequence_engine.cpp); the
// lists engine (lists_engine.cpp), which also draws triples, draws each list
// with it.
//
// An access `a` of type `A` gives the types `A::cmd` and `A::state`, and:
//   a.precond(c, s) -> bool
//   a.after(c, s) -> A::state    the state after `c`, or `s` itself when
//                                `next_state` throws
//   a.step_or_keep(c, s)         `s` becomes `a.after(c, s)`
//   a.step(c, s)                 `s` becomes `next_state(c, s)`; an exception
//                                propagates and leaves `s` as it was
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "STM/res.h"
#include "STM/spec.h"
#include "qcheck/arbitrary.h"
#include "qcheck/gen.h"
#include "qcheck/random.h"
#include "qcheck/shrink.h"
#include "thorough_shrink.h"
#include "util/vertical.h"

namespace STM::Internal::walk {

/// Whether every command's precondition holds along `cmds` from `s`; a
/// `next_state` that throws keeps the state. Stops at the first failure and
/// never computes the state after the last command.
template <class A>
bool preconds_hold(const A& a, const typename A::state& s,
                   const std::vector<typename A::cmd>& cmds);

/// `n` commands, each drawn by `draw(state, st)` from the state the commands
/// before it reach (`a.after`), or all from `s` when `ignores_state`. The
/// state after the last command is not computed: nothing draws from it.
template <class A, class Draw>
std::vector<typename A::cmd> draw_sequence(const A& a, const Draw& draw, const typename A::state& s,
                                           std::int64_t n, bool ignores_state,
                                           QCheck::Random_state& st);

/// At most `n` commands, each drawn by `draw(state, st)` from the state the
/// commands before it reach (`a.after`; all from `s` when `ignores_state`)
/// and drawn again while its precondition fails in that state, up to
/// `tries` draws; the sequence ends before a command no draw made valid.
template <class A, class Draw>
std::vector<typename A::cmd> draw_valid_sequence(const A& a, const Draw& draw,
                                                 const typename A::state& s, std::int64_t n,
                                                 bool ignores_state, std::int64_t tries,
                                                 QCheck::Random_state& st);

/// Sequences whose length is drawn by `size`, then their commands by
/// `draw_sequence` from `s` (each from the state the commands before it reach).
template <class A, class Draw>
QCheck::Gen::gen<std::vector<typename A::cmd>> sequence_gen(const A& a, Draw draw,
                                                            const typename A::state& s,
                                                            QCheck::Gen::gen<std::int64_t> size);

/// The standard candidates for a failing list: the spine removals
/// (`QCheck::Shrink::list_spine`), then each command replaced by the
/// candidates of `elem` (`QCheck::Shrink::list_elems`) when given.
template <class Cmd>
QCheck::Iter::iter<std::vector<Cmd>> shrink_list_standard(
    const std::optional<QCheck::Shrink::shrinker<Cmd>>& elem, const std::vector<Cmd>& cmds);

/// How the sequences of `sequence_arbitrary` are drawn.
struct sequence_draw {
  /// The command arbitrary is the same in every state (`arb_cmd_ignores_state`).
  bool ignores_state = false;
  /// The bound of `max_cmds` (0: none).
  std::int64_t max_cmds = 0;
};

/// The engine's arbitrary of command sequences from `s`: the length drawn by
/// `nat` under the bound, the commands by `draw_sequence`; shrunk by the
/// spine and element candidates (`Mode` standard) or the thorough shrinker,
/// keeping only the candidates `valid` accepts; printed one command per line
/// by `print` when given.
template <shrinking Mode, class A, class Draw, class Valid>
QCheck::arbitrary<std::vector<typename A::cmd>> sequence_arbitrary(
    const A& a, Draw draw, const typename A::state& s, sequence_draw how, Valid valid,
    std::optional<QCheck::Shrink::shrinker<typename A::cmd>> elem,
    std::optional<QCheck::Print::string_of<typename A::cmd>> print);

// ---------------------------------------------------------------------------

template <class A>
bool preconds_hold(const A& a, const typename A::state& s,
                   const std::vector<typename A::cmd>& cmds) {
  if (cmds.empty()) return true;
  const std::size_t last = cmds.size() - 1;
  if (!a.precond(cmds[0], s)) return false;
  if (last == 0) return true;
  typename A::state current = a.after(cmds[0], s);
  for (std::size_t i = 1;; ++i) {
    if (!a.precond(cmds[i], current)) return false;
    if (i == last) return true;
    a.step_or_keep(cmds[i], current);
  }
}

template <class A, class Draw>
std::vector<typename A::cmd> draw_sequence(const A& a, const Draw& draw, const typename A::state& s,
                                           std::int64_t n, bool ignores_state,
                                           QCheck::Random_state& st) {
  std::vector<typename A::cmd> out;
  if (n <= 0) return out;
  out.reserve(static_cast<std::size_t>(n));
  out.push_back(draw(s, st));
  if (ignores_state) {
    // Every state gives the same arbitrary: `s` stands for all of them.
    for (std::int64_t i = 1; i < n; ++i) out.push_back(draw(s, st));
    return out;
  }
  if (n == 1) return out;
  typename A::state current = a.after(out.back(), s);
  for (std::int64_t i = 1;; ++i) {
    out.push_back(draw(current, st));
    if (i + 1 == n) return out;
    a.step_or_keep(out.back(), current);
  }
}

template <class A, class Draw>
std::vector<typename A::cmd> draw_valid_sequence(const A& a, const Draw& draw,
                                                 const typename A::state& s, std::int64_t n,
                                                 bool ignores_state, std::int64_t tries,
                                                 QCheck::Random_state& st) {
  std::vector<typename A::cmd> out;
  if (n <= 0) return out;
  out.reserve(static_cast<std::size_t>(n));
  typename A::state current = s;
  for (std::int64_t i = 0; i < n; ++i) {
    std::optional<typename A::cmd> valid;
    for (std::int64_t t = 0; t < tries && !valid; ++t) {
      typename A::cmd c = draw(ignores_state ? s : current, st);
      if (a.precond(c, current)) valid.emplace(std::move(c));
    }
    if (!valid) return out;
    out.push_back(*std::move(valid));
    // Nothing is drawn from the state after the last command.
    if (i + 1 < n) a.step_or_keep(out.back(), current);
  }
  return out;
}

template <class A, class Draw>
QCheck::Gen::gen<std::vector<typename A::cmd>> sequence_gen(const A& a, Draw draw,
                                                            const typename A::state& s,
                                                            QCheck::Gen::gen<std::int64_t> size) {
  return QCheck::Gen::sized_size(std::move(size), [a, draw = std::move(draw), s](std::int64_t n) {
    return QCheck::Gen::gen<std::vector<typename A::cmd>>(
        [a, draw, s, n](QCheck::Random_state& st) {
          return draw_sequence(a, draw, s, n, false, st);
        });
  });
}

template <class Cmd>
QCheck::Iter::iter<std::vector<Cmd>> shrink_list_standard(
    const std::optional<QCheck::Shrink::shrinker<Cmd>>& elem, const std::vector<Cmd>& cmds) {
  QCheck::Iter::iter<std::vector<Cmd>> spine = QCheck::Shrink::list_spine(cmds);
  if (!elem) return spine;
  return QCheck::Iter::append(std::move(spine), QCheck::Shrink::list_elems(*elem)(cmds));
}

template <shrinking Mode, class A, class Draw, class Valid>
QCheck::arbitrary<std::vector<typename A::cmd>> sequence_arbitrary(
    const A& a, Draw draw, const typename A::state& s, sequence_draw how, Valid valid,
    std::optional<QCheck::Shrink::shrinker<typename A::cmd>> elem,
    std::optional<QCheck::Print::string_of<typename A::cmd>> print) {
  using cmd = typename A::cmd;
  using list = std::vector<cmd>;
  QCheck::Shrink::shrinker<list> shrinker = QCheck::Shrink::filter(
      std::move(valid), QCheck::Shrink::shrinker<list>([elem = std::move(elem)](const list& l) {
        if constexpr (Mode == shrinking::thorough) {
          return shrink_list_thorough(elem, l);
        } else {
          return shrink_list_standard(elem, l);
        }
      }));
  QCheck::Gen::gen<list> gen = [a, draw = std::move(draw), s, how,
                                size = QCheck::Gen::nat()](QCheck::Random_state& st) {
    const std::int64_t n = STM::detail::bounded_length(size(st), how.max_cmds);
    return draw_sequence(a, draw, s, n, how.ignores_state, st);
  };
  QCheck::arbitrary<list> arb =
      QCheck::make<list>(std::move(gen), std::nullopt, std::move(shrinker));
  if (print) {
    arb.print = [show = *std::move(print)](const list& l) { return Util::print_vertical(show, l); };
  }
  return arb;
}

}  // namespace STM::Internal::walk
