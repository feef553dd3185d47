// Optional declarations a specification makes about itself, read by the
// engine to choose how it generates and searches.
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
#pragma once

#include <cstdint>

namespace STM {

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

}  // namespace STM
