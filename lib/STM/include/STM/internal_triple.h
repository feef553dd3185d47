// Triples of a prefix and two lists meant to run side by side: generation,
// printing and shrinking, the precondition check over every interleaving and
// the search for an interleaving that explains observed results (definitions
// of the members declared in "STM/internal.h").
//
// The two searches walk the grid of positions (i, j): i commands of the left
// list and j of the right one done. They go depth first, left before right,
// with an explicit stack, so long lists need no deep recursion. By default
// every interleaving is walked, since a state's == may ignore something
// `precond`, `postcond` or `next_state` read. A specification that declares
// `STM::equal_states_behave_alike` lets the searches skip a position reached
// again with a state equal to one already searched from there: its outcome
// is known, and commuting commands no longer cost every interleaving.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "STM/declarations.h"
#include "STM/internal.h"
#include "STM/internal_sequences.h"
#include "util/vertical.h"

namespace STM::Internal {
namespace detail {

template <class T>
concept hashable_state = std::equality_comparable<T> && requires(const T& x) {
  { std::hash<T>{}(x) } -> std::convertible_to<std::size_t>;
};

/// Model states whose subtree of the grid search has been searched to the
/// end without settling the answer, with their position (i, j). Held in a
/// hash set when the state has a hash, an ordered set when it is totally
/// ordered, not at all otherwise. A model whose states rarely meet again
/// would only pay for the set: whenever the number of states kept reaches a
/// multiple of `probe` with fewer than one in 16 of them found again, the set
/// is dropped and no longer used. At most `capacity` states are kept.
template <class State>
class settled_states {
 public:
  static constexpr bool can_remember = hashable_state<State> || std::totally_ordered<State>;
  static constexpr std::size_t probe = 256;
  static constexpr std::size_t capacity = std::size_t{1} << 14;

  bool contains(std::size_t i, std::size_t j, const State& s) {
    if constexpr (can_remember) {
      if (!active_ || set_.empty()) return false;
      if (set_.find(entry{i, j, s}) == set_.end()) return false;
      ++found_;
      return true;
    } else {
      return false;
    }
  }

  void insert(std::size_t i, std::size_t j, const State& s) {
    if constexpr (can_remember) {
      if (!active_ || set_.size() >= capacity) return;
      if (!set_.insert(entry{i, j, s}).second) return;
      if (set_.size() % probe == 0 && found_ * 16 < set_.size()) {
        active_ = false;
        set_ = {};
      }
    }
  }

