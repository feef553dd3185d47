// Equalities for the value types that command results carry.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "exn/exn.h"
#include "values/result.h"
#include "values/unit.h"

namespace Util::Equal {

/// Same exception constructor and structurally equal arguments.
inline bool equal_exn(const Exn::value& a, const Exn::value& b) {
  return a == b;
}
inline bool equal_unit(Values::unit, Values::unit) {
  return true;
}
inline bool equal_bool(bool a, bool b) {
  return a == b;
}
inline bool equal_int(std::int64_t a, std::int64_t b) {
  return a == b;
}
inline bool equal_int64(std::int64_t a, std::int64_t b) {
  return a == b;
}
/// Equal under the total order of floats: NaN equals NaN, and 0. equals -0.
inline bool equal_float(double a, double b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}
inline bool equal_char(char a, char b) {
  return a == b;
}
/// Byte by byte.
inline bool equal_string(const std::string& a, const std::string& b) {
  return a == b;
}

/// Both absent, or both present with `eq` true on the contents.
template <class Eq, class T>
bool equal_option(Eq&& eq, const std::optional<T>& a, const std::optional<T>& b);

/// Both success with `eq_ok` true, or both error with `eq_err` true.
template <class EqOk, class EqErr, class T, class E>
bool equal_result(EqOk&& eq_ok, EqErr&& eq_err, const Values::result<T, E>& a,
                  const Values::result<T, E>& b);

/// Same length and `eq` true on each pair of elements, in order. Any list
/// that can be walked from its start (std::vector, Plist::plist, ...).
template <class Eq, class List>
bool equal_list(Eq&& eq, const List& a, const List& b);

/// Reads one element of `a`, then one of `b`, in turn: unequal as soon as
/// one ends before the other or `eq` (taking the element of `a` first) is
/// false; equal when both end together. A sequence is a reader that gives
/// its next element or nothing at its end.
template <class Eq, class T>
bool equal_seq(Eq&& eq, const std::function<std::optional<T>()>& a,
               const std::function<std::optional<T>()>& b);

/// `equal_seq` over the elements of `a` and of `b` in index order.
template <class Eq, class T>
bool equal_array(Eq&& eq, const std::vector<T>& a, const std::vector<T>& b);

// ---------------------------------------------------------------------------

template <class Eq, class T>
bool equal_option(Eq&& eq, const std::optional<T>& a, const std::optional<T>& b) {
  if (!a || !b) return !a && !b;
  return std::invoke(eq, *a, *b);
}

template <class EqOk, class EqErr, class T, class E>
bool equal_result(EqOk&& eq_ok, EqErr&& eq_err, const Values::result<T, E>& a,
                  const Values::result<T, E>& b) {
  if (a.is_ok() && b.is_ok()) return std::invoke(eq_ok, a.value(), b.value());
  if (a.is_error() && b.is_error()) return std::invoke(eq_err, a.error(), b.error());
  return false;
}

template <class Eq, class List>
bool equal_list(Eq&& eq, const List& a, const List& b) {
  auto x = std::begin(a);
  auto y = std::begin(b);
  for (; x != std::end(a) && y != std::end(b); ++x, ++y) {
    if (!std::invoke(eq, *x, *y)) return false;
  }
  return x == std::end(a) && y == std::end(b);
}

template <class Eq, class T>
bool equal_seq(Eq&& eq, const std::function<std::optional<T>()>& a,
               const std::function<std::optional<T>()>& b) {
  for (;;) {
    std::optional<T> x = a();
    std::optional<T> y = b();
    if (!x || !y) return !x && !y;
    if (!std::invoke(eq, *x, *y)) return false;
  }
}

template <class Eq, class T>
bool equal_array(Eq&& eq, const std::vector<T>& a, const std::vector<T>& b) {
  // The lockstep walk of equal_seq, reading the elements in place.
  for (std::size_t i = 0;; ++i) {
    bool a_ended = i == a.size();
    bool b_ended = i == b.size();
    if (a_ended || b_ended) return a_ended && b_ended;
    if (!std::invoke(eq, a[i], b[i])) return false;
  }
}

}  // namespace Util::Equal
