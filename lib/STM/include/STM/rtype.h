// The type witness of a command's result: an open union of cases, each one
// object with a registered name, identified by its address; a witness is a
// case applied to its argument witnesses (Result of Bool and Exn, ...).
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace STM {

/// A case of the open union `rtype`: its registered name and the number of
/// argument witnesses it takes. Two cases are the same exactly when they are
/// the same object.
///
/// Adding a case (the one mechanism, used by the engine for its fifteen cases
/// and by other libraries for theirs): define it once, as an inline constant
/// in a header of the library that owns it, with the name qualified by that
/// library's module:
///
///     inline constexpr STM::rtype_case Dummy{"Vetra_runtime_qcheck_stm.Dummy", 0};
///
/// The object is constant-initialised, so it exists with its name before any
/// code runs (no initialisation order to respect), and an inline variable
/// has one address in the whole program. Cases that share a name are still
/// different cases.
class rtype_case {
 public:
  constexpr rtype_case(const char* name, std::size_t arity) noexcept : name_(name), arity_(arity) {}
  rtype_case(const rtype_case&) = delete;
  rtype_case& operator=(const rtype_case&) = delete;

  /// The registered name, for instance "STM.Option".
  constexpr std::string_view name() const noexcept { return name_; }
  /// How many argument witnesses a witness of this case holds.
  constexpr std::size_t arity() const noexcept { return arity_; }

  /// Identity comparison.
  friend constexpr bool operator==(const rtype_case& a, const rtype_case& b) noexcept {
    return &a == &b;
  }

 private:
  const char* name_;
  std::size_t arity_;
};

/// The engine's cases: the plain types, then those that wrap argument
/// witnesses.
inline constexpr rtype_case Unit{"STM.Unit", 0};
inline constexpr rtype_case Bool{"STM.Bool", 0};
inline constexpr rtype_case Char{"STM.Char", 0};
inline constexpr rtype_case Int{"STM.Int", 0};
inline constexpr rtype_case Int32{"STM.Int32", 0};
inline constexpr rtype_case Int64{"STM.Int64", 0};
inline constexpr rtype_case Float{"STM.Float", 0};
inline constexpr rtype_case String{"STM.String", 0};
inline constexpr rtype_case Bytes{"STM.Bytes", 0};
inline constexpr rtype_case Exn{"STM.Exn", 0};
/// One argument: the element witness.
inline constexpr rtype_case Option{"STM.Option", 1};
/// Two arguments: the success witness, then the error witness.
inline constexpr rtype_case Result{"STM.Result", 2};
/// One argument: the element witness.
inline constexpr rtype_case List{"STM.List", 1};
/// One argument: the element witness.
inline constexpr rtype_case Array{"STM.Array", 1};
/// One argument: the element witness.
inline constexpr rtype_case Seq{"STM.Seq", 1};

/// The fifteen cases above, in their order.
inline constexpr std::array<const rtype_case*, 15> builtin_cases{
    &Unit,  &Bool, &Char,   &Int,    &Int32, &Int64, &Float, &String,
    &Bytes, &Exn,  &Option, &Result, &List,  &Array, &Seq};

/// A witness: a case with as many argument witnesses as the case takes.
/// Copies share the arguments; a witness of a case without arguments holds
/// nothing but the case and is built without allocation.
class rtype {
 public:
  /// The witness of a case without arguments; `Exn::Invalid_argument` when
  /// the case takes arguments.
  constexpr rtype(const rtype_case& c) : case_(&c) {  // NOLINT: a case is its witness
    if (c.arity() != 0) arity_mismatch(c, 0);
  }
  /// The witness of `c` applied to `args`; `Exn::Invalid_argument` when the
  /// number of arguments is not the arity of `c`.
  rtype(const rtype_case& c, std::vector<rtype> args);

  /// The case of the witness.
  constexpr const rtype_case& kind() const noexcept { return *case_; }
  /// Whether the witness is of case `c` (identity).
  constexpr bool is(const rtype_case& c) const noexcept { return case_ == &c; }
  /// The argument witnesses, in order (empty for a case without arguments).
  std::span<const rtype> args() const noexcept;
  /// Argument `i`; `i` must be below the case's arity.
  const rtype& arg(std::size_t i) const noexcept { return args()[i]; }

  /// Same case, and the arguments equal one by one (identity of the cases
  /// all the way down).
  friend bool operator==(const rtype& a, const rtype& b) noexcept;

 private:
  [[noreturn]] static void arity_mismatch(const rtype_case& c, std::size_t given);

  const rtype_case* case_;
  std::shared_ptr<const std::vector<rtype>> args_;
};

/// A readable form of a witness for diagnostics: the case names with the
/// arguments in parentheses, "STM.Result (STM.Bool, STM.Exn)".
std::string describe(const rtype& t);

}  // namespace STM
