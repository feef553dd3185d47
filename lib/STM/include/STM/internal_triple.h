// Triples of a prefix and two lists meant to run side by side: generation,
// printing and shrinking, the precondition check over every interleaving and
// the search for an interleaving that explains observed results (definitions
// of the members declared in "STM/internal.h", over the walks of
// "STM/triple_walks.h").
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "STM/declarations.h"
#include "STM/internal_make.h"
#include "STM/state_keys.h"
#include "STM/triple_walks.h"
#include "util/vertical.h"
#include "values/function.h"

namespace STM::Internal {
namespace detail {

/// The keys of settled states of a type with `==`, `<` and `std::hash`.
template <class State>
struct state_keys {
  static std::size_t hash(const State& s) { return std::hash<State>{}(s); }
  static bool equal(const State& a, const State& b) { return a == b; }
  static bool less(const State& a, const State& b) { return a < b; }
};

/// The record of settled states of `S`'s searches: a hash set when its
/// states have a hash, an ordered set when they are totally ordered, nothing
/// unless `S` declares `equal_states_behave_alike`.
template <class S>
auto new_settled_states() {
  using state = typename S::state;
  if constexpr (!STM::detail::remembers_states<S>) {
    return walk::no_settled_states<state>{};
  } else if constexpr (STM::detail::hashable_state<state>) {
    return walk::settled_states<state, walk::hashed_entries<state, state_keys<state>>>{};
  } else {
    return walk::settled_states<state, walk::ordered_entries<state, state_keys<state>>>{};
  }
}

/// The triple walks' access to the static members of `S` (see
/// "STM/triple_walks.h" and "STM/parallel_walks.h"); a `next_state` that
/// throws keeps the state in `after` and `step_or_keep`.
template <class S>
struct triple_access {
  using cmd = typename S::cmd;
  using state = typename S::state;
  using sut = typename S::sut;
  static state after(const cmd& c, const state& s) {
    try {
      return S::next_state(c, s);
    } catch (...) {
      return s;
    }
  }
  static bool precond(const cmd& c, const state& s) { return S::precond(c, s); }
  static void step_or_keep(const cmd& c, state& s) { s = after(c, s); }
  static void step(const cmd& c, state& s) { s = S::next_state(c, s); }
  static res run(const cmd& c, sut& x) { return S::run(c, x); }
  static decltype(auto) init() { return STM::detail::initial_state<S>(); }
  static state next(const cmd& c, const state& s) { return S::next_state(c, s); }
  static bool postcond(const cmd& c, const state& s, const res& r) { return S::postcond(c, s, r); }
  static auto settled() { return new_settled_states<S>(); }
  static bool shrinks_at(const state& s) { return S::arb_cmd(s).shrink.has_value(); }
  static QCheck::Iter::iter<cmd> shrink_at(const cmd& c, const state& s) {
    QCheck::arbitrary<cmd> a = S::arb_cmd(s);
    return a.shrink ? (*a.shrink)(c) : QCheck::Iter::empty<cmd>();
  }
  static std::string show_cmd(const cmd& c) { return S::show_cmd(c); }
  static sut make_sut() { return S::init_sut(); }
  static void cleanup(sut& x) { S::cleanup(x); }
};

}  // namespace detail

template <Spec S>
QCheck::Iter::iter<typename Make<S>::cmd_list> Make<S>::shrink_cmd_list_elems(arb_fn arb,
                                                                              const cmd_list& cmds,
                                                                              const state& s) {
  return [arb = std::move(arb), cmds, s](QCheck::Iter::consumer<cmd_list> k) {
    return walk::shrink_elems_along(
        detail::triple_access<S>{},
        [&arb](const cmd& c, const state& current) { return shrink_cmd(arb, c, current); }, cmds, s,
        k);
  };
}

template <Spec S>
bool Make<S>::all_interleavings_ok(const cmd_list& prefix, const cmd_list& left,
                                   const cmd_list& right, const state& s) {
  return walk::all_interleavings_ok(detail::triple_access<S>{}, prefix, left, right, s);
}

template <Spec S>
bool Make<S>::check_obs(const trace& prefix, const trace& left, const trace& right,
                        const state& s) {
  return walk::check_obs(detail::triple_access<S>{}, prefix, left, right, s);
}

template <Spec S>
QCheck::Shrink::shrinker<typename Make<S>::triple> Make<S>::shrink_triple(arb_fn arb0, arb_fn arb1,
                                                                          arb_fn arb2) {
  auto elem = [](arb_fn arb) {
    return [arb = std::move(arb)](const cmd& c, const state& s) { return shrink_cmd(arb, c, s); };
  };
  return walk::shrink_triple(detail::triple_access<S>{}, elem(std::move(arb0)),
                             elem(std::move(arb1)), elem(std::move(arb2)));
}

template <Spec S>
QCheck::arbitrary<typename Make<S>::triple> Make<S>::arb_triple(std::int64_t seq_len,
                                                                std::int64_t par_len, arb_fn arb0,
                                                                arb_fn arb1, arb_fn arb2) {
  auto draw = [](const arb_fn& arb) {
    return [arb](const state& s, QCheck::Random_state& st) { return arb(s).gen(st); };
  };
  QCheck::Gen::gen<triple> gen = walk::triple_gen(detail::triple_access<S>{}, seq_len, par_len,
                                                  draw(arb0), draw(arb1), draw(arb2));
  QCheck::Print::string_of<triple> print = [](const triple& t) {
    return Util::print_triple_vertical([](const cmd& c) { return S::show_cmd(c); }, t);
  };
  return QCheck::make<triple>(std::move(gen), std::move(print),
                              shrink_triple(std::move(arb0), std::move(arb1), std::move(arb2)));
}

template <Spec S>
QCheck::arbitrary<typename Make<S>::triple> Make<S>::arb_cmds_triple(std::int64_t seq_len,
                                                                     std::int64_t par_len) {
  return arb_triple(seq_len, par_len, spec_arb(), spec_arb(), spec_arb());
}

}  // namespace STM::Internal
