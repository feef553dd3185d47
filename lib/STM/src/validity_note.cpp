/*
 * Hands the verdict on a sequence's preconditions, with its model states, from the draw to the run
 * through three thread-local slots. `current` gathers both while a `drawing` lives, `done` or
 * `record` fills `last`, and `take` empties `last` and moves any states to `taken`. `take_states`
 * must therefore follow `take` on the same thread, with the same list object.
 */
#include "validity_note.h"

#include <cstddef>
#include <utility>

namespace STM::detail::validity_note {

kept_states::kept_states(const erased_spec& spec) : p_(new kept_block(spec)) {}

kept_states::~kept_states() {
  delete p_;
}

namespace {

struct note {
  const erased_spec* spec = nullptr;
  /// Held, so that no other command can take their addresses meanwhile.
  erased_list cmds;
  bool holds = false;
  kept_states states;
};

thread_local note last;

/// The kept states of the note `take` used last, about the list at `cmds`.
struct taken_states {
  const erased_spec* spec = nullptr;
  const cmd_ref* cmds = nullptr;
  std::size_t size = 0;
  kept_states states;
};

thread_local taken_states taken;

// Trivial, so that reaching it for every command drawn costs no
// initialisation check: the states belong to the `drawing`.
struct drawing_state {
  const erased_spec* spec = nullptr;
  bool judged = false;
  bool holds = true;
  /// Whether `*states` still holds the state of every command drawn.
  bool keeps = false;
  kept_states* states = nullptr;
};

thread_local drawing_state current;

}  // namespace

drawing::drawing(const erased_spec& spec, bool judged) noexcept
    : outer_spec_(current.spec),
      outer_judged_(current.judged),
      outer_holds_(current.holds),
      outer_keeps_(current.keeps),
      outer_states_(current.states),
      blocks_(spec) {
  // The outer drawing's fields were saved by the initialisers above, so overwriting `current`
  // loses nothing; the destructor puts them back.
  current = {&spec, judged, true, false, &states_};
  if (!judged) return;
  try {
    // If this throws, `keeps` stays false and the verdict is still gathered, only without states.
    states_ = kept_states(spec);
    current.keeps = true;
  } catch (...) {
  }
}

drawing::~drawing() {
  current = {outer_spec_, outer_judged_, outer_holds_, outer_keeps_, outer_states_};
}

void drawing::done(const erased_list& cmds) {
  if (!current.judged) return;
  record(*current.spec, cmds, current.holds);
  // The k-th state must belong to the k-th command: 4 states for 5 commands leave a note with a
  // verdict alone.
  if (current.holds && current.keeps && current.states->size() == cmds.size())
    last.states = std::move(*current.states);
}

void judge_drawn(const erased_spec& spec, const cmd_ref& c, const void* state) noexcept {
  if (!current.judged || current.spec != &spec || !current.holds) return;
  try {
    current.holds = spec.precond(c.get(), state);
  } catch (...) {
    // Makes `done` return before it records anything.
    current.judged = false;
    return;
  }
  if (!current.holds || !current.keeps) return;
  try {
    current.states->keep(state);
  } catch (...) {
    current.keeps = false;
  }
}

void model_threw(const erased_spec& spec) noexcept {
  if (current.spec == &spec) current.keeps = false;
}

void record(const erased_spec& spec, const erased_list& cmds, bool ok) {
  last.spec = &spec;
  last.cmds = cmds;
  last.holds = ok;
  // Move assignment swaps, so the temporary frees the states of the previous note, which would not
  // match `cmds`.
  if (last.states) last.states = kept_states();
}

std::optional<bool> take(const erased_spec& spec, const erased_list& cmds) {
  // States left unclaimed by an earlier `take` are dropped even when this one finds no note.
  if (taken.spec != nullptr) taken = taken_states{};
  if (last.spec != &spec || last.cmds.size() != cmds.size()) return std::nullopt;
  for (std::size_t i = 0; i < cmds.size(); ++i) {
    // Commands match by address, not by value: an equal command boxed elsewhere is a miss.
    if (last.cmds[i].get() != cmds[i].get()) return std::nullopt;
  }
  const bool holds = last.holds;
  if (last.states) taken = taken_states{&spec, cmds.data(), cmds.size(), std::move(last.states)};
  last.spec = nullptr;
  last.cmds.clear();
  return holds;
}

kept_states take_states(const erased_spec& spec, const erased_list& cmds) noexcept {
  kept_states out;
  if (taken.spec == nullptr) return out;
  if (taken.spec == &spec && taken.cmds == cmds.data() && taken.size == cmds.size())
    out = std::move(taken.states);
  taken = taken_states{};
  return out;
}

}  // namespace STM::detail::validity_note
