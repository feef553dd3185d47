// Generation, validity and shrinking of command sequences (definitions of
// the members declared in "STM/internal.h").
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "STM/declarations.h"
#include "STM/thorough_shrink.h"
#include "util/vertical.h"

namespace STM::Internal {
namespace detail {

/// The specification's initial state, whether it is a value or a function.
template <class S>
decltype(auto) initial_state() {
  if constexpr (requires { S::init_state(); }) {
    return S::init_state();
  } else {
    return (S::init_state);
  }
}

/// The state after `c`, or `s` itself when `next_state` throws.
template <class S>
typename S::state next_or_same(const typename S::cmd& c, const typename S::state& s) {
  try {
    return S::next_state(c, s);
  } catch (...) {
    return s;
  }
}

/// The kind of `c` in the statistics: `S::cmd_kind(c)` when the
/// specification has one, else the first word of `S::show_cmd(c)`.
template <class S>
std::string cmd_kind(const typename S::cmd& c) {
  if constexpr (requires {
                  { S::cmd_kind(c) } -> std::convertible_to<std::string>;
                }) {
    return S::cmd_kind(c);
  } else {
    std::string text = S::show_cmd(c);
    text.erase(std::min(text.find(' '), text.size()));
    return text;
  }
}

}  // namespace detail
}  // namespace STM::Internal

// After the helpers above: "STM/internal.h" ends by including the other
// definition headers, which use them, so this order lets any of these headers
// be included first.
#include "STM/internal.h"

