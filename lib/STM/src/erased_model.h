// The walks' access to the model of an erased specification (see
// "sequence_walks.h"), shared by the sequential and the parallel test
// compiled over the table.
#pragma once

#include "STM/detail/spec_table.h"
#include "validity_note.h"

namespace STM::detail {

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
      // The states of a sequence being drawn no longer follow the model.
      validity_note::model_threw(*spec);
    }
  }
  void step(const cmd& c, state& s) const { spec->step(c.get(), s.get()); }
};

}  // namespace STM::detail
