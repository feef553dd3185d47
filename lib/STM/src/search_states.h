// The model states of the searches over orders of command lists
// ("STM/detail/interleavings.h", "STM/detail/linearize.h"): one state per
// depth, reused between searches, the walk of the prefix that comes before
// every order, and the record of settled states.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <unordered_set>
#include <vector>

#include "STM/detail/spec_table.h"

namespace STM::detail {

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
/// The spares of this thread (defined in linearize.cpp).
extern thread_local spare_states spares;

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

/// Runs `prefix` on the search's start state: false as soon as a
/// precondition fails; a `next_state` that throws keeps the state.
inline bool prefix_respects_preconds(const erased_spec& spec, cmd_span prefix, void* state) {
  for (std::size_t k = 0; k < prefix.size; ++k) {
    const void* c = prefix[k];
    if (!spec.precond(c, state)) return false;
    try {
      spec.step(c, state);
    } catch (...) {
      // The state stays as it was.
    }
  }
  return true;
}

/// Runs the observed `prefix` on the search's start state: false as soon as
/// a result breaks its postcondition; `next_state` failures propagate.
inline bool prefix_explained(const erased_spec& spec, observed_span prefix, void* state) {
  for (std::size_t k = 0; k < prefix.cmds.size; ++k) {
    if (!spec.postcond(prefix.cmds[k], state, prefix.result(k))) return false;
    spec.step(prefix.cmds[k], state);
  }
  return true;
}

/// Model states whose subtree of a search has been searched to the end
/// without settling the answer, with their position (a number the search
/// gives to each point it can reach, such as i x (m + 1) + j for i commands
/// of one list of m and j of the other done): in a hash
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

  bool contains(std::uint64_t at, const void* s) { return active_ && look_up(at, s); }
  void insert(std::uint64_t at, const void* s) {
    if (active_) keep(at, s);
  }

 private:
  bool look_up(std::uint64_t at, const void* s) {
    if (size() == 0 || !has(entry{at, s})) return false;
    ++found_;
    return true;
  }
  void keep(std::uint64_t at, const void* s) {
    if (size() >= capacity) return;
    // Entered with the search's own state, which is replaced by an equal
    // copy once it is known to be new: one look-up, and no copy of a state
    // already kept.
    const entry e{at, s};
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
    std::uint64_t at;
    // Replaced by an equal state: neither the hash nor the order changes.
    mutable const void* s;
  };
  struct entry_hash {
    const erased_spec* spec;
    std::size_t operator()(const entry& e) const {
      std::size_t h = spec->state_hash(e.s);
      h ^= static_cast<std::size_t>(e.at) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
      return h;
    }
  };
  struct entry_equal {
    const erased_spec* spec;
    bool operator()(const entry& a, const entry& b) const {
      return a.at == b.at && spec->states_equal(a.s, b.s);
    }
  };
  struct entry_less {
    const erased_spec* spec;
    bool operator()(const entry& a, const entry& b) const {
      if (a.at != b.at) return a.at < b.at;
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

}  // namespace STM::detail
