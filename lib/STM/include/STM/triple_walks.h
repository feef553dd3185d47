// The walks over triples of a prefix and two lists meant to run side by side:
// the precondition check over every interleaving, the search for an
// interleaving that explains observed results, the standard shrinker and the
// generator of triples. As in "STM/detail/sequence_walks.h", each is written once
// over an access, so that the engine (`Internal::Make<S>`) and the parallel
// test compiled in the library share one body.
//
// The two searches walk the grid of positions (i, j): i commands of the left
// list and j of the right one done. They go depth first, left before right,
// with an explicit stack, so long lists need no deep recursion. By default
// every interleaving is walked, since a state's == may ignore something
// `precond`, `postcond` or `next_state` read. A specification that declares
// `STM::equal_states_behave_alike` lets the searches skip a position reached
// again with a state equal to one already searched from there: its outcome
// is known, and commuting commands no longer cost every interleaving.
//
// An access `a` of type `A` gives, besides what the sequence walks need
// (`A::cmd`, `A::state`, `a.precond`, `a.after`, `a.step_or_keep`, `a.step`):
//   a.init() -> const A::state&  (or a state)  the initial state
//   a.next(c, s) -> A::state     `next_state(c, s)`; an exception propagates
//   a.postcond(c, s, r) -> bool
//   a.settled()                  a new record of settled states for one
//                                search: `contains(i, j, s)`, `insert(i, j, s)`
//   a.shrinks_at(s) -> bool      whether `arb_cmd(s)` has a shrinker
//   a.shrink_at(c, s)            the candidates of that shrinker for `c` (a
//                                `QCheck::Iter::iter<A::cmd>`; none without one)
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <tuple>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "STM/res.h"
#include "STM/detail/sequence_walks.h"
#include "qcheck/gen.h"
#include "qcheck/iter.h"
#include "qcheck/random.h"
#include "qcheck/shrink.h"

namespace STM::Internal::walk {

template <class A>
using cmd_list_of = std::vector<typename A::cmd>;
template <class A>
using triple_of = std::tuple<cmd_list_of<A>, cmd_list_of<A>, cmd_list_of<A>>;
/// Executed commands with their results, in order.
template <class A>
using trace_of = std::vector<std::pair<typename A::cmd, res>>;

/// Whether every interleaving of `left` and `right` after `prefix` respects
/// the preconditions from `s` (a `next_state` that throws keeps the state).
template <class A>
bool all_interleavings_ok(const A& a, const cmd_list_of<A>& prefix, const cmd_list_of<A>& left,
                          const cmd_list_of<A>& right, const typename A::state& s);

/// Whether some interleaving of `left` and `right` after `prefix` explains
/// the observed results from `s`; `next_state` failures propagate.
template <class A>
bool check_obs(const A& a, const trace_of<A>& prefix, const trace_of<A>& left,
               const trace_of<A>& right, const typename A::state& s);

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

// ---------------------------------------------------------------------------
// Remembering settled states.

/// A position (i, j) of the grid with the state a search reached it in.
template <class State>
struct settled_entry {
  std::size_t i, j;
  State s;
};

/// Hash, equality and order of entries from those of their states, given by
/// `Keys` (`hash(s)`, `equal(s, t)`, `less(s, t)`).
template <class Keys>
struct entry_hash {
  Keys keys;
  template <class State>
  std::size_t operator()(const settled_entry<State>& e) const {
    std::size_t h = keys.hash(e.s);
    h ^= e.i + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= e.j + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
  }
};
template <class Keys>
struct entry_equal {
  Keys keys;
  template <class State>
  bool operator()(const settled_entry<State>& a, const settled_entry<State>& b) const {
    return a.i == b.i && a.j == b.j && keys.equal(a.s, b.s);
  }
};
template <class Keys>
struct entry_less {
  Keys keys;
  template <class State>
  bool operator()(const settled_entry<State>& a, const settled_entry<State>& b) const {
    if (a.i != b.i) return a.i < b.i;
    if (a.j != b.j) return a.j < b.j;
    return keys.less(a.s, b.s);
  }
};

/// A hash set and an ordered set of entries under `Keys`.
template <class State, class Keys>
using hashed_entries =
    std::unordered_set<settled_entry<State>, entry_hash<Keys>, entry_equal<Keys>>;
template <class State, class Keys>
using ordered_entries = std::set<settled_entry<State>, entry_less<Keys>>;

/// Model states whose subtree of the grid search has been searched to the
/// end without settling the answer, with their position (i, j), in a `Set`
/// of entries (`hashed_entries` or `ordered_entries`). A model whose states
/// rarely meet again would only pay for the set: whenever the number of
/// states kept reaches a multiple of `probe` with fewer than one in 16 of
/// them found again, the set is dropped and no longer used. At most
/// `capacity` states are kept.
template <class State, class Set>
class settled_states {
 public:
  static constexpr std::size_t probe = 256;
  static constexpr std::size_t capacity = std::size_t{1} << 14;

