// One run of a prefix and lists under the controlled scheduler: the prefix
// on one controlled thread, then each list on a thread of its own, as a
// chooser decides.
#pragma once

#include "STM/detail/lists_engine.h"
#include "STM/detail/spec_table.h"
#include "sched_control.h"

namespace STM::detail {

struct schedule_outcome {
  /// The commands that returned, with their results.
  lists_observation obs;
  /// The run of the lists, or of the prefix when it did not finish.
  sched::detail::run_result run;
  bool in_prefix = false;
  /// How the texts name the lists.
  list_names names = list_names::numbered;
};

/// A fresh system, the prefix (every decision the default one), the lists
/// under `choose`, then `cleanup`. An exception escaping `run` becomes the
/// command's result. `Parallel_timeout` when a run did not finish within
/// the time limit: the threads and the system are then abandoned.
schedule_outcome run_schedule(const erased_spec& spec, const erased_lists& l,
                              sched::detail::chooser& choose,
                              const sched::detail::run_settings& settings, list_names names);

}  // namespace STM::detail
