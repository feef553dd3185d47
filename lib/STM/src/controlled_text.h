// The texts of the controlled mode's failures: the triple with its results,
// the verdict, per thread what it holds and waits for after a deadlock, and
// the interleaving one step per line.
#pragma once

#include <string>

#include "STM/detail/spec_table.h"
#include "STM/detail/triple_engine.h"
#include "controlled_run.h"

namespace STM::detail {

/// The triple in columns, each command with its result ("blocked" for one
/// that was running when a deadlock ended the run, "not run" for one that
/// never started), then `verdict`, and for a deadlock the threads' holds and
/// waits. Ends with a newline.
std::string controlled_results(const erased_spec& spec, const erased_triple& t,
                               const schedule_outcome& o, const std::string& verdict);

/// The interleaving of `o`, one step per line in execution order: step
/// number, thread, command, operation; a preemption marked "*". Ends with a
/// newline.
std::string interleaving_text(const erased_spec& spec, const erased_triple& t,
                              const schedule_outcome& o);

/// The names of the threads of `o`'s run.
const char* thread_name(const schedule_outcome& o, int thread);

}  // namespace STM::detail
