// Generation, validity and shrinking of command sequences (definitions of
// the members declared in "STM/internal.h").
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "STM/declarations.h"
#include "STM/detail/triple_engine.h"
#include "STM/detail/typed_triple.h"
#include "STM/res.h"
#include "STM/sequence_walks.h"
#include "STM/spec.h"

namespace STM::Internal {
namespace detail {

using STM::detail::cmd_kind;
using STM::detail::initial_state;

/// The state after `c`, or `s` itself when `next_state` throws.
template <class S>
typename S::state next_or_same(const typename S::cmd& c, const typename S::state& s) {
  try {
    return S::next_state(c, s);
  } catch (...) {
    return s;
  }
}

/// The walks' access to the static members of `S` (see "STM/sequence_walks.h").
template <class S>
struct spec_access {
  using cmd = typename S::cmd;
  using state = typename S::state;
  using sut = typename S::sut;
  static bool precond(const cmd& c, const state& s) { return S::precond(c, s); }
  static state after(const cmd& c, const state& s) { return next_or_same<S>(c, s); }
  static void step_or_keep(const cmd& c, state& s) { s = next_or_same<S>(c, s); }
  static void step(const cmd& c, state& s) { s = S::next_state(c, s); }
  static res run(const cmd& c, sut& x) { return S::run(c, x); }
};

}  // namespace detail
}  // namespace STM::Internal

// After the helpers above: "STM/internal.h" ends by including the other
// definition headers, which use them, so this order lets any of these headers
// be included first.
#include "STM/internal.h"

namespace STM::Internal {

template <Spec S>
bool Make<S>::cmds_ok(const state& s, const cmd_list& cmds) {
  return walk::preconds_hold(detail::spec_access<S>{}, s, cmds);
}

template <Spec S>
QCheck::Gen::gen<typename Make<S>::cmd_list> Make<S>::gen_cmds(arb_fn arb, const state& s,
                                                               std::int64_t n) {
  // Iterative, so that long sequences need no deep recursion; the draws are
  // those of the recursive definition: each command from the arbitrary of the
  // state reached by the commands before it.
  return [arb = std::move(arb), s, n](QCheck::Random_state& st) {
    return walk::draw_sequence(
        detail::spec_access<S>{},
        [&arb](const state& current, QCheck::Random_state& r) { return arb(current).gen(r); }, s, n,
        false, st);
  };
}

template <Spec S>
QCheck::Gen::gen<typename Make<S>::cmd_list> Make<S>::gen_cmds_size(
    arb_fn arb, const state& s, QCheck::Gen::gen<std::int64_t> size_gen) {
  return walk::sequence_gen(
      detail::spec_access<S>{},
      [arb = std::move(arb)](const state& current, QCheck::Random_state& r) {
        return arb(current).gen(r);
      },
      s, std::move(size_gen));
}

template <Spec S>
QCheck::arbitrary<typename Make<S>::cmd_list> Make<S>::arb_cmds(const state& s) {
  static_assert(STM::max_cmds<S> >= 0, "STM::max_cmds must not be negative");
  QCheck::arbitrary<cmd> cmd_arb = S::arb_cmd(s);
  // `arb_cmd` is called directly for each command: a specification that
  // hands out a reference to a long-lived arbitrary then costs no copy per
  // command.
  return walk::sequence_arbitrary<STM::shrink_mode<S>>(
      detail::spec_access<S>{},
      [](const state& current, QCheck::Random_state& st) { return S::arb_cmd(current).gen(st); }, s,
      walk::sequence_draw{STM::arb_cmd_ignores_state<S>, STM::max_cmds<S>},
      [](const cmd_list& l) { return cmds_ok(detail::initial_state<S>(), l); },
      std::move(cmd_arb.shrink), std::move(cmd_arb.print),
      [](const cmd& c) { return detail::cmd_kind<S>(c); });
}

template <Spec S>
QCheck::Iter::iter<typename Make<S>::cmd_list> Make<S>::shrink_list_spine(const cmd_list& cmds) {
  return QCheck::Shrink::list_spine(cmds);
}

template <Spec S>
QCheck::Iter::iter<typename Make<S>::cmd_list> Make<S>::shrink_list(
    const std::optional<QCheck::Shrink::shrinker<cmd>>& elem, const cmd_list& cmds) {
  return walk::shrink_list_standard(elem, cmds);
}

template <Spec S>
QCheck::Iter::iter<typename Make<S>::cmd> Make<S>::shrink_cmd(const arb_fn& arb, const cmd& c,
                                                              const state& s) {
  QCheck::arbitrary<cmd> a = arb(s);
  if (!a.shrink) return QCheck::Iter::empty<cmd>();
  return (*a.shrink)(c);
}

template <Spec S>
QCheck::Iter::iter<typename Make<S>::cmd_list> Make<S>::shrink_cmd_list_elems(arb_fn arb,
                                                                              const cmd_list& cmds,
                                                                              const state& s) {
  using typed = STM::detail::typed_triple<S>;
  return [source = typed::source(std::move(arb)), cmds, s](QCheck::Iter::consumer<cmd_list> k) {
    return STM::detail::shrink_cmd_list_elems(
        typed::table(), source, typed::alias(cmds), &s,
        [&k](const STM::detail::erased_list& l) { return k(typed::copy(l)); });
  };
}

}  // namespace STM::Internal
