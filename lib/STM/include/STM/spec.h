// What a tested component hands to the engine: its command, model-state and
// system types and the nine members through which the engine generates,
// runs and judges commands; the optional declarations it makes about itself,
// which choose how the engine generates and searches; and a readable
// compile-time check of it.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>

#include "STM/res.h"
#include "qcheck/arbitrary.h"

namespace STM {

/// A specification: a type (usually a struct of static member functions)
/// with three nested types and nine static members, listed here in the
/// order in which the engine reads them:
///
///   using cmd   = ...;  // a command; copyable
///   using state = ...;  // a model state, an immutable value; copyable
///   using sut   = ...;  // the system under test
///
///   1 static QCheck::arbitrary<cmd> arb_cmd(const state&);
///       the commands that may be drawn in a model state;
///   2 static state init_state();
///       the initial model state. A function rather than a data member, so
///       that no initialisation order across files matters; it must give
///       the same state at every call (it may return a reference to a
///       constant built once);
///   3 static std::string show_cmd(const cmd&);
///   4 static state next_state(const cmd&, const state&);
///   5 static sut init_sut();
///       a fresh system under test, owned by the caller;
///   6 static void cleanup(sut&);
///   7 static bool precond(const cmd&, const state&);
///       whether the command may run in the model state;
///   8 static res run(const cmd&, sut&);
///       the command executed on the real system, its result packed;
///   9 static bool postcond(const cmd&, const state& before, const res&);
///       whether the result agrees with the model.
///
/// Return types need only convert to the ones shown; `arb_cmd` may return a
/// reference to a long-lived arbitrary, which the engine then does not copy.
///
/// Optional declarations about the specification (whether `arb_cmd` reads
/// the state, whether equal states behave alike) are specialisations of the
/// variable templates below for exactly this type, so a
/// specification derived from a declaring one does not inherit them:
///
///   template <>
///   inline constexpr bool STM::arb_cmd_ignores_state<My_spec> = true;
///
/// declares that `arb_cmd` gives the same arbitrary in every state; the
/// engine then draws command sequences without stepping the model over them.
template <class S>
concept Spec = std::copy_constructible<typename S::cmd> &&
    std::copy_constructible<typename S::state> && requires {
  typename S::sut;
} && requires(const typename S::cmd& c, const typename S::state& s, typename S::sut& sut,
              const res& r) {
  { S::arb_cmd(s) } -> std::convertible_to<QCheck::arbitrary<typename S::cmd>>;
  { S::init_state() } -> std::convertible_to<typename S::state>;
  { S::show_cmd(c) } -> std::convertible_to<std::string>;
  { S::next_state(c, s) } -> std::convertible_to<typename S::state>;
  { S::init_sut() } -> std::same_as<typename S::sut>;
  S::cleanup(sut);
  { S::precond(c, s) } -> std::convertible_to<bool>;
  { S::run(c, sut) } -> std::convertible_to<res>;
  { S::postcond(c, s, r) } -> std::convertible_to<bool>;
};

/// Whether the specification `S` has the optional printer of its model
/// states, `static std::string show_state(const state&)`. A failure
/// message of `sequential_prop` then shows the model state before the
/// failing call.
template <class S>
concept Shows_state = requires(const typename S::state& s) {
  { S::show_state(s) } -> std::convertible_to<std::string>;
};

/// Whether `S` has the optional invariant of the system and the model,
/// `static bool invariant(const state&, const sut&)`. The sequential test
/// checks it on the fresh system with the initial state, and after every
/// call with the state after it; a false one fails the test at that call.
template <class S>
concept Has_invariant = requires(const typename S::state& s, typename S::sut& sut) {
  { S::invariant(s, sut) } -> std::convertible_to<bool>;
};

/// Whether `S` has the optional per-run initialisation,
/// `static void init_run()`, which the sequential test calls before each
/// `init_sut` (for every case and every shrinking candidate that runs), for
/// resetting what a run must not inherit from the previous one.
template <class S>
concept Inits_run = requires {
  S::init_run();
};

/// Whether `S` has the optional C++ source of its commands,
/// `static std::string cpp_cmd(const cmd&)`: an expression, written as in
/// a test file that sees `S`, that converts to `cmd` and equals the
/// command, such as "Counter_spec::add{3}". A failure of `sequential_test`
/// then also carries a ready GoogleTest case that reruns the shrunk list
/// through `Gtest_integration::expect_agrees` ("STM/agrees.h").
template <class S>
concept Writes_cpp = requires(const typename S::cmd& c) {
  { S::cpp_cmd(c) } -> std::convertible_to<std::string>;
};

namespace detail {

/// The specification's initial state, whether it is a value or a function.
template <class S>
decltype(auto) initial_state() {
  if constexpr (requires { S::init_state(); }) {
    return S::init_state();
  } else {
    return (S::init_state);
  }
}

/// `text` up to its first space: the kind of a command printed as `text`
/// when its specification names no kinds.
std::string first_word(std::string text);

/// Whether `S` names the kinds of its commands in the statistics with a
/// `cmd_kind`; without one the kind of a command is the first word of its
/// `show_cmd` text.
template <class S>
concept names_cmd_kinds = requires(const typename S::cmd& c) {
  { S::cmd_kind(c) } -> std::convertible_to<std::string>;
};

}  // namespace detail

// ---------------------------------------------------------------------------
// Optional declarations a specification makes about itself.
//
// Each declaration is a variable template specialised for one specification
// type, at namespace scope after the specification:
//
//   template <>
//   inline constexpr bool STM::arb_cmd_ignores_state<My_spec> = true;
//
// A specialisation names exactly one type, so a specification derived from a
// declaring one does not inherit what it declared: a derived specification
// that changes `arb_cmd` or the model cannot silently keep a promise its base
// made. Every declaration defaults to the engine's plain behaviour.

/// Declares that `S::arb_cmd` gives the same arbitrary in every state. The
/// engine then draws command sequences without stepping the model over them:
/// the same draws and sequences, without the `next_state` calls that only
/// served to reach the states. Without it each command is drawn from the
/// arbitrary of the state the commands before it reach.
template <class S>
inline constexpr bool arb_cmd_ignores_state = false;

/// Declares that two model states equal under `==` (or equivalent under `<`)
/// behave alike in `precond`, `postcond` and `next_state`. The interleaving
/// searches then remember positions already settled with some state and
/// skip a position reached again with an equal one, which makes commuting
/// commands cheap to search. Without it every interleaving is walked. A
/// state whose `==` ignores something these functions read breaks the
/// promise, and the searches may then answer as for the state they
/// remembered.
template <class S>
inline constexpr bool equal_states_behave_alike = false;

/// Declares a bound on the length of the command sequences the engine draws
/// (`Internal::Make<S>::arb_cmds`, and so every test built on it). 0, the
/// default, is no bound: the length is the size `QCheck::Gen::nat` draws
/// (the ready-made sequential test then uses its own default bound, see
/// "STM/test_settings.h"). A
/// bound m > 0 keeps that draw and takes it modulo m + 1, so every length
/// from 0 to m stays reachable and short sequences stay the most frequent.
template <class S>
inline constexpr std::int64_t max_cmds = 0;

/// How the engine shrinks a failing command sequence.
enum class shrinking {
  /// The logarithmic spine removals, then each command shrunk in place: quick,
  /// but a command in the middle or after the failing call may stay.
  standard,
  /// The standard candidates, then the cut after the failing call, every
  /// single command and adjacent pair removed, and commands shrunk in place
  /// alone and in pairs: the shortest failing sequences, in a canonical form
  /// when the command shrinkers lead there.
  thorough,
  /// Not declared: the engine shrinks as `standard`; the ready-made tests
  /// choose at run time, thorough by default ("STM/test_settings.h").
  unspecified,
};

/// Declares how failing sequences of `S` shrink, for every test built on
/// `Internal::Make<S>::arb_cmds` (the bridge's agreement test), for the
/// ready-made sequential test and for the parallel test's triples (each of
/// the three lists shrunk the same way), unless these are told otherwise
/// ("STM/test_settings.h"):
///
///   template <>
///   inline constexpr STM::shrinking STM::shrink_mode<My_spec> =
///       STM::shrinking::thorough;
template <class S>
inline constexpr shrinking shrink_mode = shrinking::unspecified;

namespace detail {
/// Declarations are variable templates; a static member of the same name in
/// `S` would be silently ignored, so it is refused with the form to write.
template <class S>
consteval bool no_member_declarations() {
  static_assert(
      !requires { S::arb_cmd_ignores_state; },
      "declare `template <> inline constexpr bool "
      "STM::arb_cmd_ignores_state<Spec> = true;` instead of a static member");
  static_assert(
      !requires { S::equal_states_behave_alike; },
      "declare `template <> inline constexpr bool "
      "STM::equal_states_behave_alike<Spec> = true;` instead of a static member");
  return true;
}

/// The drawn length `n` under the bound `max` (0: no bound). A length
/// within the bound is kept as it is, which is also its remainder, so that
/// `max + 1` is only computed below the largest bound.
constexpr std::int64_t bounded_length(std::int64_t n, std::int64_t max) noexcept {
  return max == 0 || n <= max ? n : n % (max + 1);
}
/// The drawn length `n` under the bound `max_cmds<S>`.
template <class S>
constexpr std::int64_t bounded_length(std::int64_t n) noexcept {
  static_assert(max_cmds<S> >= 0, "STM::max_cmds must not be negative");
  return bounded_length(n, max_cmds<S>);
}
}  // namespace detail

// ---------------------------------------------------------------------------
// A readable compile-time check of a specification: one message per missing
// or ill-typed member, each naming the member and the signature it needs,
// before the `STM::Spec` concept reports its own, less direct, failure.

/// Checks that `S` has the three nested types and nine static members of a
/// specification (see `Spec`), and that its optional `show_state` and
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
