// The sequential agreement checks and the consistency test (definitions of
// the members declared in "STM/internal.h").
//
// Both checks run on a system under test owned by the caller: they neither
// create nor clean it, and they absorb no exception, so a failing `run`,
// `postcond` or `next_state` leaves the check with the system as the
// commands so far left it. Both walk the list in a loop, so a sequence of
// any length needs no deep recursion.
#pragma once

#include <utility>

#include "STM/internal.h"
#include "STM/internal_sequences.h"
#include "STM/thorough_shrink.h"

namespace STM::Internal {

template <Spec S>
bool Make<S>::interp_agree(const state& s, sut& sut, const cmd_list& cmds) {
  forget_failing_call();
  state current = s;
  for (std::size_t i = 0; i < cmds.size(); ++i) {
    const cmd& c = cmds[i];
    const res r = S::run(c, sut);
    const bool ok = S::postcond(c, current, r);
    // The model steps over the command before the verdict is read, so a
    // throwing `next_state` wins over a failed postcondition.
    state next = S::next_state(c, current);
    if (!ok) {
      note_failing_call(cmds.size(), i + 1);
      return false;
    }
    current = std::move(next);
  }
  return true;
}

template <Spec S>
template <class Judge>
auto Make<S>::lock_step(const Judge& judge, const state& s, sut& sut, const cmd_list& cmds)
    -> std::optional<
        std::pair<trace, typename std::invoke_result_t<const Judge&, const cmd&, const state&,
                                                       const res&>::value_type>> {
  return walk::lock_step(detail::spec_access<S>{}, judge, s, sut, cmds);
}

template <Spec S>
std::optional<typename Make<S>::trace> Make<S>::check_disagree(const state& s, sut& sut,
                                                               const cmd_list& cmds) {
  struct postcond_failed {};
  auto outcome = lock_step(
      [](const cmd& c, const state& current, const res& r) -> std::optional<postcond_failed> {
        if (S::postcond(c, current, r)) return std::nullopt;
        return postcond_failed{};
      },
      s, sut, cmds);
  if (!outcome) return std::nullopt;
  return std::move(outcome->first);
}

template <Spec S>
QCheck::Test::t Make<S>::consistency_test(std::int64_t count, std::string name) {
  return QCheck::Test::make(
      count, std::move(name), arb_cmds(detail::initial_state<S>()),
      [](const cmd_list& cmds) { return cmds_ok(detail::initial_state<S>(), cmds); });
}

}  // namespace STM::Internal
