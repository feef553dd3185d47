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
//
// The states the commands were drawn in are kept with the note too, each a
// copy: the run reads the model state before each call from them instead of
// stepping the model a second time, and steps it only after the last call
// (whose state nothing drew from), so that a `next_state` that throws there
// still ends the run. A `next_state` that throws while drawing keeps no
// states: the run steps the model itself and meets the exception where it
// did before.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>

#include "STM/detail/spec_table.h"
#include "draw_blocks.h"
#include "kept_block.h"

namespace STM::detail::validity_note {

/// Copies of model states in order, owned, of one specification.
class kept_states {
 public:
  kept_states() noexcept = default;
  explicit kept_states(const erased_spec& spec);
  kept_states(kept_states&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  kept_states& operator=(kept_states&& o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~kept_states();
  explicit operator bool() const noexcept { return p_ != nullptr; }
  std::size_t size() const noexcept { return p_ != nullptr ? p_->size() : 0; }
  /// Appends a copy of `state` (inline: once per command drawn).
  void keep(const void* state) { p_->keep(state); }
  /// The state appended `k`-th.
  const void* operator[](std::size_t k) const { return p_->at(k); }
  /// The state appended `k`-th (below `size()`), and in `*n` how many
  /// follow one after the other from it, itself included (see
  /// `kept_block::run`).
  const void* run(std::size_t k, std::size_t* n) const { return p_->run(k, n); }

 private:
  kept_block* p_ = nullptr;
};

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
  bool outer_keeps_;
  kept_states* outer_states_;
  // The states of the commands drawn while it lives.
  kept_states states_;
  // The commands drawn while it lives, in blocks they share: a sequence
  // drawn command by command boxes none of them on its own.
  draw_blocks blocks_;
};

/// The command `c` was drawn in `state`: its precondition there joins the
/// verdict of the sequence being drawn, and `state` is kept while the
/// preconditions hold.
void judge_drawn(const erased_spec& spec, const cmd_ref& c, const void* state) noexcept;

/// A `next_state` of `spec` threw while the model was stepped, and the state
/// was kept as it was: the states of the sequence being drawn are not kept.
void model_threw(const erased_spec& spec) noexcept;

/// Notes that the preconditions of `cmds` from the initial state hold (`ok`)
/// or not.
void record(const erased_spec& spec, const erased_list& cmds, bool ok);

/// The noted verdict for `cmds`, when the last note is about these very
/// commands of `spec`; the note is used up, its kept states set aside for
/// `take_states`.
std::optional<bool> take(const erased_spec& spec, const erased_list& cmds);

/// The states the commands of `cmds` were drawn in, one per command, when the verdict `take` has
/// just given was about this very list and kept them; empty otherwise. They are used up.
kept_states take_states(const erased_spec& spec, const erased_list& cmds) noexcept;

}  // namespace STM::detail::validity_note
