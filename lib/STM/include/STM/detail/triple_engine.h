// The engine of triples (a prefix and two lists meant to run side by side)
// over the table of a specification, compiled once in the library:
// generation, printing and shrinking of triples, with the searches over
// interleavings of "STM/detail/interleavings.h"; and the typed forms of
// triples and traces. The typed members of `Internal::Make<S>` and the
// parallel test both call these; a user's file compiles none of the walks.
//
// States are passed as pointers to values of the specification's state type;
// commands as `cmd_ref`s (a caller may alias its own commands without owning
// them, for the length of the call).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "STM/detail/interleavings.h"  // IWYU pragma: export
#include "STM/detail/sequence_engine.h"
#include "STM/detail/spec_table.h"
#include "STM/res.h"
#include "qcheck/arbitrary.h"
#include "qcheck/gen.h"
#include "qcheck/iter.h"
#include "qcheck/shrink.h"
#include "values/function.h"

namespace STM::detail {

/// A prefix and the two lists run side by side after it (lists, traces and
/// command sources as in "STM/detail/spec_table.h").
using erased_triple = std::tuple<erased_list, erased_list, erased_list>;

/// The sources of the prefix, the left and the right list of a triple.
struct triple_sources {
  arb_source prefix, left, right;
};

/// The table's `arb_cmd` for all three lists.
triple_sources spec_sources(const erased_spec& spec);

/// Triples from the initial state: the prefix length (0 .. seq_len), the
/// prefix commands, the parallel length n (2 .. 2 x par_len), the n / 2
/// left and the n - n / 2 right commands, in this order, each list drawn
/// state by state from its source.
QCheck::Gen::gen<erased_triple> triple_gen(const erased_spec& spec, std::int64_t seq_len,
                                           std::int64_t par_len, triple_sources sources);

/// The triple in three columns, by `show_cmd`.
std::string print_triple(const erased_spec& spec, const erased_triple& t);

/// The standard candidates for a triple, each offered only when every
/// interleaving of it respects the preconditions: commands removed from the
/// prefix; the first command of the left, then of the right list moved to
/// the end of the prefix; commands removed from the left, then the right
/// list; then, when `arb_cmd` of the initial state shrinks, single commands
/// of the prefix, left and right list shrunk by the arbitrary of their
/// source in the state before them (the lists from the state after the
/// prefix).
QCheck::Shrink::shrinker<erased_triple> shrink_triple(const erased_spec& spec,
                                                      triple_sources sources);

/// `standard` alone, unless the table's `shrink_mode` is thorough; then
/// `standard` followed, for the prefix, the left and the right list in turn,
/// by the thorough removals, then by two commands of each list shrunk at
/// once (each by the shrinker of `arb_cmd` in the state its list reaches
/// before it). Every added candidate is offered only if every interleaving
/// of it respects the preconditions.
QCheck::Shrink::shrinker<erased_triple> triple_shrinker(
    const erased_spec& spec, QCheck::Shrink::shrinker<erased_triple> standard);
/// `triple_shrinker` in the mode `mode` rather than the declared one.
QCheck::Shrink::shrinker<erased_triple> triple_shrinker(
    const erased_spec& spec, QCheck::Shrink::shrinker<erased_triple> standard, shrinking mode);

// ---------------------------------------------------------------------------
// Typed triples and traces of a specification seen by this engine: typed
// lists become erased ones by aliasing their commands (no copy, valid while
// the typed list lives), and erased ones become typed by copying the commands.

/// The typed triple of `S` (as `Internal::Make<S>::triple`).
template <class S>
using typed_triple_t = std::tuple<std::vector<typename S::cmd>, std::vector<typename S::cmd>,
                                  std::vector<typename S::cmd>>;

/// The conversions of `typed_sequences<S>`, and those of triples.
template <class S>
struct typed_triple : typed_sequences<S> {
  using base = typed_sequences<S>;
  using typename base::cmd;
  using typename base::list;
  using typename base::trace;
  using triple = typed_triple_t<S>;
  using base::alias;
  using base::copy;

  static erased_triple alias(const triple& t) {
    return {alias(std::get<0>(t)), alias(std::get<1>(t)), alias(std::get<2>(t))};
  }
  static erased_trace alias(const trace& l) {
    erased_trace out;
    out.reserve(l.size());
    for (const auto& [c, r] : l) out.emplace_back(alias(c), r);
    return out;
  }
  /// The commands of `l` (and their results) as the searches read them.
  static cmd_span span(const list& l) { return span_of(l, false); }
  static observed_span span(const trace& l) { return span_of(l, false); }
  /// Owned copies of the commands of `t`.
  static erased_triple owned(const triple& t) {
    using erased = erased_spec_of<S>;
    return {erased::refs(std::get<0>(t)), erased::refs(std::get<1>(t)),
            erased::refs(std::get<2>(t))};
  }
  static triple copy(const erased_triple& t) {
    return {copy(std::get<0>(t)), copy(std::get<1>(t)), copy(std::get<2>(t))};
  }

  /// The typed form of a shrinker of erased triples: the candidates for a
  /// typed triple, each copied when offered.
  static QCheck::Shrink::shrinker<triple> shrinker(QCheck::Shrink::shrinker<erased_triple> erased) {
    return [erased = std::move(erased)](const triple& t) -> QCheck::Iter::iter<triple> {
      return [erased, t](QCheck::Iter::consumer<triple> k) {
        // Aliases into this enumeration's own copy of the triple.
        return erased(alias(t))([&k](const erased_triple& c) { return k(copy(c)); });
      };
    };
  }
};

}  // namespace STM::detail
