// Shared pieces of the specification standard library: the list type that
// stands for both lists and sequences, and the iterative list builder that
// every list-producing operation goes through.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "plist/plist.h"
#include "vetra_runtime/quorelstdlib_integers.h"

namespace Vetra_runtime::Quorelstdlib {

/// Lists and sequences of the specification language share one immutable
/// representation, so converting between them is the identity.
template <class T>
using list = Plist::plist<T>;
template <class T>
using sequence = Plist::plist<T>;

namespace detail {

/// `items` in order followed by `tail` (shared); built back to front, so no
/// step recurses whatever the length.
template <class T>
list<T> build(std::vector<T>&& items, list<T> tail = {}) {
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    tail = Plist::cons(std::move(*it), std::move(tail));
  return tail;
}

/// The decayed result type of calling `F` with `Args`.
template <class F, class... Args>
using result_t = std::decay_t<std::invoke_result_t<F&, Args...>>;

/// A native integer as an integer index.
inline integer index(std::size_t i) {
  return ::Z::of_int(static_cast<std::int64_t>(i));
}

}  // namespace detail
}  // namespace Vetra_runtime::Quorelstdlib
