// Optional declarations a specification makes about itself, read by the
// engine to choose how it generates, searches and shrinks.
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
/// served to reach the states.
template <class S>
inline constexpr bool arb_cmd_ignores_state = false;

/// Declares that two model states equal under `==` (or equivalent under `<`)
/// behave alike in `precond`, `postcond` and `next_state`. The interleaving
/// searches may then remember positions already settled with an equal state
/// and skip them. Without it every interleaving is searched.
template <class S>
inline constexpr bool equal_states_behave_alike = false;

}  // namespace STM
