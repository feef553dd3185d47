// The parallel test's pieces for a typed triple of the engine
// (`Internal::Make<S>::triple`): one run on two threads, the failure message
// and the triple shrinker, over the same walks as the parallel test
// ("STM/parallel_walks.h"). The parallel test itself runs them compiled once
// in the library; these serve the engine's own tests and benchmarks.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "STM/declarations.h"
#include "STM/internal.h"
#include "STM/parallel_test.h"
#include "STM/parallel_walks.h"
#include "qcheck/shrink.h"

namespace STM::detail {

/// The commands of a triple with the results they gave.
template <Spec S>
using observation = Internal::walk::observation<typename S::cmd>;

/// One run of `t`: a fresh system, the prefix then the two lists on two
/// threads, then `cleanup`. `Parallel_timeout` when the commands did not
/// finish within `limit` (the system is then abandoned with the threads).
template <Spec S>
observation<S> run_triple(const typename Internal::Make<S>::triple& t,
                          std::chrono::milliseconds limit) {
  return Internal::walk::run_triple(Internal::detail::triple_access<S>{}, t, limit);
}

/// The message of an unexplained run (see `Internal::walk::failure_message`).
template <Spec S>
std::string failure_message(const observation<S>& o, std::int64_t run, std::int64_t repeat) {
  return Internal::walk::failure_message(Internal::detail::triple_access<S>{}, o, run, repeat);
}

/// The shrinker of the parallel test's triples: `standard` (the engine's
/// `shrink_triple`) alone, unless `S` declares the thorough mode
/// (`STM::shrink_mode`); then `standard` followed by the thorough candidates
/// of `Internal::walk::thorough_triple_shrinker`.
template <Spec S>
QCheck::Shrink::shrinker<typename Internal::Make<S>::triple> triple_shrinker(
    QCheck::Shrink::shrinker<typename Internal::Make<S>::triple> standard) {
  if constexpr (STM::shrink_mode<S> != STM::shrinking::thorough) {
    return standard;
  } else {
    return Internal::walk::thorough_triple_shrinker(Internal::detail::triple_access<S>{},
                                                    std::move(standard));
  }
}

}  // namespace STM::detail
