// The settings the correct modules are checked under: the controlled mode's
// exhaustive search over every schedule with at most two preemptions.
#pragma once

#include "STM/parallel_options.h"

inline STM::parallel_options exhaustive_search() {
  STM::parallel_options opts;
  opts.mode = STM::parallel_mode::controlled;
  opts.schedule.strategy = STM::schedule_strategy::exhaustive;
  opts.schedule.max_preemptions = 2;
  return opts;
}
