// One given command list run in lock-step on a fresh system and the model,
// judged as the ready-made sequential test judges each of its cases: the
// function behind a regression test that reruns a shrunk failure.
//
//   const STM::agreement_verdict v = STM::check_agrees<Counter_spec>(
//       {Counter_spec::incr{}, Counter_spec::get{}});
//   if (!v) std::cerr << v.message;
//
// Inside GoogleTest, `Gtest_integration::expect_agrees` ("gtest_integration/
// agrees.h") reports the same verdict as a test failure; a failing
// `sequential_test` of a specification with `cpp_cmd` (see `Writes_cpp`)
// prints a ready `TEST()` that calls it on the shrunk list.
#pragma once

#include <string>
#include <vector>

#include "STM/detail/sequence_engine.h"
#include "STM/detail/spec_table.h"

namespace STM {

/// What a run of one list found.
struct agreement_verdict {
  enum class outcome {
    agrees,     ///< every postcondition (and the invariant) held
    fails,      ///< a postcondition or the invariant failed
    discarded,  ///< a precondition does not hold along the list
    raised,     ///< the run, the model or the judge threw
  };
  outcome result = outcome::agrees;
  /// Empty when the list agrees; otherwise the text the sequential test
  /// shows for the same list: for `fails`, its failure message exactly
  /// ("postcondition failed at call 2 of 2 ..."); for `raised`, "exception "
  /// and the exception's standard text, as its error section shows it; for
  /// `discarded`, which command's precondition does not hold.
  std::string message;

  explicit operator bool() const noexcept { return result == outcome::agrees; }
};

/// Runs `cmds` as `sequential_prop<S>` runs one case (the optional
/// `init_run` and `invariant` included, `cleanup` called once) and gives
/// its verdict; throws nothing the run throws.
template <class S>
agreement_verdict check_agrees(const std::vector<typename S::cmd>& cmds);

// ---------------------------------------------------------------------------

namespace detail {

/// `check_agrees` over the table of a specification.
agreement_verdict check_agrees(const erased_spec& spec, const std::vector<cmd_ref>& cmds);

}  // namespace detail

template <class S>
agreement_verdict check_agrees(const std::vector<typename S::cmd>& cmds) {
  using typed = detail::typed_sequences<S>;
  return detail::check_agrees(typed::table(), typed::alias(cmds));
}

}  // namespace STM
