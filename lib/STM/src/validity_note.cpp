/*
 * Keeps one verdict per thread on whether a command list respects its preconditions. `judge_drawn`
 * updates the verdict of the innermost `drawing`, `done` turns it into a note through `record`,
 * and `take` gives that note out once.
 */
#include "validity_note.h"

#include <cstddef>
#include <utility>

namespace STM::detail::validity_note {
namespace {

struct note {
  const erased_spec* spec = nullptr;
  /// Held, so that no other command can take their addresses meanwhile.
  erased_list cmds;
  bool holds = false;
};

thread_local note last;

struct drawing_state {
  const erased_spec* spec = nullptr;
  bool judged = false;
  bool holds = true;
};

thread_local drawing_state current;

}  // namespace

// The members copy the enclosing drawing's state before the body overwrites `current`; the
// destructor puts it back, so drawings must end in reverse order.
drawing::drawing(const erased_spec& spec, bool judged) noexcept
    : outer_spec_(current.spec), outer_judged_(current.judged), outer_holds_(current.holds) {
  current = {&spec, judged, true};
}

drawing::~drawing() {
  current = {outer_spec_, outer_judged_, outer_holds_};
}

void drawing::done(const erased_list& cmds) {
  if (current.judged) record(*current.spec, cmds, current.holds);
}

void judge_drawn(const erased_spec& spec, const cmd_ref& c, const void* state) noexcept {
  // After a first failure no later precondition is called: if the second of three commands fails,
  // the third is not judged.
  if (!current.judged || current.spec != &spec || !current.holds) return;
  try {
    current.holds = spec.precond(c.get(), state);
  } catch (...) {
    current.judged = false;
  }
}

void record(const erased_spec& spec, const erased_list& cmds, bool ok) {
  last.spec = &spec;
  last.cmds = cmds;
  last.holds = ok;
}

std::optional<bool> take(const erased_spec& spec, const erased_list& cmds) {
  if (last.spec != &spec || last.cmds.size() != cmds.size()) return std::nullopt;
  for (std::size_t i = 0; i < cmds.size(); ++i) {
    // Compares addresses, so an equal command held elsewhere is a miss and leaves the note in
    // place.
    if (last.cmds[i].get() != cmds[i].get()) return std::nullopt;
  }
  const bool holds = last.holds;
  last = note{};
  return holds;
}

}  // namespace STM::detail::validity_note
