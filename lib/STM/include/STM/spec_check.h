// A readable compile-time check of a specification: one message per missing
// or ill-typed member, each naming the member and the signature it needs,
// before the `STM::Spec` concept reports its own, less direct, failure.
#pragma once

#include <concepts>
#include <string>

#include "STM/res.h"
#include "STM/spec.h"
#include "qcheck/arbitrary.h"

namespace STM {

/// Checks that `S` has the three nested types and nine static members of a
/// specification (see "STM/spec.h"), and that its optional `show_state` and
/// `cpp_cmd`, when present, have the signatures `static std::string
/// show_state(const state&)` and `static std::string cpp_cmd(const cmd&)`.
/// Each failure is a `static_assert` whose message names the member: "the
/// specification lacks static member `precond(const cmd&, const state&) ->
/// bool`" when no member of that name is found, "the specification's member
/// `precond` has the wrong signature: ..." when one is found that does not
/// fit. Returns whether `S` is a `Spec`, so that a caller can stop at once:
///
///   if constexpr (STM::check_spec<S>()) { ... use S ... }
template <class S>
consteval bool check_spec();

// ---------------------------------------------------------------------------

namespace detail::spec_check {

template <class S>
concept has_cmd = requires {
  typename S::cmd;
};
template <class S>
concept has_state = requires {
  typename S::state;
};
template <class S>
concept has_sut = requires {
  typename S::sut;
};
template <class S>
concept has_types = has_cmd<S> && has_state<S> && has_sut<S>;

// Whether a member of the name exists at all (a plain static function has
// an address; an overload set or a template does not, and then is reported
// as having the wrong signature, which still names it).
#define STM_SPEC_CHECK_NAME(member)   \
  template <class S>                  \
  concept names_##member = requires { \
    S::member;                        \
  }                                   \
  || requires {                       \
    &S::member;                       \
  };
STM_SPEC_CHECK_NAME(arb_cmd)
STM_SPEC_CHECK_NAME(init_state)
STM_SPEC_CHECK_NAME(show_cmd)
STM_SPEC_CHECK_NAME(next_state)
STM_SPEC_CHECK_NAME(init_sut)
STM_SPEC_CHECK_NAME(cleanup)
STM_SPEC_CHECK_NAME(precond)
STM_SPEC_CHECK_NAME(run)
STM_SPEC_CHECK_NAME(postcond)
STM_SPEC_CHECK_NAME(show_state)
STM_SPEC_CHECK_NAME(cpp_cmd)
#undef STM_SPEC_CHECK_NAME

template <class S>
concept arb_cmd_fits = requires(const typename S::state& s) {
  { S::arb_cmd(s) } -> std::convertible_to<QCheck::arbitrary<typename S::cmd>>;
};
template <class S>
concept init_state_fits = requires {
  { S::init_state() } -> std::convertible_to<typename S::state>;
};
template <class S>
concept show_cmd_fits = requires(const typename S::cmd& c) {
  { S::show_cmd(c) } -> std::convertible_to<std::string>;
};
template <class S>
concept next_state_fits = requires(const typename S::cmd& c, const typename S::state& s) {
  { S::next_state(c, s) } -> std::convertible_to<typename S::state>;
};
template <class S>
concept init_sut_fits = requires {
  { S::init_sut() } -> std::same_as<typename S::sut>;
};
template <class S>
concept cleanup_fits = requires(typename S::sut& sut) {
  S::cleanup(sut);
};
template <class S>
concept precond_fits = requires(const typename S::cmd& c, const typename S::state& s) {
  { S::precond(c, s) } -> std::convertible_to<bool>;
};
template <class S>
concept run_fits = requires(const typename S::cmd& c, typename S::sut& sut) {
  { S::run(c, sut) } -> std::convertible_to<res>;
};
template <class S>
concept postcond_fits = requires(const typename S::cmd& c, const typename S::state& s,
                                 const res& r) {
  { S::postcond(c, s, r) } -> std::convertible_to<bool>;
};

}  // namespace detail::spec_check

// One assertion per member: the first message says the member is missing,
// the second that it is there with another signature. Only one of the two
// can fail for a member.
#define STM_SPEC_CHECK_MEMBER(member, signature)                                                \
  static_assert(detail::spec_check::names_##member<S> || detail::spec_check::member##_fits<S>,  \
                "the specification lacks static member `" signature "`");                       \
  static_assert(!detail::spec_check::names_##member<S> || detail::spec_check::member##_fits<S>, \
                "the specification's member `" #member                                          \
                "` has the wrong signature: it must be `static " signature "`")

template <class S>
consteval bool check_spec() {
  namespace C = detail::spec_check;
  static_assert(C::has_cmd<S>, "the specification lacks the type `cmd` (the commands)");
  static_assert(C::has_state<S>, "the specification lacks the type `state` (the model state)");
  static_assert(C::has_sut<S>, "the specification lacks the type `sut` (the system under test)");
  if constexpr (C::has_types<S>) {
    static_assert(std::copy_constructible<typename S::cmd>,
                  "the specification's type `cmd` must be copy constructible");
    static_assert(std::copy_constructible<typename S::state>,
                  "the specification's type `state` must be copy constructible");
    STM_SPEC_CHECK_MEMBER(arb_cmd, "arb_cmd(const state&) -> QCheck::arbitrary<cmd>");
    STM_SPEC_CHECK_MEMBER(init_state, "init_state() -> state");
    STM_SPEC_CHECK_MEMBER(show_cmd, "show_cmd(const cmd&) -> std::string");
    STM_SPEC_CHECK_MEMBER(next_state, "next_state(const cmd&, const state&) -> state");
    STM_SPEC_CHECK_MEMBER(init_sut, "init_sut() -> sut");
    STM_SPEC_CHECK_MEMBER(cleanup, "cleanup(sut&) -> void");
    STM_SPEC_CHECK_MEMBER(precond, "precond(const cmd&, const state&) -> bool");
    STM_SPEC_CHECK_MEMBER(run, "run(const cmd&, sut&) -> STM::res");
    STM_SPEC_CHECK_MEMBER(postcond, "postcond(const cmd&, const state&, const STM::res&) -> bool");
    static_assert(!C::names_show_state<S> || Shows_state<S>,
                  "the specification's optional member `show_state` has the wrong signature: "
                  "it must be `static show_state(const state&) -> std::string`");
    static_assert(!C::names_cpp_cmd<S> || Writes_cpp<S>,
                  "the specification's optional member `cpp_cmd` has the wrong signature: "
                  "it must be `static cpp_cmd(const cmd&) -> std::string`");
  }
  return Spec<S>;
}

#undef STM_SPEC_CHECK_MEMBER

}  // namespace STM
