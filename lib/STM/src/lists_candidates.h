// The candidate walks of the lists engine (lists_engine.cpp) for the
// shrinkers of lists and of triples: each walk gives its candidates to own,
// so a shrinker of another shape builds its values from them without a copy.
#pragma once

#include <memory>
#include <utility>

#include "STM/detail/lists_engine.h"
#include "STM/detail/spec_table.h"
#include "qcheck/iter.h"
#include "qcheck/shrink.h"
#include "values/function_ref.h"

namespace STM::detail {

/// A consumer of candidates it may take.
using lists_consumer = Values::function_ref<bool(erased_lists&&)>;

/// The candidates of `shrink_lists` for `t`, from the initial state `init`.
bool lists_standard_candidates(const erased_spec& spec, const state_box& init,
                               const lists_sources& sources, const erased_lists& t,
                               lists_consumer k);
/// The candidates of `thorough_lists_candidates` for `t`, from `init`.
bool lists_thorough_candidates(const erased_spec& spec, const state_box& init,
                               const erased_lists& t, lists_consumer k);

/// `lists_standard_candidates` by `sources`, as a walk of `shrinker_over`.
inline auto standard_walk_with(lists_sources sources) {
  return [sources = std::move(sources)](const erased_spec& spec, const state_box& init,
                                        const erased_lists& t, lists_consumer k) {
    return lists_standard_candidates(spec, init, sources, t, k);
  };
}

/// The shrinker of values `T` by `walk(spec, init, lists, k)` (one of the
/// walks above): each value read as lists by `to_lists`, each candidate made
/// a value by `from_lists`; the initial state is made once.
template <class T, class ToLists, class FromLists, class Walk>
QCheck::Shrink::shrinker<T> shrinker_over(const erased_spec& spec, ToLists to_lists,
                                          FromLists from_lists, Walk walk) {
  const erased_spec* table = &spec;
  auto init = std::make_shared<const state_box>(state_box::initial(spec));
  return [table, init, to_lists, from_lists, walk](const T& t) -> QCheck::Iter::iter<T> {
    return [table, init, from_lists, walk, l = to_lists(t)](QCheck::Iter::consumer<T> k) {
      return walk(*table, *init, l, [&](erased_lists&& c) { return k(from_lists(std::move(c))); });
    };
  };
}

}  // namespace STM::detail
