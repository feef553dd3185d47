// The walks over triples of a prefix and two lists meant to run side by side:
// the standard and the thorough shrinker and the generator of triples.
// Written over an access as in "sequence_walks.h"; instantiated once, for the
// access to an erased specification ("triple_access.h"), in the engine
// compiled in the library.
//
// An access `a` of type `A` gives, besides what the sequence walks need
// (`A::cmd`, `A::state`, `a.precond`, `a.after`, `a.step_or_keep`, `a.step`):
//   a.init() -> const A::state&  the initial state
//   a.interleavings_ok(prefix, left, right, s) -> bool
//                                whether every interleaving respects the
//                                preconditions from s ("STM/detail/interleavings.h")
//   a.shrinks_at(s) -> bool      whether `arb_cmd(s)` has a shrinker
//   a.shrink_at(c, s)            the candidates of that shrinker for `c` (a
//                                `QCheck::Iter::iter<A::cmd>`; none without one)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "STM/res.h"
#include "qcheck/gen.h"
#include "qcheck/iter.h"
#include "qcheck/random.h"
#include "qcheck/shrink.h"
#include "sequence_walks.h"
#include "thorough_shrink.h"

namespace STM::Internal::walk {

template <class A>
using cmd_list_of = std::vector<typename A::cmd>;
template <class A>
using triple_of = std::tuple<cmd_list_of<A>, cmd_list_of<A>, cmd_list_of<A>>;
/// Executed commands with their results, in order.
template <class A>
using trace_of = std::vector<std::pair<typename A::cmd, res>>;

/// Offers to `k` the lists with one command of `cmds` replaced by one of the
/// candidates `elem(command, state)` gives in the state before it, front to
/// back, stopping at the first command whose precondition fails;
/// `next_state` failures propagate. False when `k` stopped.
template <class A, class Elem>
bool shrink_elems_along(const A& a, const Elem& elem, const cmd_list_of<A>& cmds,
                        const typename A::state& s, QCheck::Iter::consumer<cmd_list_of<A>> k);

/// The engine's candidates for a triple, each offered only when every
/// interleaving of it respects the preconditions: commands removed from the
/// prefix; the first command of the left, then of the right list moved to
/// the end of the prefix; commands removed from the left, then the right
/// list; then, when `arb_cmd` of the initial state shrinks, single commands
/// of the prefix, left and right list shrunk by `elem0`, `elem1`, `elem2`
/// (the lists from the state after the prefix).
template <class A, class Elem0, class Elem1, class Elem2>
QCheck::Shrink::shrinker<triple_of<A>> shrink_triple(const A& a, Elem0 elem0, Elem1 elem1,
                                                     Elem2 elem2);

/// Triples from the initial state: the prefix length (0 .. seq_len), the
/// prefix commands by `draw0`, the parallel length n (2 .. 2 x par_len),
/// the n / 2 left commands by `draw1`, the n - n / 2 right ones by `draw2`,
/// in this order; each list drawn state by state (`draw_sequence`).
template <class A, class Draw0, class Draw1, class Draw2>
QCheck::Gen::gen<triple_of<A>> triple_gen(const A& a, std::int64_t seq_len, std::int64_t par_len,
                                          Draw0 draw0, Draw1 draw1, Draw2 draw2);

/// `standard` followed, for the prefix, the left and the right list in turn,
/// by the thorough removals (`Internal::thorough_removals`), and then, for
/// each list in the same order, by two of its commands shrunk at once
/// (`Internal::thorough_pair_shrinks`), each command by the shrinker of
/// `arb_cmd` in the state its list reaches before it (the prefix from the
/// initial state, both lists from the state after the prefix; a
/// `next_state` that throws leaves the shrinker, as in the standard
/// candidates). Every added candidate is built when the enumeration reaches
/// it and offered only if every interleaving of it respects the
/// preconditions.
template <class A>
QCheck::Shrink::shrinker<triple_of<A>> thorough_triple_shrinker(
    const A& a, QCheck::Shrink::shrinker<triple_of<A>> standard);

// ---------------------------------------------------------------------------

template <class A, class Elem>
bool shrink_elems_along(const A& a, const Elem& elem, const cmd_list_of<A>& cmds,
                        const typename A::state& s, QCheck::Iter::consumer<cmd_list_of<A>> k) {
  // Front to back without recursion: the commands before position i are
  // kept, the state is advanced over them only once their candidates have
  // been offered.
  typename A::state current = s;
  for (std::size_t i = 0; i < cmds.size(); ++i) {
    if (!a.precond(cmds[i], current)) return true;
    const bool more = elem(cmds[i], current)([&](const typename A::cmd& candidate) {
      cmd_list_of<A> copy = cmds;
      copy[i] = candidate;
      return k(copy);
    });
    if (!more) return false;
    a.step(cmds[i], current);
  }
  return true;
}

template <class A, class Elem0, class Elem1, class Elem2>
QCheck::Shrink::shrinker<triple_of<A>> shrink_triple(const A& a, Elem0 elem0, Elem1 elem1,
                                                     Elem2 elem2) {
  using triple = triple_of<A>;
  using cmd_list = cmd_list_of<A>;
  using cmd = typename A::cmd;
  using state = typename A::state;
  return [a, elem0 = std::move(elem0), elem1 = std::move(elem1),
          elem2 = std::move(elem2)](const triple& t) -> QCheck::Iter::iter<triple> {
    return [a, elem0, elem1, elem2, t](QCheck::Iter::consumer<triple> k) {
      // Named references rather than structured bindings, which not every
      // compiler lets a lambda capture.
      const cmd_list& prefix = std::get<0>(t);
      const cmd_list& left = std::get<1>(t);
      const cmd_list& right = std::get<2>(t);
      const state& init = a.init();
      // Every candidate is built when reached and offered only if every
      // interleaving of it respects the preconditions.
      auto offer = [&](const cmd_list& p, const cmd_list& l, const cmd_list& r) {
        if (!a.interleavings_ok(p, l, r, init)) return true;
        return k(triple(p, l, r));
      };
      auto rest = [](const cmd_list& l) { return cmd_list(l.begin() + 1, l.end()); };
      auto moved_to_prefix = [&](const cmd& c) {
        cmd_list p = prefix;
        p.push_back(c);
        return p;
      };

      // 1. Commands removed from the prefix.
      if (!QCheck::Shrink::list_spine(prefix)(
              [&](const cmd_list& p) { return offer(p, left, right); }))
        return false;
      // 2, 3. The first command of one list moved to the end of the prefix.
      if (!left.empty() && !offer(moved_to_prefix(left.front()), rest(left), right)) return false;
      if (!right.empty() && !offer(moved_to_prefix(right.front()), left, rest(right))) return false;
      // 4, 5. Commands removed from the left list, then from the right one.
      if (!QCheck::Shrink::list_spine(left)(
              [&](const cmd_list& l) { return offer(prefix, l, right); }))
        return false;
      if (!QCheck::Shrink::list_spine(right)(
              [&](const cmd_list& r) { return offer(prefix, left, r); }))
        return false;
      // 6. Single commands shrunk, when commands can be shrunk at all.
      if (!a.shrinks_at(init)) return true;
      if (!shrink_elems_along(a, elem0, prefix, init,
                              [&](const cmd_list& p) { return offer(p, left, right); }))
        return false;
      state spawn = init;
      for (const cmd& c : prefix) {
        if (!a.precond(c, spawn)) return true;
        a.step(c, spawn);
      }
      if (!shrink_elems_along(a, elem1, left, spawn,
                              [&](const cmd_list& l) { return offer(prefix, l, right); }))
        return false;
      return shrink_elems_along(a, elem2, right, spawn,
                                [&](const cmd_list& r) { return offer(prefix, left, r); });
    };
  };
}

template <class A, class Draw0, class Draw1, class Draw2>
QCheck::Gen::gen<triple_of<A>> triple_gen(const A& a, std::int64_t seq_len, std::int64_t par_len,
                                          Draw0 draw0, Draw1 draw1, Draw2 draw2) {
  namespace Gen = QCheck::Gen;
  using cmd_list = cmd_list_of<A>;
  using state = typename A::state;
  // The prefix length's bound is checked here, the parallel one at each draw.
  Gen::gen<cmd_list> prefix_gen =
      sequence_gen(a, std::move(draw0), a.init(), Gen::int_bound(seq_len));
  // Twice a native integer fits; beyond that range the bound saturates.
  constexpr std::int64_t lim = std::numeric_limits<std::int64_t>::max() / 2;
  const std::int64_t par_hi = par_len > lim    ? std::numeric_limits<std::int64_t>::max()
                              : par_len < -lim ? std::numeric_limits<std::int64_t>::min()
                                               : 2 * par_len;
  return Gen::bind(prefix_gen, [a, par_hi, draw1 = std::move(draw1),
                                draw2 = std::move(draw2)](const cmd_list& prefix) {
    return Gen::bind(Gen::int_range(2, par_hi), [a, prefix, draw1, draw2](std::int64_t n) {
      state spawn = a.init();
      for (const auto& c : prefix) a.step_or_keep(c, spawn);
      const std::int64_t n_left = n / 2;
      return Gen::triple(Gen::pure(prefix), sequence_gen(a, draw1, spawn, Gen::pure(n_left)),
                         sequence_gen(a, draw2, spawn, Gen::pure(n - n_left)));
    });
  });
}

template <class A>
QCheck::Shrink::shrinker<triple_of<A>> thorough_triple_shrinker(
    const A& a, QCheck::Shrink::shrinker<triple_of<A>> standard) {
  using triple = triple_of<A>;
  using cmd_list = cmd_list_of<A>;
  using cmd = typename A::cmd;
  using state = typename A::state;
  return [a, standard = std::move(standard)](const triple& t) -> QCheck::Iter::iter<triple> {
    return [a, standard, t](QCheck::Iter::consumer<triple> k) {
      if (!standard(t)(k)) return false;
      const std::array<const cmd_list*, 3> lists{&std::get<0>(t), &std::get<1>(t), &std::get<2>(t)};
      const state& init = a.init();
      // The triple with list `which` replaced by `l`, when it is valid.
      auto offer = [&](std::size_t which, const cmd_list& l) {
        const cmd_list& p = which == 0 ? l : *lists[0];
        const cmd_list& x = which == 1 ? l : *lists[1];
        const cmd_list& y = which == 2 ? l : *lists[2];
        if (!a.interleavings_ok(p, x, y, init)) return true;
        return k(triple(p, x, y));
      };
      for (std::size_t which = 0; which < 3; ++which) {
        if (!Internal::thorough_removals<cmd>(*lists[which],
                                              [&](const cmd_list& l) { return offer(which, l); }))
          return false;
      }
      if (!a.shrinks_at(init)) return true;
      state spawn = init;
      for (const cmd& c : *lists[0]) a.step(c, spawn);
      for (std::size_t which = 0; which < 3; ++which) {
        // The state before each command of the list.
        std::vector<state> before;
        before.reserve(lists[which]->size());
        state current = which == 0 ? init : spawn;
        for (const cmd& c : *lists[which]) {
          before.push_back(current);
          a.step(c, current);
        }
        auto elem_at = [&a, &before](std::size_t n, const cmd& c) {
          return a.shrink_at(c, before[n]);
        };
        if (!Internal::thorough_pair_shrinks<cmd>(
                elem_at, *lists[which], [&](const cmd_list& l) { return offer(which, l); }))
          return false;
      }
      return true;
    };
  };
}

}  // namespace STM::Internal::walk