namespace STM::Internal {
namespace detail {

/// `n` commands drawn state by state: each from the arbitrary `arb(current)`
/// of the state reached by the commands before it (`next_or_same`). The
/// state after the last command is not computed: nothing draws from it.
template <class S, class Arb>
std::vector<typename S::cmd> draw_cmds(const Arb& arb, const typename S::state& s, std::int64_t n,
                                       QCheck::Random_state& st) {
  std::vector<typename S::cmd> out;
  if (n <= 0) return out;
  out.reserve(static_cast<std::size_t>(n));
  out.push_back(arb(s).gen(st));
  if (n == 1) return out;
  typename S::state current = next_or_same<S>(out.back(), s);
  for (std::int64_t i = 1;; ++i) {
    out.push_back(arb(current).gen(st));
    if (i + 1 == n) return out;
    current = next_or_same<S>(out.back(), current);
  }
}

}  // namespace detail

template <Spec S>
bool Make<S>::cmds_ok(const state& s, const cmd_list& cmds) {
  if (cmds.empty()) return true;
  // The state after the last command is asked of no precondition, so it is
  // not computed.
  const std::size_t last = cmds.size() - 1;
  if (!S::precond(cmds[0], s)) return false;
  if (last == 0) return true;
  state current = detail::next_or_same<S>(cmds[0], s);
  for (std::size_t i = 1;; ++i) {
    if (!S::precond(cmds[i], current)) return false;
    if (i == last) return true;
    current = detail::next_or_same<S>(cmds[i], current);
  }
}

template <Spec S>
QCheck::Gen::gen<typename Make<S>::cmd_list> Make<S>::gen_cmds(arb_fn arb, const state& s,
                                                               std::int64_t n) {
  // Iterative, so that long sequences need no deep recursion; the draws are
  // those of the recursive definition: each command from the arbitrary of the
  // state reached by the commands before it.
  return [arb = std::move(arb), s, n](QCheck::Random_state& st) {
    return detail::draw_cmds<S>(arb, s, n, st);
  };
}

template <Spec S>
QCheck::Gen::gen<typename Make<S>::cmd_list> Make<S>::gen_cmds_size(
    arb_fn arb, const state& s, QCheck::Gen::gen<std::int64_t> size_gen) {
  return QCheck::Gen::sized_size(std::move(size_gen), [arb = std::move(arb), s](std::int64_t n) {
    return gen_cmds(arb, s, n);
  });
}

template <Spec S>
QCheck::arbitrary<typename Make<S>::cmd_list> Make<S>::arb_cmds(const state& s) {
  QCheck::arbitrary<cmd> cmd_arb = S::arb_cmd(s);
  std::optional<QCheck::Shrink::shrinker<cmd>> elem = cmd_arb.shrink;
  QCheck::Shrink::shrinker<cmd_list> shrinker = QCheck::Shrink::filter(
      [](const cmd_list& l) { return cmds_ok(detail::initial_state<S>(), l); },
      QCheck::Shrink::shrinker<cmd_list>([elem = std::move(elem)](const cmd_list& l) {
        if constexpr (STM::shrink_mode<S> == STM::shrinking::thorough) {
          return shrink_list_thorough(elem, l);
        } else {
          return shrink_list(elem, l);
        }
      }));
  // The draws of gen_cmds_size(spec_arb(), s, nat()), with `arb_cmd` called
  // directly: a specification that hands out a reference to a long-lived
  // arbitrary then costs no copy per command.
  QCheck::Gen::gen<cmd_list> gen = [s, size = QCheck::Gen::nat()](QCheck::Random_state& st) {
    const std::int64_t n = STM::detail::bounded_length<S>(size(st));
    if constexpr (STM::arb_cmd_ignores_state<S>) {
      // Every state gives the same arbitrary: `s` stands for all of them.
      cmd_list out;
      if (n <= 0) return out;
      out.reserve(static_cast<std::size_t>(n));
      for (std::int64_t i = 0; i < n; ++i) out.push_back(S::arb_cmd(s).gen(st));
      return out;
    } else {
      return detail::draw_cmds<S>(
          [](const state& current) -> decltype(auto) { return S::arb_cmd(current); }, s, n, st);
    }
  };
  QCheck::arbitrary<cmd_list> arb =
      QCheck::make<cmd_list>(std::move(gen), std::nullopt, std::move(shrinker));
  // Read by the check loop only when statistics are asked for.
  arb.stats.emplace_back("length",
                         [](const cmd_list& l) { return static_cast<std::int64_t>(l.size()); });
  arb.parts = [](const cmd_list& l) {
    std::vector<std::string> kinds;
    kinds.reserve(l.size());
    for (const cmd& c : l) kinds.push_back(detail::cmd_kind<S>(c));
    return kinds;
  };
  if (cmd_arb.print) {
    return QCheck::set_print<cmd_list>(
        [show = *cmd_arb.print](const cmd_list& l) { return Util::print_vertical(show, l); },
        std::move(arb));
  }
  return arb;
}

template <Spec S>
QCheck::Iter::iter<typename Make<S>::cmd_list> Make<S>::shrink_list_spine(const cmd_list& cmds) {
  return QCheck::Shrink::list_spine(cmds);
}

template <Spec S>
QCheck::Iter::iter<typename Make<S>::cmd_list> Make<S>::shrink_list(
    const std::optional<QCheck::Shrink::shrinker<cmd>>& elem, const cmd_list& cmds) {
  QCheck::Iter::iter<cmd_list> spine = shrink_list_spine(cmds);
  if (!elem) return spine;
  return QCheck::Iter::append(std::move(spine), QCheck::Shrink::list_elems(*elem)(cmds));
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
  // Front to back without recursion: the commands before position i are
  // kept, the state is advanced over them only once their candidates have
  // been offered, and a failing precondition ends the enumeration.
  return [arb = std::move(arb), cmds, s](QCheck::Iter::consumer<cmd_list> k) {
    state current = s;
    for (std::size_t i = 0; i < cmds.size(); ++i) {
      if (!S::precond(cmds[i], current)) return true;
      const bool more = shrink_cmd(arb, cmds[i], current)([&](const cmd& candidate) {
        cmd_list copy = cmds;
        copy[i] = candidate;
        return k(copy);
      });
      if (!more) return false;
      current = S::next_state(cmds[i], current);
    }
    return true;
  };
}

}  // namespace STM::Internal
