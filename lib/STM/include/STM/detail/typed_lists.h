// Typed command lists of a specification seen by the compiled engine of
// sequences ("STM/detail/sequence_engine.h"): a typed list becomes an erased
// one by aliasing its commands (no copy, valid while the typed list lives),
// an erased one becomes typed by copying its commands. What the ready-made
// tests need; the conversions of arbitraries and shrinkers, which only the
// typed engine uses, are in "STM/detail/typed_sequences.h".
#pragma once

#include <utility>
#include <vector>

#include "STM/detail/sequence_engine.h"
#include "STM/detail/spec_table.h"
#include "STM/res.h"

namespace STM::detail {

template <class S>
struct typed_lists {
  using cmd = typename S::cmd;
  using state = typename S::state;
  using list = std::vector<cmd>;
  using trace = std::vector<std::pair<cmd, res>>;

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
};

}  // namespace STM::detail
