// Typed command lists of a specification seen by the compiled engine of
// sequences ("STM/detail/sequence_engine.h"): a typed list becomes an erased
// one by aliasing its commands (no copy, valid while the typed list lives),
// an erased one becomes typed by copying its commands; arbitraries,
// shrinkers and command sources cross the same way.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "STM/detail/sequence_engine.h"
#include "STM/detail/spec_table.h"
#include "STM/res.h"
#include "plist/block_cache.h"
#include "qcheck/arbitrary.h"
#include "qcheck/iter.h"
#include "qcheck/shrink.h"
#include "values/function.h"

namespace STM::detail {

template <class S>
struct typed_sequences {
  using cmd = typename S::cmd;
  using state = typename S::state;
  using list = std::vector<cmd>;
  using trace = std::vector<std::pair<cmd, res>>;
  using arb_fn = std::function<QCheck::arbitrary<cmd>(const state&)>;

  static const erased_spec& table() noexcept { return erased_spec_of<S>::table; }

  /// `c` itself, not owned.
  static cmd_ref alias(const cmd& c) noexcept { return cmd_ref(cmd_ref(), &c); }
  static erased_list alias(const list& l) {
    erased_list out;
    out.reserve(l.size());
    for (const cmd& c : l) out.push_back(alias(c));
    return out;
  }

  static const cmd& typed(const cmd_ref& c) noexcept { return *static_cast<const cmd*>(c.get()); }
  static list copy(const erased_list& l) {
    list out;
    out.reserve(l.size());
    for (const cmd_ref& c : l) out.push_back(typed(c));
    return out;
  }
  static trace copy(const erased_trace& l) {
    trace out;
    out.reserve(l.size());
    for (const auto& [c, r] : l) out.emplace_back(typed(c), r);
    return out;
  }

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