 private:
  struct entry {
    std::size_t i, j;
    State s;
    friend bool operator==(const entry& a, const entry& b) {
      return a.i == b.i && a.j == b.j && a.s == b.s;
    }
    friend bool operator<(const entry& a, const entry& b) {
      if (a.i != b.i) return a.i < b.i;
      if (a.j != b.j) return a.j < b.j;
      return a.s < b.s;
    }
  };
  struct entry_hash {
    std::size_t operator()(const entry& e) const {
      std::size_t h = std::hash<State>{}(e.s);
      h ^= e.i + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
      h ^= e.j + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
      return h;
    }
  };
  struct no_set {};
  using set_type =
      std::conditional_t<hashable_state<State>, std::unordered_set<entry, entry_hash>,
                         std::conditional_t<std::totally_ordered<State>, std::set<entry>, no_set>>;
  bool active_ = can_remember;
  std::size_t found_ = 0;
  set_type set_;
};

/// Stands for `settled_states` in a search that remembers nothing.
template <class State>
struct no_settled_states {
  static constexpr bool contains(std::size_t, std::size_t, const State&) { return false; }
  static constexpr void insert(std::size_t, std::size_t, const State&) {}
};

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
/// element is rejected there. Exceptions from `step` leave the search. With
/// `Remember`, a position reached again with a state equal to one already
/// searched from there to the end is skipped.
template <bool Remember, class State, class Step>
bool search_interleavings(std::size_t n, std::size_t m, State start, const Step& step, goal g) {
  struct frame {
    std::size_t i, j;
    State s;
    unsigned char tried;  // 0: none, 1: the left element, 2: both
  };
  const bool every = g == goal::every_path;
  std::conditional_t<Remember, settled_states<State>, no_settled_states<State>> settled;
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

}  // namespace detail

template <Spec S>
bool Make<S>::all_interleavings_ok(const cmd_list& prefix, const cmd_list& left,
                                   const cmd_list& right, const state& s) {
  state current = s;
  for (const cmd& c : prefix) {
    if (!S::precond(c, current)) return false;
    current = detail::next_or_same<S>(c, current);
  }
  auto step = [&](detail::side sd, std::size_t k, const state& st) -> std::optional<state> {
    const cmd& c = sd == detail::side::left ? left[k] : right[k];
    if (!S::precond(c, st)) return std::nullopt;
    return detail::next_or_same<S>(c, st);
  };
  return detail::search_interleavings<STM::equal_states_behave_alike<S>>(
      left.size(), right.size(), std::move(current), step, detail::goal::every_path);
}

template <Spec S>
bool Make<S>::check_obs(const trace& prefix, const trace& left, const trace& right,
                        const state& s) {
  state current = s;
  for (const auto& [c, r] : prefix) {
    if (!S::postcond(c, current, r)) return false;
    current = S::next_state(c, current);
  }
  auto step = [&](detail::side sd, std::size_t k, const state& st) -> std::optional<state> {
    const auto& [c, r] = sd == detail::side::left ? left[k] : right[k];
    if (!S::postcond(c, st, r)) return std::nullopt;
    return S::next_state(c, st);
  };
  return detail::search_interleavings<STM::equal_states_behave_alike<S>>(
      left.size(), right.size(), std::move(current), step, detail::goal::some_path);
}

template <Spec S>
QCheck::Shrink::shrinker<typename Make<S>::triple> Make<S>::shrink_triple(arb_fn arb0, arb_fn arb1,
                                                                          arb_fn arb2) {
  return [arb0 = std::move(arb0), arb1 = std::move(arb1),
          arb2 = std::move(arb2)](const triple& t) -> QCheck::Iter::iter<triple> {
    return [arb0, arb1, arb2, t](QCheck::Iter::consumer<triple> k) {
      // Named references rather than structured bindings, which not every
      // compiler lets a lambda capture.
      const cmd_list& prefix = std::get<0>(t);
      const cmd_list& left = std::get<1>(t);
      const cmd_list& right = std::get<2>(t);
      const state& init = detail::initial_state<S>();
      // Every candidate is built when reached and offered only if every
      // interleaving of it respects the preconditions.
      auto offer = [&](const cmd_list& p, const cmd_list& l, const cmd_list& r) {
        if (!all_interleavings_ok(p, l, r, init)) return true;
        return k(triple(p, l, r));
      };
      auto rest = [](const cmd_list& l) { return cmd_list(l.begin() + 1, l.end()); };
      auto moved_to_prefix = [&](const cmd& c) {
        cmd_list p = prefix;
        p.push_back(c);
        return p;
      };

      // 1. Commands removed from the prefix.
      if (!shrink_list_spine(prefix)([&](const cmd_list& p) { return offer(p, left, right); }))
        return false;
      // 2, 3. The first command of one list moved to the end of the prefix.
      if (!left.empty() && !offer(moved_to_prefix(left.front()), rest(left), right)) return false;
      if (!right.empty() && !offer(moved_to_prefix(right.front()), left, rest(right))) return false;
      // 4, 5. Commands removed from the left list, then from the right one.
      if (!shrink_list_spine(left)([&](const cmd_list& l) { return offer(prefix, l, right); }))
        return false;
      if (!shrink_list_spine(right)([&](const cmd_list& r) { return offer(prefix, left, r); }))
        return false;
      // 6. Single commands shrunk, when commands can be shrunk at all.
      if (!S::arb_cmd(init).shrink) return true;
      if (!shrink_cmd_list_elems(arb0, prefix,
                                 init)([&](const cmd_list& p) { return offer(p, left, right); }))
        return false;
      state spawn = init;
      for (const cmd& c : prefix) {
        if (!S::precond(c, spawn)) return true;
        spawn = S::next_state(c, spawn);
      }
      if (!shrink_cmd_list_elems(arb1, left,
                                 spawn)([&](const cmd_list& l) { return offer(prefix, l, right); }))
        return false;
      return shrink_cmd_list_elems(
          arb2, right, spawn)([&](const cmd_list& r) { return offer(prefix, left, r); });
    };
  };
}

template <Spec S>
QCheck::arbitrary<typename Make<S>::triple> Make<S>::arb_triple(std::int64_t seq_len,
                                                                std::int64_t par_len, arb_fn arb0,
                                                                arb_fn arb1, arb_fn arb2) {
  namespace Gen = QCheck::Gen;
  // Draws, in order: the prefix length (0 .. seq_len), the prefix commands,
  // the parallel length n (2 .. 2 x par_len), the n / 2 left commands, the
  // n - n / 2 right commands. The prefix length's bound is checked here, the
  // parallel one at each draw.
  Gen::gen<cmd_list> prefix_gen =
      gen_cmds_size(arb0, detail::initial_state<S>(), Gen::int_bound(seq_len));
  // Twice a native integer fits; beyond that range the bound saturates.
  constexpr std::int64_t lim = std::numeric_limits<std::int64_t>::max() / 2;
  const std::int64_t par_hi = par_len > lim    ? std::numeric_limits<std::int64_t>::max()
                              : par_len < -lim ? std::numeric_limits<std::int64_t>::min()
                                               : 2 * par_len;
  Gen::gen<triple> gen = Gen::bind(prefix_gen, [par_hi, arb1, arb2](const cmd_list& prefix) {
    return Gen::bind(Gen::int_range(2, par_hi), [prefix, arb1, arb2](std::int64_t n) {
      state spawn = detail::initial_state<S>();
      for (const cmd& c : prefix) spawn = detail::next_or_same<S>(c, spawn);
      const std::int64_t n_left = n / 2;
      return Gen::triple(Gen::pure(prefix), gen_cmds_size(arb1, spawn, Gen::pure(n_left)),
                         gen_cmds_size(arb2, spawn, Gen::pure(n - n_left)));
    });
  });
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
