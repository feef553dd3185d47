// The engine's private helpers, reached by the tests that check them alone.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "STM/internal.h"

namespace STM::Internal {

/// The helpers of `Make<S>` that its public pieces are built from.
template <Spec S>
struct Make_test_peer {
  using M = Make<S>;
  using cmd = typename M::cmd;
  using state = typename M::state;
  using cmd_list = typename M::cmd_list;
  using arb_fn = typename M::arb_fn;

  static QCheck::Gen::gen<cmd_list> gen_cmds(arb_fn arb, const state& s, std::int64_t n) {
    return M::gen_cmds(std::move(arb), s, n);
  }
  static QCheck::Iter::iter<cmd_list> shrink_list_spine(const cmd_list& cmds) {
    return M::shrink_list_spine(cmds);
  }
  static QCheck::Iter::iter<cmd_list> shrink_list(
      const std::optional<QCheck::Shrink::shrinker<cmd>>& elem, const cmd_list& cmds) {
    return M::shrink_list(elem, cmds);
  }
  static QCheck::Iter::iter<cmd> shrink_cmd(const arb_fn& arb, const cmd& c, const state& s) {
    return M::shrink_cmd(arb, c, s);
  }
  static QCheck::Iter::iter<cmd_list> shrink_cmd_list_elems(arb_fn arb, const cmd_list& cmds,
                                                            const state& s) {
    return M::shrink_cmd_list_elems(std::move(arb), cmds, s);
  }
};

}  // namespace STM::Internal
