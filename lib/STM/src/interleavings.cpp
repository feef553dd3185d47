// The searches over interleavings, over the table of a specification.
#include "STM/detail/interleavings.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <unordered_set>

namespace STM::detail {
namespace {

/// States of one table kept by a thread between its searches, so that a
/// search does not allocate the states of the depths an earlier one reached.
/// At most `kept` states are kept.
struct spare_states {
  static constexpr std::size_t kept = 64;
  const erased_spec* spec = nullptr;
  std::vector<void*> states;
  /// Lent to a search now (a search inside a search makes its own).
  bool lent = false;

  spare_states() = default;
  spare_states(const spare_states&) = delete;
  spare_states& operator=(const spare_states&) = delete;
  ~spare_states() { release(); }
  void release() noexcept {
    for (void* p : states) spec->delete_state(p);
    states.clear();
  }
};
thread_local spare_states spares;

/// The states of a search, one per depth (commands done after the prefix):
/// the first a copy of the start, each other one made when the search first
/// reaches its depth (or taken from the thread's spares), then overwritten
/// by each step into it, so that a step costs no allocation.
class state_slots {
 public:
  state_slots(const erased_spec& spec, const void* start, std::size_t depth) : spec_(spec) {
    if (!spares.lent) {
      spares.lent = borrowed_ = true;
      if (spares.spec != &spec) {
        spares.release();
        spares.spec = &spec;
      }
      slots_.swap(spares.states);
    }
    try {
      // Room for every depth: a slot made later cannot fail to be kept.
      slots_.reserve(std::max(depth, slots_.size()) + 1);
      // The first slot is made anew: a spare state has any value.
      slots_.insert(slots_.begin(), spec_.copy_state(start));
    } catch (...) {
      if (borrowed_) {
        slots_.swap(spares.states);
        spares.lent = false;
      }
      throw;
    }
  }
  state_slots(const state_slots&) = delete;
  state_slots& operator=(const state_slots&) = delete;
  ~state_slots() {
    spec_.delete_state(slots_[0]);
    if (!borrowed_) {
      for (std::size_t d = 1; d < slots_.size(); ++d) spec_.delete_state(slots_[d]);
      return;
    }
    while (slots_.size() > spare_states::kept + 1) {
      spec_.delete_state(slots_.back());
      slots_.pop_back();
    }
    slots_.erase(slots_.begin());
    slots_.swap(spares.states);
    spares.lent = false;
  }
  void* first() const noexcept { return slots_[0]; }
  /// The slot below `d`, made when it is the first step that deep.
  void* below(std::size_t d) {
    if (d + 1 < slots_.size()) [[likely]]
      return slots_[d + 1];
    return grow(d);
  }
  void* at(std::size_t d) const noexcept { return slots_[d]; }

 private:
  [[gnu::noinline]] void* grow(std::size_t d) {
    // Reserved: the push cannot throw and lose the new state.
    slots_.push_back(spec_.copy_state(slots_[d]));
    return slots_.back();
  }

  const erased_spec& spec_;
  std::vector<void*> slots_;
  bool borrowed_ = false;
};

/// Model states whose subtree of the grid search has been searched to the
/// end without settling the answer, with their position (i, j): in a hash
/// set when the table gives a hash, in an ordered set when it gives an
/// order, nowhere otherwise. A model whose states rarely meet again would
/// only pay for the set: whenever the number of states kept reaches a
/// multiple of `probe` with fewer than one in 16 of them found again, the
/// set is dropped and no longer used. At most `capacity` states are kept.
class settled_states {
 public:
  static constexpr std::size_t probe = 256;
  static constexpr std::size_t capacity = std::size_t{1} << 14;

  explicit settled_states(const erased_spec& spec)
      : spec_(spec),
        hashed_(spec.state_hash != nullptr),
        active_(spec.state_hash != nullptr || spec.state_less != nullptr),
        hash_set_(0, entry_hash{&spec}, entry_equal{&spec}),
        ordered_set_(entry_less{&spec}) {}
  settled_states(const settled_states&) = delete;
  settled_states& operator=(const settled_states&) = delete;
  ~settled_states() { clear(); }

  bool contains(std::size_t i, std::size_t j, const void* s) { return active_ && look_up(i, j, s); }
  void insert(std::size_t i, std::size_t j, const void* s) {
    if (active_) keep(i, j, s);
  }

