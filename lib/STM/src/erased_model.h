// The pieces of an erased specification shared by the sequential and the
// parallel test compiled over the table: an owned model state, an owned
// system, the candidates of a command, and the walks' access to the model
// (see "sequence_walks.h").
#pragma once

#include <memory>
#include <utility>

#include "STM/detail/spec_table.h"
#include "qcheck/iter.h"

namespace STM::detail {

/// A model state of an erased specification, owned.
class state_box {
 public:
  /// A state equal to the specification's initial state.
  static state_box initial(const erased_spec& spec) {
    return state_box(spec, spec.new_init_state());
  }
  /// A copy of the state `p` points to (a value of the specification's type).
  static state_box copy_of(const erased_spec& spec, const void* p) {
    return state_box(spec, spec.copy_state(p));
  }
  state_box(const state_box& o) : spec_(o.spec_), p_(o.spec_->copy_state(o.p_)) {}
  state_box(state_box&& o) noexcept : spec_(o.spec_), p_(std::exchange(o.p_, nullptr)) {}
  state_box& operator=(const state_box& o) {
    state_box copy(o);
    swap(copy);
    return *this;
  }
  state_box& operator=(state_box&& o) noexcept {
    swap(o);
    return *this;
  }
  ~state_box() {
    if (p_ != nullptr) spec_->delete_state(p_);
  }
  const void* get() const noexcept { return p_; }
  void* get() noexcept { return p_; }

 private:
  state_box(const erased_spec& spec, void* p) noexcept : spec_(&spec), p_(p) {}
  void swap(state_box& o) noexcept {
    std::swap(spec_, o.spec_);
    std::swap(p_, o.p_);
  }
  const erased_spec* spec_;
  void* p_;
};

/// A system of an erased specification, from `init_sut`, deleted with the
/// box. Cleaning it up is the caller's business (an abandoned parallel run
/// deletes its system, when its commands return, without cleaning it up).
class sut_box {
 public:
  explicit sut_box(const erased_spec& spec) : spec_(spec), p_(spec.new_sut()) {}
  sut_box(const sut_box&) = delete;
  sut_box& operator=(const sut_box&) = delete;
  ~sut_box() { spec_.delete_sut(p_); }
  void* get() noexcept { return p_; }

 private:
  const erased_spec& spec_;
  void* p_;
};

/// The candidates of the command arbitrary `arb` (from the table's
/// `cmd_arbitrary`, which must shrink) for `c`, each built when reached.
inline QCheck::Iter::iter<cmd_ref> cmd_candidates(const erased_spec* spec,
                                                  std::shared_ptr<const void> arb, cmd_ref c) {
  return [spec, arb = std::move(arb), c = std::move(c)](QCheck::Iter::consumer<cmd_ref> k) {
    return spec->shrink(arb.get(), c.get(), k);
  };
}

/// The walks' access to the model of an erased specification: commands
/// are `cmd_ref`, states `state_box`; a `next_state` that throws leaves the
/// state as it was.
struct erased_model {
  using cmd = cmd_ref;
  using state = state_box;
  const erased_spec* spec;

  bool precond(const cmd& c, const state& s) const { return spec->precond(c.get(), s.get()); }
  state after(const cmd& c, const state& s) const {
    state next = s;
    step_or_keep(c, next);
    return next;
  }
  void step_or_keep(const cmd& c, state& s) const {
    try {
      spec->step(c.get(), s.get());
    } catch (...) {
    }
  }
  void step(const cmd& c, state& s) const { spec->step(c.get(), s.get()); }
};

}  // namespace STM::detail
