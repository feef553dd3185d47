// The searches over interleavings, over the table of a specification.
#include "STM/detail/interleavings.h"

#include <cstddef>
#include <optional>

#include "search_states.h"

namespace STM::detail {

thread_local spare_states spares;

namespace {

enum class goal : unsigned char {
  /// Some path to (n, m) whose every step is accepted (a rejected step only
  /// closes its branch).
  some_path,
  /// Every step of every path accepted (the first rejected step is the answer).
  every_path,
};

/// Depth-first search over the interleavings of a left list of `n` and a
/// right list of `m` elements from the state in slot 0, the left element
/// tried before the right one at every position. `take(left, k, s, into)`
/// tells whether element k of that side is accepted in state s and, when it
/// is, makes `into` the state after it. Exceptions from it leave the search.
/// With `Remember`, a position reached again with a state the record of
/// settled states holds for it is skipped, and the record is given every
/// position searched from to the end.
template <bool Remember, class Take>
bool search_interleavings(const erased_spec& spec, std::size_t n, std::size_t m, state_slots& slots,
                          const Take& take, goal g, std::uint64_t max_steps) {
  struct frame {
    std::size_t i, j;
    unsigned char tried;  // 0: none, 1: the left element, 2: both
  };
  const bool every = g == goal::every_path;
  std::optional<settled_states> settled;
  if constexpr (Remember) settled.emplace(spec);
  // The frame at depth d (index d of the stack) has its state in slot d.
  std::vector<frame> stack(n + m + 1);
  frame* const bottom = stack.data();
  frame* f = bottom;
  *f = frame{0, 0, 0};
  std::uint64_t steps = 0;
  for (;;) {
    if (f->i == n && f->j == m) {
      if (!every) return true;
      if (f-- == bottom) break;
      continue;
    }
    if constexpr (!Remember) {
      if (f->tried == 0 && (f->i == n || f->j == m)) {
        // One list is done: a single path is left, walked without frames
        // in the order the search would take it.
        const bool left = f->i < n;
        std::size_t k = left ? f->i : f->j;
        const std::size_t end = left ? n : m;
        std::size_t d = static_cast<std::size_t>(f - bottom);
        bool through = true;
        for (; k < end; ++k, ++d) {
          if (steps == max_steps) throw too_many_steps{steps};
          ++steps;
          if (!take(left, k, slots.at(d), slots.below(d))) {
            through = false;
            break;
          }
        }
        if (through != every) return through;
        if (f-- == bottom) break;
        continue;
      }
    }
    if (f->tried == 2) {
      // Searched to the end: true below for every path, false for some path.
      if constexpr (Remember) settled->insert(f->i * (m + 1) + f->j, slots.at(f - bottom));
      if (f-- == bottom) break;
      continue;
    }
    const bool left = f->tried == 0;
    ++f->tried;
    if (left ? f->i == n : f->j == m) continue;
    if (steps == max_steps) throw too_many_steps{steps};
    ++steps;
    const std::size_t d = static_cast<std::size_t>(f - bottom);
    void* const next = slots.below(d);
    if (!take(left, left ? f->i : f->j, slots.at(d), next)) {
      if (every) return false;
      continue;
    }
    const std::size_t ci = f->i + (left ? 1 : 0);
    const std::size_t cj = f->j + (left ? 0 : 1);
    if constexpr (Remember) {
      if (settled->contains(ci * (m + 1) + cj, next)) continue;
    }
    *++f = frame{ci, cj, 0};
  }
  return every;
}

/// The search, remembering settled states when the table has their keys.
template <class Take>
bool search(const erased_spec& spec, std::size_t n, std::size_t m, state_slots& slots,
            const Take& take, goal g, std::uint64_t max_steps) {
  if (spec.state_hash != nullptr || spec.state_less != nullptr)
    return search_interleavings<true>(spec, n, m, slots, take, g, max_steps);
  return search_interleavings<false>(spec, n, m, slots, take, g, max_steps);
}

}  // namespace

bool all_interleavings_ok(const erased_spec& spec, cmd_span prefix, cmd_span left, cmd_span right,
                          const void* state, std::uint64_t max_steps) {
  state_slots slots(spec, state, left.size + right.size);
  if (!prefix_respects_preconds(spec, prefix, slots.first())) return false;
  return search(
      spec, left.size, right.size, slots,
      [left, right, &spec](bool on_left, std::size_t k, const void* s, void* into) {
        return spec.precond_step(on_left ? left[k] : right[k], s, into);
      },
      goal::every_path, max_steps);
}

bool check_obs(const erased_spec& spec, observed_span prefix, observed_span left,
               observed_span right, const void* state, std::uint64_t max_steps) {
  state_slots slots(spec, state, left.cmds.size + right.cmds.size);
  if (!prefix_explained(spec, prefix, slots.first())) return false;
  return search(
      spec, left.cmds.size, right.cmds.size, slots,
      [left, right, &spec](bool on_left, std::size_t k, const void* s, void* into) {
        const observed_span& o = on_left ? left : right;
        return spec.postcond_step(o.cmds[k], s, o.result(k), into);
      },
      goal::some_path, max_steps);
}

}  // namespace STM::detail
