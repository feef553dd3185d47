// The searches over the interleavings of two lists: the searches over the
// orders of lists (linearize.cpp) with two.
#include "STM/detail/interleavings.h"

#include <vector>

#include "STM/detail/linearize.h"

namespace STM::detail {

bool all_interleavings_ok(const erased_spec& spec, cmd_span prefix, cmd_span left, cmd_span right,
                          const void* state, std::uint64_t max_steps) {
  return all_orders_ok(spec, prefix, {left, right}, state, max_steps);
}

bool check_obs(const erased_spec& spec, observed_span prefix, observed_span left,
               observed_span right, const void* state, std::uint64_t max_steps) {
  return order_explains(spec, prefix, {left, right}, state, nullptr, max_steps);
}

}  // namespace STM::detail
