// One run of a triple under the controlled scheduler: the prefix on one
// controlled thread, then the two lists on two, as a chooser decides.
#pragma once

#include "STM/detail/spec_table.h"
#include "STM/detail/triple_engine.h"
#include "STM/detail/triple_run.h"
#include "sched_control.h"

namespace STM::detail {

struct schedule_outcome {
  /// The commands that returned, with their results.
  erased_observation obs;
  /// The run of the two lists, or of the prefix when it did not finish.
  sched::detail::run_result run;
  bool in_prefix = false;
};

/// A fresh system, the prefix (every decision the default one), the two
/// lists under `choose`, then `cleanup`. An exception escaping `run` becomes
/// the command's result. `Parallel_timeout` when a run did not finish within
/// the time limit: the threads and the system are then abandoned.
schedule_outcome run_schedule(const erased_spec& spec, const erased_triple& t,
                              sched::detail::chooser& choose,
                              const sched::detail::run_settings& settings);

}  // namespace STM::detail
