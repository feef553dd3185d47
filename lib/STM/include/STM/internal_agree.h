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
std::optional<std::vector<typename Make<S>::observed>> Make<S>::check_disagree(
    const state& s, sut& sut, const cmd_list& cmds) {
  forget_failing_call();
  std::vector<observed> trace;
  state current = s;
  for (const cmd& c : cmds) {
    res r = S::run(c, sut);
    const bool ok = S::postcond(c, current, r);
    trace.emplace_back(c, std::move(r));
    // The failing command is the last one of the trace; the model is not
    // asked for the state after it.
    if (!ok) {
      note_failing_call(cmds.size(), trace.size());
      return trace;
    }
    current = S::next_state(c, current);
  }
  return std::nullopt;
}

template <Spec S>
QCheck::Test::t Make<S>::consistency_test(std::int64_t count, std::string name) {
  return QCheck::Test::make(
      count, std::move(name), arb_cmds(detail::initial_state<S>()),
      [](const cmd_list& cmds) { return cmds_ok(detail::initial_state<S>(), cmds); });
}

}  // namespace STM::Internal
