// The run of a triple and its message: the run of a prefix and two lists
// (lists_run.cpp) in the triple's shape and wording.
#include "STM/detail/triple_run.h"

#include <chrono>
#include <string>
#include <tuple>
#include <utility>

#include "STM/detail/lists_engine.h"

namespace STM::detail {
namespace {

lists_observation as_lists(const erased_observation& o) {
  return {o.prefix, {o.left, o.right}, {}};
}

}  // namespace

erased_observation run_triple(const erased_spec& spec, const erased_triple& t,
                              std::chrono::milliseconds limit) {
  lists_observation o = run_lists(spec, {std::get<0>(t), {std::get<1>(t), std::get<2>(t)}}, limit,
                                  {.timed = false, .names = list_names::triple});
  return {std::move(o.prefix), std::move(o.lists[0]), std::move(o.lists[1])};
}

std::string failure_message(const erased_spec& spec, const erased_observation& o, std::int64_t run,
                            std::int64_t repeat) {
  return lists_failure_message(spec, as_lists(o), false, run, repeat, list_names::triple);
}

std::string triple_verdict(const erased_spec& spec, const erased_observation& o, std::int64_t run,
                           std::int64_t repeat) {
  return lists_verdict(spec, as_lists(o), false, run, repeat, list_names::triple);
}

}  // namespace STM::detail
