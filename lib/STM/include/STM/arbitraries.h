// Ready arbitraries for the arguments of commands: integers in a range,
// short printable strings and an element of a list, each with a printer and
// a shrinker that moves towards the simplest value.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "qcheck/arbitrary.h"
#include "qcheck/gen.h"
#include "qcheck/iter.h"
#include "qcheck/print.h"
#include "qcheck/shrink.h"

namespace STM::Arb {

class integer_range;

/// Integers uniform over lo .. hi inclusive (`Exn::Invalid_argument` when
/// lo > hi), printed in decimal. A value shrinks towards the origin of the
/// range, 0 when the range holds it and otherwise the bound nearer to 0:
/// first the origin, then halfway to it, a quarter of the way, ..., up to the
/// neighbour one step nearer. Every candidate lies in the range.
///
/// The result is an arbitrary of `std::int64_t` that keeps its bounds, so
/// that `STM::command_case` gives it to a field of any integer type of up to
/// 64 bits (`bool` as 0 .. 1, the character types as their code values) or
/// of an enumeration (as values of its underlying type): the field's type
/// must hold both bounds, checked when the case is made. Such a field draws
/// and shrinks the same integers as a `std::int64_t` field.
integer_range int_range(std::int64_t lo, std::int64_t hi);

/// The candidates of `int_range`'s shrinker for `x` towards `origin`.
QCheck::Iter::iter<std::int64_t> shrink_towards(std::int64_t origin, std::int64_t x);

/// Strings of 0 .. max_length characters (`Exn::Invalid_argument` when
/// max_length < 0), the length uniform, each character uniform over the
/// printable ASCII ' ' .. '~'; printed quoted and escaped. A string shrinks
/// by removing characters (the empty string first, then shorter strings as
/// command lists shrink), then by replacing one character at a time with 'a'.
QCheck::arbitrary<std::string> small_string(std::int64_t max_length = 8);

/// The candidates of `small_string`'s shrinker for `s`.
QCheck::Iter::iter<std::string> shrink_small_string(const std::string& s);

/// One of `xs`, uniform (`Exn::Invalid_argument` when `xs` is empty),
/// printed by `print`. A value shrinks to the elements before its first
/// occurrence in `xs`: the first element, then halfway back, ..., up to the
/// element just before it. The first element has no candidates.
template <std::equality_comparable T>
QCheck::arbitrary<T> element_of(std::vector<T> xs, QCheck::Print::string_of<T> print);
/// The same over a braced list: `element_of<std::string>({"a", "b"}, print)`.
template <std::equality_comparable T>
QCheck::arbitrary<T> element_of(std::initializer_list<T> xs, QCheck::Print::string_of<T> print);
/// The same with a printer that is a plain function (`QCheck::Print::string`).
template <std::equality_comparable T, class F>
requires std::is_same_v<F, std::string (*)(const T&)> QCheck::arbitrary<T> element_of(
    std::initializer_list<T> xs, F print);
/// The same two over a braced list of literals, for strings: the strings are
/// made in the library, so that the caller compiles none of them.
template <std::same_as<std::string> T>
QCheck::arbitrary<T> element_of(std::initializer_list<const char*> xs,
                                QCheck::Print::string_of<T> print);
template <std::same_as<std::string> T, class F>
requires std::is_same_v<F, std::string (*)(const T&)> QCheck::arbitrary<T> element_of(
    std::initializer_list<const char*> xs, F print);

/// What `int_range` returns: its arbitrary (gen, print and shrink may be
/// replaced like any arbitrary's, as long as they keep to the bounds) and
/// the bounds it was made with.
class integer_range : public QCheck::arbitrary<std::int64_t> {
 public:
  integer_range(QCheck::arbitrary<std::int64_t> arb, std::int64_t lo, std::int64_t hi)
      : QCheck::arbitrary<std::int64_t>(std::move(arb)), lo_(lo), hi_(hi) {}
  std::int64_t lo() const { return lo_; }
  std::int64_t hi() const { return hi_; }

 private:
  std::int64_t lo_;
  std::int64_t hi_;
};

// ---------------------------------------------------------------------------

template <std::equality_comparable T>
QCheck::arbitrary<T> element_of(std::vector<T> xs, QCheck::Print::string_of<T> print) {
  QCheck::Gen::gen<T> gen = QCheck::Gen::oneofl(xs);
  // One copy of the elements, shared by the shrinker and its candidates.
  auto items = std::make_shared<const std::vector<T>>(std::move(xs));
  QCheck::Shrink::shrinker<T> shrink = [items](const T& x) -> QCheck::Iter::iter<T> {
    // A loop rather than std::find: <algorithm> costs every including file.
    std::size_t at = 0;
    while (at < items->size() && !((*items)[at] == x)) ++at;
    if (at == items->size()) return QCheck::Iter::empty<T>();
    return QCheck::Iter::map(
        [items](const std::int64_t& i) { return (*items)[static_cast<std::size_t>(i)]; },
        shrink_towards(0, static_cast<std::int64_t>(at)));
  };
  return QCheck::make<T>(std::move(gen), std::move(print), std::move(shrink));
}

// The braced forms copy the list and make the printer in the callee, so that
// a caller compiles neither the vector built from the list nor the function
// wrapper of its printer.
template <std::equality_comparable T>
QCheck::arbitrary<T> element_of(std::initializer_list<T> xs, QCheck::Print::string_of<T> print) {
  return element_of<T>(std::vector<T>(xs), std::move(print));
}

template <std::equality_comparable T, class F>
requires std::is_same_v<F, std::string (*)(const T&)> QCheck::arbitrary<T> element_of(
    std::initializer_list<T> xs, F print) {
  return element_of<T>(std::vector<T>(xs), QCheck::Print::string_of<T>(print));
}

template <std::same_as<std::string> T>
QCheck::arbitrary<T> element_of(std::initializer_list<const char*> xs,
                                QCheck::Print::string_of<T> print) {
  return element_of<T>(std::vector<T>(xs.begin(), xs.end()), std::move(print));
}

template <std::same_as<std::string> T, class F>
requires std::is_same_v<F, std::string (*)(const T&)> QCheck::arbitrary<T> element_of(
    std::initializer_list<const char*> xs, F print) {
  return element_of<T>(xs, QCheck::Print::string_of<T>(print));
}

// The usual element types are compiled once, in the library.
extern template QCheck::arbitrary<std::string> element_of(std::vector<std::string>,
                                                          QCheck::Print::string_of<std::string>);
extern template QCheck::arbitrary<std::int64_t> element_of(std::vector<std::int64_t>,
                                                           QCheck::Print::string_of<std::int64_t>);
extern template QCheck::arbitrary<std::string> element_of(std::initializer_list<std::string>,
                                                          QCheck::Print::string_of<std::string>);
extern template QCheck::arbitrary<std::int64_t> element_of(std::initializer_list<std::int64_t>,
                                                           QCheck::Print::string_of<std::int64_t>);
extern template QCheck::arbitrary<std::string> element_of(std::initializer_list<std::string>,
                                                          std::string (*)(const std::string&));
extern template QCheck::arbitrary<std::int64_t> element_of(std::initializer_list<std::int64_t>,
                                                           std::string (*)(const std::int64_t&));
extern template QCheck::arbitrary<std::string> element_of(std::initializer_list<const char*>,
                                                          QCheck::Print::string_of<std::string>);
extern template QCheck::arbitrary<std::string> element_of(std::initializer_list<const char*>,
                                                          std::string (*)(const std::string&));

}  // namespace STM::Arb
