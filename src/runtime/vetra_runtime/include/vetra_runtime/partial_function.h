// The exception that carries an error raised by a partial function inside a
// specification term, together with the term's location.
#pragma once

#include <utility>

#include "exn/exn.h"
#include "vetra_runtime/location.h"

namespace Vetra_runtime {

/// Raised in place of any exception that escapes the evaluation of a
/// specification term. Identity "Vetra_runtime.Partial_function"; both
/// arguments show as "_" in the standard text. Once `initialise()` has run,
/// the exception-text service shows it as a five-line message naming the
/// location and the inner exception.
class Partial_function : public Exn::exception {
 public:
  Partial_function(Exn::value exn, location loc)
      : exception("Vetra_runtime.Partial_function", {Exn::other_arg{}, Exn::other_arg{}}),
        exn_(std::move(exn)),
        loc_(std::move(loc)) {}

  /// The exception the partial function raised.
  const Exn::value& exn() const noexcept { return exn_; }
  /// The location of the term in which it was called.
  const location& loc() const noexcept { return loc_; }

  /// Structural equality of the exception and the location.
  bool equal_args(const Exn::exception& other) const override;

 private:
  Exn::value exn_;
  location loc_;
};

/// Evaluates `f()` and returns its result; any exception it throws leaves as
/// a `Partial_function` holding that exception and `loc`.
template <class F>
decltype(auto) guard(const location& loc, F&& f) {
  try {
    return std::forward<F>(f)();
  } catch (...) {
    throw Partial_function(Exn::value::current(), loc);
  }
}

}  // namespace Vetra_runtime
