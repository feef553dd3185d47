// The searches over orders of several lists, over the table of a
// specification.
#include "STM/detail/linearize.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "search_states.h"

namespace STM::detail {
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

/// Depth-first search over the orders of lists of `len[k]` elements from
/// the state in slot 0, list 0 tried first at every point. `take(k, c, s,
/// into)` tells whether element c of list k is accepted in state s and, when
/// it is, makes `into` the state after it; `may(k, done)` whether list k's
/// next element may come now, with `done[j]` elements of each list j placed.
/// `every`: every step of every order must be accepted (else some order
/// accepted to the end). With `weights`, a point reached again with a state
/// the record holds for it is skipped, and the record is given every point
/// searched from to the end without an answer.
template <class Take, class May>
bool search_orders(const erased_spec& spec, const std::vector<std::size_t>& len, state_slots& slots,
                   const Take& take, const May& may, bool every,
                   const std::vector<std::uint64_t>* weights, std::uint64_t max_steps) {
  struct frame {
    std::size_t next;  // the next list to try from here
    std::size_t via;   // the list whose element led here
  };
  std::size_t total = 0;
  for (std::size_t n : len) total += n;
  const std::size_t lists = len.size();
  std::optional<settled_states> settled;
  if (weights != nullptr) settled.emplace(spec);
  std::vector<std::size_t> done(lists, 0);
  std::uint64_t at = 0;
  // The frame at depth d (index d of the stack) has its state in slot d.
  std::vector<frame> stack(total + 1);
  frame* const bottom = stack.data();
  frame* f = bottom;
  *f = frame{0, 0};
  std::uint64_t steps = 0;
  auto back = [&] {
    if (f == bottom) return false;
    --done[f->via];
    if (weights != nullptr) at -= (*weights)[f->via];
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
    if (f->next == lists) {
      // Searched to the end: true below for every order, false for some.
      if (settled) settled->insert(at, slots.at(d));
      if (!back()) break;
      continue;
    }
    const std::size_t k = f->next++;
    if (done[k] == len[k] || !may(k, done)) continue;
    if (steps == max_steps) throw too_many_steps{steps};
    ++steps;
    void* const next = slots.below(d);
    if (!take(k, done[k], slots.at(d), next)) {
      if (every) return false;
      continue;
    }
    if (settled && settled->contains(at + (*weights)[k], next)) continue;
    ++done[k];
    if (weights != nullptr) at += (*weights)[k];
    *++f = frame{0, k};
  }
  return every;
}

/// The search, remembering settled states when the table has their keys
/// and the points can be numbered.
template <class Take, class May>
bool search(const erased_spec& spec, const std::vector<std::size_t>& len, state_slots& slots,
            const Take& take, const May& may, bool every, std::uint64_t max_steps) {
  std::optional<std::vector<std::uint64_t>> w;
  if (spec.state_hash != nullptr || spec.state_less != nullptr) w = point_weights(len);
  return search_orders(spec, len, slots, take, may, every, w ? &*w : nullptr, max_steps);
}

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
  return search(
      spec, len, slots,
      [&lists, &spec](std::size_t k, std::size_t c, const void* s, void* into) {
        return spec.precond_step(lists[k][c], s, into);
      },
      [](std::size_t, const std::vector<std::size_t>&) { return true; }, true, max_steps);
}

order_verdict some_order_explains(const erased_spec& spec, observed_span prefix,
                                  const std::vector<observed_span>& lists, const void* state,
                                  const std::vector<std::vector<call_time>>* times,
                                  std::uint64_t max_steps) {
  std::vector<std::size_t> len;
  len.reserve(lists.size());
  for (const observed_span& l : lists) len.push_back(l.cmds.size);
  state_slots slots(spec, state, total_of(len));
  if (!prefix_explained(spec, prefix, slots.first())) return order_verdict::unexplained;
  auto take = [&lists, &spec](std::size_t k, std::size_t c, const void* s, void* into) {
    const observed_span& o = lists[k];
    return spec.postcond_step(o.cmds[c], s, o.result(c), into);
  };
  try {
    bool found = false;
    if (times == nullptr) {
      found = search(
          spec, len, slots, take, [](std::size_t, const std::vector<std::size_t>&) { return true; },
          false, max_steps);
    } else {
      // A call may come next unless the next call of another list (the one
      // of that list that returned first) returned before it began.
      const std::vector<std::vector<call_time>>& t = *times;
      auto may = [&t, &len](std::size_t k, const std::vector<std::size_t>& done) {
        const std::int64_t begin = t[k][done[k]].begin;
        for (std::size_t j = 0; j < len.size(); ++j) {
          if (j != k && done[j] < len[j] && t[j][done[j]].end < begin) return false;
        }
        return true;
      };
      found = search(spec, len, slots, take, may, false, max_steps);
    }
    return found ? order_verdict::explained : order_verdict::unexplained;
  } catch (const too_many_steps&) {
    return order_verdict::inconclusive;
  }
}

}  // namespace STM::detail
