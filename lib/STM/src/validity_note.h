// What the sequences of the initial state already know of their validity.
//
// A test from the initial state first walks the model along a sequence for
// its preconditions, then again while it runs the sequence on the system.
// When the sequence has just been drawn state by state, or has just passed
// the shrinker's validity filter, that first walk has already been made, so
// its verdict is noted (per thread) with the commands it is about; the
// test's run takes the note when it is about the same commands and skips
// the walk. The same `precond` calls are made, in the same order, only
// earlier: while drawing, the precondition of each command is read in the
// state it was drawn from, up to the first that fails. A `precond` that
// throws while drawing leaves no note, so that the run throws it as before.
#pragma once

#include <optional>

#include "STM/detail/spec_table.h"

namespace STM::detail::validity_note {

/// Notes the preconditions of the commands drawn while it lives, when
/// `judged`: each command drawn is passed to `judge_drawn` with the state
/// it was drawn in, from the initial state on.
class drawing {
 public:
  drawing(const erased_spec& spec, bool judged) noexcept;
  drawing(const drawing&) = delete;
  drawing& operator=(const drawing&) = delete;
  ~drawing();
  /// The draw made `cmds`: noted with the verdict of their preconditions.
  void done(const erased_list& cmds);

 private:
  // The drawing this one interrupts (a command drawn by drawing a sequence).
  const erased_spec* outer_spec_;
  bool outer_judged_;
  bool outer_holds_;
};

/// The command `c` was drawn in `state`: its precondition there joins the
/// verdict of the sequence being drawn.
void judge_drawn(const erased_spec& spec, const cmd_ref& c, const void* state) noexcept;

/// Notes that the preconditions of `cmds` from the initial state hold (`ok`)
/// or not.
void record(const erased_spec& spec, const erased_list& cmds, bool ok);

/// The noted verdict for `cmds`, when the last note is about these very
/// commands of `spec`; the note is used up.
std::optional<bool> take(const erased_spec& spec, const erased_list& cmds);

}  // namespace STM::detail::validity_note