 private:
  bool look_up(std::size_t i, std::size_t j, const void* s) {
    if (size() == 0 || !has(entry{i, j, s})) return false;
    ++found_;
    return true;
  }
  void keep(std::size_t i, std::size_t j, const void* s) {
    if (size() >= capacity) return;
    // Entered with the search's own state, which is replaced by an equal
    // copy once it is known to be new: one look-up, and no copy of a state
    // already kept.
    const entry e{i, j, s};
    const entry* added = nullptr;
    if (hashed_) {
      auto [it, fresh] = hash_set_.insert(e);
      if (fresh) added = &*it;
    } else {
      auto [it, fresh] = ordered_set_.insert(e);
      if (fresh) added = &*it;
    }
    if (added == nullptr) return;
    try {
      added->s = spec_.copy_state(s);
    } catch (...) {
      if (hashed_) {
        hash_set_.erase(e);
      } else {
        ordered_set_.erase(e);
      }
      throw;
    }
    if (size() % probe == 0 && found_ * 16 < size()) {
      active_ = false;
      clear();
    }
  }

  /// A position with a state; the states of the entries in the sets are
  /// owned by the record.
  struct entry {
    std::size_t i, j;
    // Replaced by an equal state: neither the hash nor the order changes.
    mutable const void* s;
  };
  struct entry_hash {
    const erased_spec* spec;
    std::size_t operator()(const entry& e) const {
      std::size_t h = spec->state_hash(e.s);
      h ^= e.i + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
      h ^= e.j + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
      return h;
    }
  };
  struct entry_equal {
    const erased_spec* spec;
    bool operator()(const entry& a, const entry& b) const {
      return a.i == b.i && a.j == b.j && spec->states_equal(a.s, b.s);
    }
  };
  struct entry_less {
    const erased_spec* spec;
    bool operator()(const entry& a, const entry& b) const {
      if (a.i != b.i) return a.i < b.i;
      if (a.j != b.j) return a.j < b.j;
      return spec->state_less(a.s, b.s);
    }
  };

  std::size_t size() const noexcept { return hashed_ ? hash_set_.size() : ordered_set_.size(); }
  bool has(const entry& e) const {
    return hashed_ ? hash_set_.find(e) != hash_set_.end()
                   : ordered_set_.find(e) != ordered_set_.end();
  }
  void clear() noexcept {
    for (const entry& e : hash_set_) spec_.delete_state(const_cast<void*>(e.s));
    for (const entry& e : ordered_set_) spec_.delete_state(const_cast<void*>(e.s));
    hash_set_.clear();
    ordered_set_.clear();
  }

  const erased_spec& spec_;
  const bool hashed_;
  bool active_;
  std::size_t found_ = 0;
  std::unordered_set<entry, entry_hash, entry_equal> hash_set_;
  std::set<entry, entry_less> ordered_set_;
};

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
      if constexpr (Remember) settled->insert(f->i, f->j, slots.at(f - bottom));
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
      if (settled->contains(ci, cj, next)) continue;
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
  void* const current = slots.first();
  for (std::size_t k = 0; k < prefix.size; ++k) {
    const void* c = prefix[k];
    if (!spec.precond(c, current)) return false;
    try {
      spec.step(c, current);
    } catch (...) {
      // The state stays as it was.
    }
  }
  const auto precond_step = spec.precond_step;
  return search(
      spec, left.size, right.size, slots,
      [left, right, precond_step](bool on_left, std::size_t k, const void* s, void* into) {
        return precond_step(on_left ? left[k] : right[k], s, into);
      },
      goal::every_path, max_steps);
}

bool check_obs(const erased_spec& spec, observed_span prefix, observed_span left,
               observed_span right, const void* state, std::uint64_t max_steps) {
  state_slots slots(spec, state, left.cmds.size + right.cmds.size);
  void* const current = slots.first();
  for (std::size_t k = 0; k < prefix.cmds.size; ++k) {
    if (!spec.postcond(prefix.cmds[k], current, prefix.result(k))) return false;
    spec.step(prefix.cmds[k], current);
  }
  const auto postcond_step = spec.postcond_step;
  return search(
      spec, left.cmds.size, right.cmds.size, slots,
      [left, right, postcond_step](bool on_left, std::size_t k, const void* s, void* into) {
        const observed_span& o = on_left ? left : right;
        return postcond_step(o.cmds[k], s, o.result(k), into);
      },
      goal::some_path, max_steps);
}

}  // namespace STM::detail