  explicit settled_states(Set set = Set()) : set_(std::move(set)) {}

  bool contains(std::size_t i, std::size_t j, const State& s) {
    if (!active_ || set_.empty()) return false;
    if (set_.find(settled_entry<State>{i, j, s}) == set_.end()) return false;
    ++found_;
    return true;
  }

  void insert(std::size_t i, std::size_t j, const State& s) {
    if (!active_ || set_.size() >= capacity) return;
    if (!set_.insert(settled_entry<State>{i, j, s}).second) return;
    if (set_.size() % probe == 0 && found_ * 16 < set_.size()) {
      active_ = false;
      set_ = Set();
    }
  }

 private:
  bool active_ = true;
  std::size_t found_ = 0;
  Set set_;
};

/// Stands for `settled_states` in a search that remembers nothing.
template <class State>
struct no_settled_states {
  static constexpr bool contains(std::size_t, std::size_t, const State&) { return false; }
  static constexpr void insert(std::size_t, std::size_t, const State&) {}
};

// ---------------------------------------------------------------------------
// The grid search.

enum class side : unsigned char { left, right };

/// What a grid search looks for.
enum class goal : unsigned char {
  /// Some path to (n, m) whose every step is accepted (a rejected step only
  /// closes its branch).
  some_path,
  /// Every step of every path accepted (the first rejected step is the answer).
  every_path,
};

/// Depth-first search over the interleavings of a left list of `n` and a
/// right list of `m` elements from the state `start`, the left element tried
/// before the right one at every position. `step(side, k, s)` takes element
/// k of that side in state s: the state after it, or nothing when the
/// element is rejected there. Exceptions from `step` leave the search. A
/// position reached again with a state `settled` holds for it is skipped;
/// `settled` is given every position searched from to the end.
template <class State, class Step, class Settled>
bool search_interleavings(std::size_t n, std::size_t m, State start, const Step& step, goal g,
                          Settled settled) {
  struct frame {
    std::size_t i, j;
    State s;
    unsigned char tried;  // 0: none, 1: the left element, 2: both
  };
  const bool every = g == goal::every_path;
  std::vector<frame> stack;
  stack.reserve(n + m + 1);
  stack.push_back(frame{0, 0, std::move(start), 0});
  while (!stack.empty()) {
    frame& f = stack.back();
    if (f.i == n && f.j == m) {
      if (!every) return true;
      stack.pop_back();
      continue;
    }
    if (f.tried == 2) {
      // Searched to the end: true below for every path, false for some path.
      settled.insert(f.i, f.j, f.s);
      stack.pop_back();
      continue;
    }
    const side sd = f.tried == 0 ? side::left : side::right;
    ++f.tried;
    if (sd == side::left ? f.i == n : f.j == m) continue;
    const std::size_t ci = f.i + (sd == side::left ? 1 : 0);
    const std::size_t cj = f.j + (sd == side::right ? 1 : 0);
    std::optional<State> next = step(sd, sd == side::left ? f.i : f.j, f.s);
    if (!next) {
      if (every) return false;
      continue;
    }
    if (settled.contains(ci, cj, *next)) continue;
    stack.push_back(frame{ci, cj, std::move(*next), 0});  // invalidates f
  }
  return every;
}

// ---------------------------------------------------------------------------

template <class A>
bool all_interleavings_ok(const A& a, const cmd_list_of<A>& prefix, const cmd_list_of<A>& left,
                          const cmd_list_of<A>& right, const typename A::state& s) {
  using state = typename A::state;
  state current = s;
  for (const auto& c : prefix) {
    if (!a.precond(c, current)) return false;
    a.step_or_keep(c, current);
  }
  auto step = [&](side sd, std::size_t k, const state& st) -> std::optional<state> {
    const auto& c = sd == side::left ? left[k] : right[k];
    if (!a.precond(c, st)) return std::nullopt;
    return a.after(c, st);
  };
  auto settled = a.settled();
  return search_interleavings(left.size(), right.size(), std::move(current), step, goal::every_path,
                              settled);
}

template <class A>
bool check_obs(const A& a, const trace_of<A>& prefix, const trace_of<A>& left,
               const trace_of<A>& right, const typename A::state& s) {
  using state = typename A::state;
  state current = s;
  for (const auto& [c, r] : prefix) {
    if (!a.postcond(c, current, r)) return false;
    a.step(c, current);
  }
  auto step = [&](side sd, std::size_t k, const state& st) -> std::optional<state> {
    const auto& [c, r] = sd == side::left ? left[k] : right[k];
    if (!a.postcond(c, st, r)) return std::nullopt;
    return a.next(c, st);
  };
  auto settled = a.settled();
  return search_interleavings(left.size(), right.size(), std::move(current), step, goal::some_path,
                              settled);
}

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
        if (!all_interleavings_ok(a, p, l, r, init)) return true;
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

}  // namespace STM::Internal::walk
