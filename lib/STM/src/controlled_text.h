// The texts of the controlled mode's failures: the lists with their results,
// the verdict, per thread what it holds and waits for after a deadlock, and
// the interleaving one step per line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "STM/detail/lists_engine.h"
#include "STM/detail/spec_table.h"
#include "controlled_run.h"
#include "picture.h"

namespace STM::detail {

/// The prefix above the lists in columns, each command with its result ("blocked" for one
/// that was running when a deadlock ended the run, "not run" for one that
/// never started), then `verdict`, and for a deadlock the threads' holds and
/// waits. Ends with a newline.
std::string controlled_results(const erased_spec& spec, const erased_lists& l,
                               const schedule_outcome& o, const std::string& verdict);

/// The interleaving of `o`, one step per line in execution order: step
/// number, thread, command, operation; a preemption marked "*". Ends with a
/// newline.
std::string interleaving_text(const erased_spec& spec, const erased_lists& l,
                              const schedule_outcome& o);

/// The picture of the same failure: the lanes of the prefix and of each
/// list on the axis of the run's steps, each switch point in its column.
picture controlled_picture(const erased_spec& spec, const erased_lists& l,
                           const schedule_outcome& o, const std::string& verdict);

/// The names of the threads of `o`'s run.
std::string thread_name(const schedule_outcome& o, int thread);

/// The list thread `thread` of `o`'s run ran: 0 the prefix, k list k - 1
/// (1 left and 2 right in a triple).
int list_index(const schedule_outcome& o, int thread);

/// A command of a list as the failure shows it.
using shown_command = picture::span;
/// Each command of list `which` with its result, "blocked" for the one a
/// deadlock stopped, "not run" for those that never started (its columns
/// not yet placed).
std::vector<shown_command> shown_list(const erased_spec& spec, const erased_lists& l,
                                      const schedule_outcome& o, int which);

/// An object by its own name, else by its kind and number ("mutex 2").
std::string object_text(const char* name, const char* kind, int number);

/// "2. incr": the command `i` (0-based) of list `which`.
std::string command_text(const erased_spec& spec, const erased_lists& l, int which, std::size_t i);

}  // namespace STM::detail
