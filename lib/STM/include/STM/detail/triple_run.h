// One run of a triple on two threads over the table of a specification: the
// run of a prefix and two lists of "STM/detail/lists_engine.h" (compiled
// once in the library) with the triple's wording, and typed forms for the
// engine's own tests and benchmarks.
#pragma once

#include <utility>
#include <vector>

#include "STM/detail/parallel_timeout.h"  // IWYU pragma: export
#include "STM/detail/spec_table.h"
#include "STM/detail/triple_engine.h"
#include "STM/res.h"
#include "STM/spec.h"
#include "values/duration.h"

namespace STM::detail {

/// The commands of a triple with the results they gave.
template <class Cmd>
struct observation {
  std::vector<std::pair<Cmd, res>> prefix, left, right;
};
using erased_observation = observation<cmd_ref>;

/// One run of `t`: a fresh system, the prefix then the two lists on two
/// threads, then `cleanup` (`run_lists`, untimed). An exception escaping
/// `run` becomes the command's result, an `STM::exn` value.
/// `Parallel_timeout` when the commands did not finish within `limit`: the
/// system is then abandoned with the threads, which hold the commands (so
/// `t` must own them).
erased_observation run_triple(const erased_spec& spec, const erased_triple& t,
                              std::chrono::milliseconds limit);

/// The typed forms over `S`'s table.
template <Spec S>
observation<typename S::cmd> run_triple(const typed_triple_t<S>& t,
                                        std::chrono::milliseconds limit);

/// The shrinker of the parallel test's triples of `S`: the engine's
/// `shrink_triple`, then the thorough candidates when `S` declares the
/// thorough mode (see `triple_shrinker` over the table).
template <Spec S>
QCheck::Shrink::shrinker<typed_triple_t<S>> triple_shrinker();

// ---------------------------------------------------------------------------

template <Spec S>
observation<typename S::cmd> run_triple(const typed_triple_t<S>& t,
                                        std::chrono::milliseconds limit) {
  using typed = typed_triple<S>;
  // Owned copies: an abandoned run keeps its commands after this returns.
  erased_observation o = run_triple(typed::table(), typed::owned(t), limit);
  return {typed::copy(o.prefix), typed::copy(o.left), typed::copy(o.right)};
}

template <Spec S>
QCheck::Shrink::shrinker<typed_triple_t<S>> triple_shrinker() {
  using typed = typed_triple<S>;
  const erased_spec& spec = typed::table();
  return typed::shrinker(triple_shrinker(spec, shrink_triple(spec, spec_sources(spec))));
}

}  // namespace STM::detail
