// The checks of the parallel test's options that the controlled mode adds.
#include "STM/parallel_options.h"

#include "exn/exn.h"

namespace STM::detail {

void check_schedule_options(const schedule_options& s) {
  if (s.schedules < 1)
    throw Exn::Invalid_argument("parallel_test: schedule.schedules must be >= 1");
  if (s.pct_depth < 1)
    throw Exn::Invalid_argument("parallel_test: schedule.pct_depth must be >= 1");
  if (s.max_preemptions < 0)
    throw Exn::Invalid_argument("parallel_test: schedule.max_preemptions must be >= 0");
  if (s.max_exhaustive_schedules < 1)
    throw Exn::Invalid_argument("parallel_test: schedule.max_exhaustive_schedules must be >= 1");
}

}  // namespace STM::detail
