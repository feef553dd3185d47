// The run of a triple: the run of a prefix and two lists (lists_run.cpp) in
// the triple's shape and wording.
#include "STM/detail/triple_run.h"

#include <chrono>
#include <tuple>
#include <utility>

#include "STM/detail/lists_engine.h"

namespace STM::detail {

erased_observation run_triple(const erased_spec& spec, const erased_triple& t,
                              std::chrono::milliseconds limit) {
  lists_observation o = run_lists(spec, {std::get<0>(t), {std::get<1>(t), std::get<2>(t)}}, limit,
                                  {.timed = false, .names = list_names::triple});
  return {std::move(o.prefix), std::move(o.lists[0]), std::move(o.lists[1])};
}

}  // namespace STM::detail
