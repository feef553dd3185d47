// Arbitraries, shrinkers and command sources of a specification seen by the
// compiled engine of sequences ("STM/detail/sequence_engine.h"), crossing as
// the typed lists of "STM/detail/typed_lists.h" do: aliased on the way in,
// copied on the way out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "STM/detail/sequence_engine.h"
#include "STM/detail/spec_table.h"
#include "STM/detail/typed_lists.h"
#include "STM/res.h"
#include "plist/block_cache.h"
#include "qcheck/arbitrary.h"
#include "qcheck/iter.h"
#include "qcheck/shrink.h"
#include "values/function.h"

namespace STM::detail {

/// The conversions of `typed_lists<S>`, and those of arbitraries, shrinkers
/// and command sources.
template <class S>
struct typed_sequences : typed_lists<S> {
  using base = typed_lists<S>;
  using base::alias;
  using base::copy;
  using base::typed;
  using typename base::cmd;
  using typename base::list;
  using typename base::state;
  using typename base::trace;
  using arb_fn = std::function<QCheck::arbitrary<cmd>(const state&)>;

  /// `arb` as a source of the engine: the arbitrary it gives in a state.
  static arb_source source(arb_fn arb) {
    return [arb = std::move(arb)](const void* s) -> std::shared_ptr<const void> {
      // One per command drawn: from the thread's cache of freed blocks.
      return std::allocate_shared<const QCheck::arbitrary<cmd>>(
          Plist::cached_allocator<QCheck::arbitrary<cmd>>(), arb(*static_cast<const state*>(s)));
    };
  }

  /// A shrinker of commands over erased commands: each candidate owned.
  static std::optional<QCheck::Shrink::shrinker<cmd_ref>> erased(
      const std::optional<QCheck::Shrink::shrinker<cmd>>& elem) {
    if (!elem) return std::nullopt;
    return [elem = *elem](const cmd_ref& c) -> QCheck::Iter::iter<cmd_ref> {
      return [candidates = elem(typed(c))](QCheck::Iter::consumer<cmd_ref> k) {
        return candidates([&k](const cmd& x) { return k(erased_spec_of<S>::ref(cmd(x))); });
      };
    };
  }

  /// The typed form of erased candidates for `l`, each copied when offered.
  /// The erased shrinker is asked at once (as the typed one would be), over
  /// aliases of a copy of `l` that the candidates keep.
  static QCheck::Iter::iter<list> candidates(const QCheck::Shrink::shrinker<erased_list>& shrink,
                                             const list& l) {
    auto held = std::make_shared<const list>(l);
    QCheck::Iter::iter<erased_list> erased_candidates = shrink(alias(*held));
    return
        [held, erased_candidates = std::move(erased_candidates)](QCheck::Iter::consumer<list> k) {
          return erased_candidates([&k](const erased_list& c) { return k(copy(c)); });
        };
  }
  static QCheck::Iter::iter<list> candidates(QCheck::Iter::iter<erased_list> erased_candidates,
                                             std::shared_ptr<const list> held) {
    return [held = std::move(held),
            erased_candidates = std::move(erased_candidates)](QCheck::Iter::consumer<list> k) {
      return erased_candidates([&k](const erased_list& c) { return k(copy(c)); });
    };
  }

  /// The typed form of an arbitrary of erased lists: drawn lists copied,
  /// typed ones aliased for the printer, the shrinker and the statistics.
  static QCheck::arbitrary<list> typed(QCheck::arbitrary<erased_list> arb) {
    QCheck::arbitrary<list> out = QCheck::make<list>(
        [gen = std::move(arb.gen)](QCheck::Random_state& st) { return copy(gen(st)); });
    if (arb.print) {
      out.print = [print = *std::move(arb.print)](const list& l) { return print(alias(l)); };
    }
    if (arb.shrink) {
      out.shrink = [shrink = *std::move(arb.shrink)](const list& l) {
        return candidates(shrink, l);
      };
    }
    if (arb.extras) {
      const QCheck::arbitrary_extras<erased_list>& from = *arb.extras;
      QCheck::arbitrary_extras<list>& to = QCheck::edit_extras(out);
      if (from.small) to.small = [f = *from.small](const list& l) { return f(alias(l)); };
      for (const auto& stat : from.stats) {
        to.stats.emplace_back(stat.first, [f = stat.second](const list& l) { return f(alias(l)); });
      }
      if (from.collect) to.collect = [f = *from.collect](const list& l) { return f(alias(l)); };
      if (from.parts) to.parts = [f = *from.parts](const list& l) { return f(alias(l)); };
    }
    return out;
  }
};

}  // namespace STM::detail
