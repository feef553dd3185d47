// Arbitraries: a generator bundled with an optional printer, an optional
// shrinker and the other optional fields of a test input's description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "qcheck/detail/shared_handle.h"
#include "qcheck/gen.h"
#include "qcheck/print.h"
#include "qcheck/shrink.h"
#include "values/function.h"

namespace QCheck {

/// The fields of an arbitrary that only statistics and size comparisons
/// read. Kept apart from the three every test uses, so that a file that
/// never sets them does not compile their types.
template <class T>
struct arbitrary_extras {
  /// A size measure of an input, for callers that compare counter-examples.
  std::optional<std::function<std::int64_t(const T&)>> small;
  /// Named integer statistics: the check loop tallies each over the inputs.
  std::vector<std::pair<std::string, std::function<std::int64_t(const T&)>>> stats;
  /// A classification of inputs: the check loop counts the inputs per class.
  std::optional<std::function<std::string(const T&)>> collect;
  /// The classes of the parts of an input (the kinds of the commands of a
  /// sequence): the check loop counts the parts per class.
  std::optional<std::function<std::vector<std::string>(const T&)>> parts;
  /// The input as the C++ source of a ready regression test (a GoogleTest
  /// case) that reruns it, given the name of the failing test: the check
  /// loop writes it for the reported counter-example (`regression_test`).
  std::optional<std::function<std::string(const T&, const std::string& test_name)>> regression_test;
};

/// A shared pointer to the extras of an arbitrary (null when none is set),
/// whose copies and destruction are compiled in the core: every arbitrary
/// holds one, few set it.
template <class T>
class extras_ptr {
 public:
  extras_ptr() noexcept = default;
  extras_ptr(std::nullptr_t) noexcept {}  // NOLINT: implicit, as for a shared pointer
  template <class U>
  requires std::is_convertible_v < U*, const arbitrary_extras<T>
  * > extras_ptr(std::shared_ptr<U> p) noexcept  // NOLINT: implicit, as for a shared pointer
      : h_(std::shared_ptr<const arbitrary_extras<T>>(std::move(p))) {}

  const arbitrary_extras<T>* get() const noexcept {
    return static_cast<const arbitrary_extras<T>*>(h_.get());
  }
  const arbitrary_extras<T>& operator*() const noexcept { return *get(); }
  const arbitrary_extras<T>* operator->() const noexcept { return get(); }
  explicit operator bool() const noexcept { return get() != nullptr; }
  friend bool operator==(const extras_ptr& p, std::nullptr_t) noexcept { return !p; }

 private:
  detail::shared_handle h_;
};

/// How to produce, show and shrink inputs of type T.
template <class T>
struct arbitrary {
  using value_type = T;
  /// Draws an input.
  Gen::gen<T> gen;
  /// Shows an input in a report; without one the report reads
  /// "<no printer provided>".
  std::optional<Print::string_of<T>> print;
  /// Candidates for a failing input; without one the input is not shrunk.
  std::optional<Shrink::shrinker<T>> shrink;
  /// The size measure, statistics and classifications, when any is set
  /// (through `edit_extras`); shared by copies.
  extras_ptr<T> extras;
};

/// The extras of `arb`, to set: a fresh copy owned by `arb` alone, so that
/// copies made before are unchanged. The reference is valid until `arb`'s
/// extras are replaced.
template <class T>
arbitrary_extras<T>& edit_extras(arbitrary<T>& arb) {
  auto fresh = arb.extras ? std::make_shared<arbitrary_extras<T>>(*arb.extras)
                          : std::make_shared<arbitrary_extras<T>>();
  arbitrary_extras<T>& out = *fresh;
  arb.extras = std::move(fresh);
  return out;
}

/// The arbitrary of `gen` with the given printer and shrinker, the other
/// optional fields empty.
template <class T>
arbitrary<T> make(Gen::gen<T> gen,
                  std::optional<Print::string_of<std::type_identity_t<T>>> print = std::nullopt,
                  std::optional<Shrink::shrinker<std::type_identity_t<T>>> shrink = std::nullopt) {
  // Built in place: an arbitrary is made for every command drawn when the
  // command arbitrary depends on the model state.
  return arbitrary<T>{std::move(gen), std::move(print), std::move(shrink), nullptr};
}

/// A copy of `arb` with the printer `print`.
template <class T>
arbitrary<T> set_print(Print::string_of<std::type_identity_t<T>> print, arbitrary<T> arb) {
  arb.print = std::move(print);
  return arb;
}

/// A copy of `arb` with the shrinker `shrink`.
template <class T>
arbitrary<T> set_shrink(Shrink::shrinker<std::type_identity_t<T>> shrink, arbitrary<T> arb) {
  arb.shrink = std::move(shrink);
  return arb;
}

}  // namespace QCheck
