// What a tested component hands to the engine: its command, model-state and
// system types and the nine members through which the engine generates,
// runs and judges commands.
#pragma once

#include <concepts>
#include <cstddef>
#include <string>

#include "STM/declarations.h"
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
/// variable templates of "STM/declarations.h" for exactly this type, so a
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

/// The kind of `c` in the statistics: `S::cmd_kind(c)` when the
/// specification has one, else the first word of `S::show_cmd(c)`.
template <class S>
std::string cmd_kind(const typename S::cmd& c) {
  if constexpr (requires {
                  { S::cmd_kind(c) } -> std::convertible_to<std::string>;
                }) {
    return S::cmd_kind(c);
  } else {
    std::string text = S::show_cmd(c);
    if (const std::size_t space = text.find(' '); space != std::string::npos) text.erase(space);
    return text;
  }
}

}  // namespace detail
}  // namespace STM
