// Triples of a prefix and two lists meant to run side by side: generation,
// printing and shrinking, the precondition check over every interleaving and
// the search for an interleaving that explains observed results (definitions
// of the members declared in "STM/internal.h"). Each is a typed call of the
// engine compiled in the library ("STM/detail/triple_engine.h"): the typed
// lists are aliased, the engine's results copied back.
#pragma once

#include <cstdint>
#include <utility>

#include "STM/detail/interleavings.h"
#include "STM/detail/lists_engine.h"
#include "STM/detail/spec_table.h"
#include "STM/detail/triple_engine.h"
#include "STM/internal_make.h"

namespace STM::Internal {

// Requires every merge of `left` and `right` after `prefix` to keep the preconditions, each list
// keeping its own order. With left [a, b] and right [c] the merges are abc, acb and cab, and one
// bad merge makes the answer false.
template <Spec S>
bool Make<S>::all_interleavings_ok(const cmd_list& prefix, const cmd_list& left,
                                   const cmd_list& right, const state& s) {
  using typed = STM::detail::typed_triple<S>;
  return STM::detail::all_interleavings_ok(typed::table(), typed::span(prefix), typed::span(left),
                                           typed::span(right), &s);
}

// Here a single merge that fits the recorded results is enough, where `all_interleavings_ok` needs
// them all. The spans read each command and its result in place from the same pair of the trace.
template <Spec S>
bool Make<S>::check_obs(const trace& prefix, const trace& left, const trace& right,
                        const state& s) {
  using typed = STM::detail::typed_triple<S>;
  return STM::detail::check_obs(typed::table(), typed::span(prefix), typed::span(left),
                                typed::span(right), &s);
}

template <Spec S>
QCheck::Shrink::shrinker<typename Make<S>::triple> Make<S>::shrink_triple(arb_fn arb0, arb_fn arb1,
                                                                          arb_fn arb2) {
  using typed = STM::detail::typed_triple<S>;
  return typed::shrinker(STM::detail::shrink_triple(
      typed::table(), {typed::source(std::move(arb0)), typed::source(std::move(arb1)),
                       typed::source(std::move(arb2))}));
}

template <Spec S>
QCheck::arbitrary<typename Make<S>::triple> Make<S>::arb_triple(std::int64_t seq_len,
                                                                std::int64_t par_len, arb_fn arb0,
                                                                arb_fn arb1, arb_fn arb2) {
  using typed = STM::detail::typed_triple<S>;
  const STM::detail::erased_spec& spec = typed::table();
  // The three functions are copied here because the shrinker below takes them by move; moving them
  // already would leave it with empty ones.
  QCheck::Gen::gen<STM::detail::erased_triple> erased = STM::detail::triple_gen(
      spec, seq_len, par_len, {typed::source(arb0), typed::source(arb1), typed::source(arb2)});
  QCheck::Gen::gen<triple> gen = [erased = std::move(erased)](QCheck::Random_state& st) {
    return typed::copy(erased(st));
  };
  // Keeps a reference to the table, not a copy, so the table must outlive the arbitrary. The
  // triple is only aliased, since the text is complete before the call returns.
  QCheck::Print::string_of<triple> print = [&spec](const triple& t) {
    return STM::detail::print_triple(spec, typed::alias(t));
  };
  return QCheck::make<triple>(std::move(gen), std::move(print),
                              shrink_triple(std::move(arb0), std::move(arb1), std::move(arb2)));
}

template <Spec S>
QCheck::arbitrary<typename Make<S>::triple> Make<S>::arb_cmds_triple(std::int64_t seq_len,
                                                                     std::int64_t par_len) {
  // One `spec_arb()` for each of the three parts, so none is drawn from a different source than
  // the others.
  return arb_triple(seq_len, par_len, spec_arb(), spec_arb(), spec_arb());
}

template <Spec S>
QCheck::Iter::iter<typename Make<S>::cmd_list> Make<S>::shrink_cmd_list_elems(arb_fn arb,
                                                                              const cmd_list& cmds,
                                                                              const state& s) {
  using typed = STM::detail::typed_triple<S>;
  // The closure owns the source, the list and the state, so the iterator can be read later and
  // more than once. No candidate is computed until a consumer is given.
  return [source = typed::source(std::move(arb)), cmds, s](QCheck::Iter::consumer<cmd_list> k) {
    // The aliases and `&s` point into the closure's own copies. Each candidate is copied into a
    // typed list before `k` sees it, and the answer of `k` goes back to the engine, so that false
    // ends the walk.
    return STM::detail::shrink_cmd_list_elems(
        typed::table(), source, typed::alias(cmds), &s,
        [&k](const STM::detail::erased_list& l) { return k(typed::copy(l)); });
  };
}

}  // namespace STM::Internal
