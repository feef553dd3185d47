// Typed triples and traces of a specification seen by the compiled engine of
// triples ("STM/detail/triple_engine.h"): typed lists become erased ones by
// aliasing their commands (no copy, valid while the typed list lives), and
// erased ones become typed by copying the commands.
#pragma once

#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "STM/detail/interleavings.h"
#include "STM/detail/spec_table.h"
#include "STM/detail/triple_engine.h"
#include "STM/detail/typed_sequences.h"
#include "STM/res.h"
#include "qcheck/arbitrary.h"
#include "qcheck/iter.h"
#include "qcheck/shrink.h"
#include "values/function.h"

namespace STM::detail {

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
