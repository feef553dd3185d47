// The sequential members of `Internal::Make<S>` ("STM/internal_make.h"):
// each a typed call of the engine compiled in the library
// ("STM/detail/sequence_engine.h"), typed lists aliased on the way in and
// the engine's lists copied on the way out.
//
// The lock-step checks run on a system under test owned by the caller: they
// neither create nor clean it, and they absorb no exception, so a failing
// `run`, `postcond` or `next_state` leaves the check with the system as the
// commands so far left it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "STM/detail/sequence_engine.h"
#include "STM/detail/spec_table.h"
#include "STM/internal_make.h"
#include "STM/res.h"
#include "STM/spec.h"
#include "qcheck/shrink.h"
#include "qcheck/test.h"

namespace STM::Internal {

// Whether `cmds` can run from `s` as far as the model tells: the engine walks the preconditions
// and calls nothing of the system. An empty list passes.
template <Spec S>
bool Make<S>::cmds_ok(const state& s, const cmd_list& cmds) {
  using typed = STM::detail::typed_sequences<S>;
  // Aliased commands point into `cmds` and own nothing, which is enough here because only a bool
  // leaves the call.
  return STM::detail::preconds_hold(typed::table(), &s, typed::alias(cmds));
}

template <Spec S>
QCheck::Gen::gen<typename Make<S>::cmd_list> Make<S>::gen_cmds(arb_fn arb, const state& s,
                                                               std::int64_t n) {
  using typed = STM::detail::typed_sequences<S>;
  // The generator may be run after `s` is gone: the engine draws from its own copy of the state,
  // and the source owns `arb`.
  return typed::copied(
      STM::detail::fixed_length_gen(typed::table(), typed::source(std::move(arb)), &s, n));
}

template <Spec S>
QCheck::Gen::gen<typename Make<S>::cmd_list> Make<S>::gen_cmds_size(
    arb_fn arb, const state& s, QCheck::Gen::gen<std::int64_t> size_gen) {
  using typed = STM::detail::typed_sequences<S>;
  // Same ownership as in `gen_cmds`; only the length differs, being drawn afresh by `size_gen` for
  // each list instead of fixed at `n`.
  return typed::copied(STM::detail::sequence_gen(typed::table(), typed::source(std::move(arb)), &s,
                                                 std::move(size_gen)));
}

template <Spec S>
QCheck::arbitrary<typename Make<S>::cmd_list> Make<S>::arb_cmds(const state& s) {
  // Checked when this member is instantiated, so a negative bound stops the build rather than
  // reaching the length draw. Zero is accepted.
  static_assert(STM::max_cmds<S> >= 0, "STM::max_cmds must not be negative");
  using typed = STM::detail::typed_sequences<S>;
  return typed::typed(STM::detail::sequence_arbitrary(typed::table(), &s));
}

template <Spec S>
QCheck::Iter::iter<typename Make<S>::cmd_list> Make<S>::shrink_list_spine(const cmd_list& cmds) {
  // The shrinker is asked at once, over a copy of `cmds` that the candidates keep, so the result
  // can be read after `cmds` is gone.
  return STM::detail::typed_sequences<S>::candidates(
      cmds, [](const STM::detail::erased_list& l) { return STM::detail::shrink_list_spine(l); });
}

template <Spec S>
QCheck::Iter::iter<typename Make<S>::cmd_list> Make<S>::shrink_list(
    const std::optional<QCheck::Shrink::shrinker<cmd>>& elem, const cmd_list& cmds) {
  using typed = STM::detail::typed_sequences<S>;
  // An empty `elem` stays empty once erased, and the engine then offers the spine removals alone.
  // Otherwise the closure holds its own copy of the element shrinker.
  return typed::candidates(cmds, [erased = typed::erased(elem)](const STM::detail::erased_list& l) {
    return STM::detail::shrink_list_standard(erased, l);
  });
}

template <Spec S>
QCheck::Iter::iter<typename Make<S>::cmd> Make<S>::shrink_cmd(const arb_fn& arb, const cmd& c,
                                                              const state& s) {
  QCheck::arbitrary<cmd> a = arb(s);
  // An arbitrary without a shrinker gives no candidates; dereferencing the empty optional would be
  // undefined.
  if (!a.shrink) return QCheck::Iter::empty<cmd>();
  // `a` dies on return, so a shrinker has to put into its iterator whatever that still needs.
  return (*a.shrink)(c);
}

// Runs `cmds` against the model until `judge` returns a value, then gives the calls made and that
// value; nullopt when no call was judged a finding. The engine knows findings only as untyped
// pointers, so the typed one is boxed on the way in and read back on the way out.
template <Spec S>
template <class Judge>
auto Make<S>::lock_step(const Judge& judge, const state& s, sut& sut, const cmd_list& cmds)
    -> std::optional<
        std::pair<trace, typename std::invoke_result_t<const Judge&, const cmd&, const state&,
                                                       const res&>::value_type>> {
  using typed = STM::detail::typed_sequences<S>;
  using finding =
      typename std::invoke_result_t<const Judge&, const cmd&, const state&, const res&>::value_type;
  // Holding `judge` by reference is enough, as the engine uses this closure only during the call
  // below.
  const auto erased_judge = [&judge](const void* c, const void* before,
                                     const res& r) -> std::shared_ptr<const void> {
    std::optional<finding> found =
        judge(*static_cast<const cmd*>(c), *static_cast<const state*>(before), r);
    // Null tells the engine that the call was accepted, so the model may step over it.
    if (!found) return nullptr;
    return std::make_shared<const finding>(*std::move(found));
  };
  std::optional<STM::detail::judged_run> stopped =
      STM::detail::lock_step(typed::table(), erased_judge, &s, &sut, typed::alias(cmds));
  if (!stopped) return std::nullopt;
  // The cast back is valid because `erased_judge` boxes nothing but a `const finding`. The value
  // is copied out before `stopped` releases its box, so a finding type must be copyable.
  return std::pair(typed::copy(stopped->calls),
                   *static_cast<const finding*>(stopped->finding.get()));
}

template <Spec S>
bool Make<S>::interp_agree(const state& s, sut& sut, const cmd_list& cmds) {
  using typed = STM::detail::typed_sequences<S>;
  // A failed postcondition is a finding only once the model has stepped
  // over its command, so that a throwing `next_state` wins over it.
  static const bool failed = true;
  // Captures nothing: `failed` is static, so its address can be used here and stays valid after
  // the judge returns.
  const auto judge = [](const void* c, const void* before,
                        const res& r) -> std::shared_ptr<const void> {
    const cmd& x = *static_cast<const cmd*>(c);
    const state& current = *static_cast<const state*>(before);
    if (S::postcond(x, current, r)) return nullptr;
    // The new state is thrown away; the call is made only for its exception. If `postcond` is
    // false and `next_state` throws, the caller gets the exception, not false.
    static_cast<void>(S::next_state(x, current));
    // A non-null pointer that owns nothing, so a finding costs no allocation. Its use count is 0,
    // so only the pointer itself tells it from the null of an accepted call.
    return std::shared_ptr<const void>(std::shared_ptr<const void>(), &failed);
  };
  return !STM::detail::lock_step(typed::table(), judge, &s, &sut, typed::alias(cmds));
}

template <Spec S>
std::optional<typename Make<S>::trace> Make<S>::check_disagree(const state& s, sut& sut,
                                                               const cmd_list& cmds) {
  using typed = STM::detail::typed_sequences<S>;
  static const bool failed = true;
  const auto judge = [](const void* c, const void* before,
                        const res& r) -> std::shared_ptr<const void> {
    // Unlike in `interp_agree`, `next_state` is not called after a failed postcondition, so a
    // command that fails here and would also throw there is reported as a disagreement.
    if (S::postcond(*static_cast<const cmd*>(c), *static_cast<const state*>(before), r))
      return nullptr;
    return std::shared_ptr<const void>(std::shared_ptr<const void>(), &failed);
  };
  std::optional<STM::detail::judged_run> stopped =
      STM::detail::lock_step(typed::table(), judge, &s, &sut, typed::alias(cmds));
  // No finding means that system and model agreed on the whole list, which holds at once for an
  // empty one.
  if (!stopped) return std::nullopt;
  return typed::copy(stopped->calls);
}

template <Spec S>
QCheck::Test::t Make<S>::consistency_test(std::int64_t count, std::string name) {
  return STM::detail::consistency_test(STM::detail::typed_sequences<S>::table(), count,
                                       std::move(name));
}

}  // namespace STM::Internal
