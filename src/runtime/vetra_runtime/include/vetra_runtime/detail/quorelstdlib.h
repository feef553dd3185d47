// Internals of the specification standard library ("vetra_runtime/quorelstdlib.h"):
// the iterative list builder that every list-producing operation goes
// through, and the helpers that its modules share. Not for users.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "plist/plist.h"
#include "vetra_runtime/quorelstdlib_integers.h"
#include "vetra_runtime/quorelstdlib_list_type.h"

namespace Vetra_runtime::detail {

/// `items` in order followed by `tail` (shared); built back to front, so no
/// step recurses whatever the length.
template <class T>
Quorelstdlib::list<T> build(std::vector<T>&& items, Quorelstdlib::list<T> tail = {}) {
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    tail = Plist::cons(std::move(*it), std::move(tail));
  return tail;
}

/// The decayed result type of calling `F` with `Args`.
template <class F, class... Args>
using result_t = std::decay_t<std::invoke_result_t<F&, Args...>>;

/// A native integer as an integer index.
inline Quorelstdlib::integer index(std::size_t i) {
  return ::Z::of_int(static_cast<std::int64_t>(i));
}

/// The structural order of two values as -1, 0 or 1 (through <=>).
template <class T>
int compare_values(const T& a, const T& b) {
  auto c = a <=> b;
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
/// One callable made of several lambdas, for the two kinds of merge items.
template <class... F>
struct overloaded : F... {
  using F::operator()...;
};
template <class... F>
overloaded(F...) -> overloaded<F...>;

}  // namespace Vetra_runtime::detail
