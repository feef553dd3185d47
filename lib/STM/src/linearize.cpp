// The searches over orders of several lists, over the table of a
// specification.
#include "STM/detail/linearize.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "search_states.h"

namespace STM::detail {

thread_local spare_states spares;

namespace {

/// The number of each point (c_1, ..., c_n) for the record of settled
/// states: sum of c_k x weight_k, the weights those of a mixed radix whose
/// digit k runs over 0 .. length_k. Nothing when the numbers would not fit
/// in 64 bits; the search then remembers nothing.
std::optional<std::vector<std::uint64_t>> point_weights(const std::vector<std::size_t>& len) {
  std::vector<std::uint64_t> w(len.size());
  std::uint64_t next = 1;
  for (std::size_t k = 0; k < len.size(); ++k) {
    w[k] = next;
    if (__builtin_mul_overflow(next, static_cast<std::uint64_t>(len[k]) + 1, &next))
      return std::nullopt;
  }
  return w;
}

/// Counts per list: in an array when there are `N` lists (the two of a
/// triple, kept in registers), in a vector for any number (`N` = 0).
template <std::size_t N>
struct per_list {
  using type = std::array<std::size_t, N>;
  static type make(std::size_t) { return {}; }
};
template <>
struct per_list<0> {
  using type = std::vector<std::size_t>;
  static type make(std::size_t n) { return type(n, 0); }
};

/// Depth-first search over the orders of `N` lists (any number for 0) of
/// `len[k]` elements from
/// the state in slot 0, list 0 tried first at every point. `take(k, c, s,
/// into)` tells whether element c of list k is accepted in state s and, when
/// it is, makes `into` the state after it; `may(k, done)` whether list k's
/// next element may come now, with `done[j]` elements of each list j placed
/// (`Timed`: without it every element may come). `every`: every step of
/// every order must be accepted (else some order accepted to the end). With
/// `Remember` (and `weights`, the numbers of the points), a point reached
/// again with a state the record holds for it is skipped, and the record is
/// given every point searched from to the end without an answer.
/// Exceptions from `take` leave the search.
template <std::size_t N, bool Remember, bool Timed, class Take, class May>
bool search_orders(const erased_spec& spec, const std::vector<std::size_t>& lengths,
                   state_slots& slots, const Take& take, const May& may, bool every,
                   const std::vector<std::uint64_t>* weights, std::uint64_t max_steps) {
  struct frame {
    std::size_t next;  // the next list to try from here
    std::size_t via;   // the list whose element led here
  };
  const std::size_t lists = N != 0 ? N : lengths.size();
  typename per_list<N>::type len = per_list<N>::make(lists);
  std::size_t total = 0;
  for (std::size_t k = 0; k < lists; ++k) total += len[k] = lengths[k];
  std::optional<settled_states> settled;
  if constexpr (Remember) settled.emplace(spec);
  typename per_list<N>::type done = per_list<N>::make(lists);
  // The lists not yet done: one left means a single order is left.
  std::size_t open = 0;
  for (std::size_t k = 0; k < lists; ++k) open += len[k] > 0 ? 1 : 0;
  std::uint64_t at = 0;
  // The frame at depth d (index d of the stack) has its state in slot d.
  std::vector<frame> stack(total + 1);
  frame* const bottom = stack.data();
  frame* f = bottom;
  *f = frame{0, 0};
  std::uint64_t steps = 0;
  auto back = [&] {
    if (f == bottom) return false;
    if (done[f->via]-- == len[f->via]) ++open;
    if constexpr (Remember) at -= (*weights)[f->via];
    --f;
    return true;
  };
  for (;;) {
    const std::size_t d = static_cast<std::size_t>(f - bottom);
    if (d == total) {
      if (!every) return true;
      if (!back()) break;
      continue;
    }
    if constexpr (!Remember) {
      if (f->next == 0 && open == 1) {
        // One list is left: its single order is walked without frames, as
        // the search would take it.
        std::size_t k = 0;
        while (done[k] == len[k]) ++k;
        bool through = true;
        for (std::size_t c = done[k], e = d; c < len[k]; ++c, ++e) {
          if (steps == max_steps) throw too_many_steps{steps};
          ++steps;
          if (!take(k, c, slots.at(e), slots.below(e))) {
            through = false;
            break;
          }
        }
        if (through != every) return through;
        if (!back()) break;
        continue;
      }
    }
    if (f->next == lists) {
      // Searched to the end: true below for every order, false for some.
      if constexpr (Remember) settled->insert(at, slots.at(d));
      if (!back()) break;
      continue;
    }
    const std::size_t k = f->next++;
    if (done[k] == len[k]) continue;
    if constexpr (Timed) {
      if (!may(k, done)) continue;
    }
    if (steps == max_steps) throw too_many_steps{steps};
    ++steps;
    void* const next = slots.below(d);
    if (!take(k, done[k], slots.at(d), next)) {
      if (every) return false;
      continue;
    }
    if constexpr (Remember) {
      if (settled->contains(at + (*weights)[k], next)) continue;
      at += (*weights)[k];
    }
    if (++done[k] == len[k]) --open;
    *++f = frame{0, k};
  }
  return every;
}

/// The search of `N` lists, remembering settled states when the table has
/// their keys and the points can be numbered; `may` is asked only when
/// `timed`.
template <std::size_t N, class Take, class May>
bool search_of(const erased_spec& spec, const std::vector<std::size_t>& len, state_slots& slots,
               const Take& take, const May& may, bool timed, bool every, std::uint64_t max_steps) {
  std::optional<std::vector<std::uint64_t>> w;
  if (spec.state_hash != nullptr || spec.state_less != nullptr) w = point_weights(len);
  if (w) {
    if (timed)
      return search_orders<N, true, true>(spec, len, slots, take, may, every, &*w, max_steps);
    return search_orders<N, true, false>(spec, len, slots, take, may, every, &*w, max_steps);
  }
  if (timed)
    return search_orders<N, false, true>(spec, len, slots, take, may, every, nullptr, max_steps);
  return search_orders<N, false, false>(spec, len, slots, take, may, every, nullptr, max_steps);
}

/// The search, with the two lists of a triple in registers.
template <class Take, class May>
bool search(const erased_spec& spec, const std::vector<std::size_t>& len, state_slots& slots,
            const Take& take, const May& may, bool timed, bool every, std::uint64_t max_steps) {
  if (len.size() == 2) return search_of<2>(spec, len, slots, take, may, timed, every, max_steps);
  return search_of<0>(spec, len, slots, take, may, timed, every, max_steps);
}

/// Any element may come at any point: no real time is judged.
constexpr auto any_time = [](std::size_t, const auto&) { return true; };

std::size_t total_of(const std::vector<std::size_t>& len) {
  std::size_t n = 0;
  for (std::size_t x : len) n += x;
  return n;
}

}  // namespace

bool all_orders_ok(const erased_spec& spec, cmd_span prefix, const std::vector<cmd_span>& lists,
                   const void* state, std::uint64_t max_steps) {
  std::vector<std::size_t> len;
  len.reserve(lists.size());
  for (const cmd_span& l : lists) len.push_back(l.size);
  state_slots slots(spec, state, total_of(len));
  if (!prefix_respects_preconds(spec, prefix, slots.first())) return false;
  const auto precond_step = spec.precond_step;
  return search(
      spec, len, slots,
      [&lists, precond_step](std::size_t k, std::size_t c, const void* s, void* into) {
        return precond_step(lists[k][c], s, into);
      },
      any_time, false, true, max_steps);
}

bool order_explains(const erased_spec& spec, observed_span prefix,
                    const std::vector<observed_span>& lists, const void* state,
                    const std::vector<std::vector<call_time>>* times, std::uint64_t max_steps) {
  std::vector<std::size_t> len;
  len.reserve(lists.size());
  for (const observed_span& l : lists) len.push_back(l.cmds.size);
  state_slots slots(spec, state, total_of(len));
  if (!prefix_explained(spec, prefix, slots.first())) return false;
  const auto postcond_step = spec.postcond_step;
  auto take = [&lists, postcond_step](std::size_t k, std::size_t c, const void* s, void* into) {
    const observed_span& o = lists[k];
    return postcond_step(o.cmds[c], s, o.result(c), into);
  };
  if (times == nullptr) return search(spec, len, slots, take, any_time, false, false, max_steps);
  // A call may come next unless the next call of another list (the one of
  // that list that returned first) returned before it began.
  const std::vector<std::vector<call_time>>& t = *times;
  auto may = [&t, &len](std::size_t k, const auto& done) {
    const std::int64_t begin = t[k][done[k]].begin;
    for (std::size_t j = 0; j < len.size(); ++j) {
      if (j != k && done[j] < len[j] && t[j][done[j]].end < begin) return false;
    }
    return true;
  };
  return search(spec, len, slots, take, may, true, false, max_steps);
}

order_verdict some_order_explains(const erased_spec& spec, observed_span prefix,
                                  const std::vector<observed_span>& lists, const void* state,
                                  const std::vector<std::vector<call_time>>* times,
                                  std::uint64_t max_steps) {
  try {
    return order_explains(spec, prefix, lists, state, times, max_steps)
               ? order_verdict::explained
               : order_verdict::unexplained;
  } catch (const too_many_steps&) {
    return order_verdict::inconclusive;
  }
}

}  // namespace STM::detail
