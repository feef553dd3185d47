// Pair projections, dereference, and the sequence operators of the
// specification standard library (concatenation, indexing, slices). The
// slice names spell their notation: B an opening bracket, b a closing one,
// u an operand, d a dot; mix_Buddub is s[i..j].
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "vetra_runtime/quorelstdlib_sequence.h"

namespace Vetra_runtime::Quorelstdlib {

/// The first component of a pair.
template <class A, class B>
A fst(const std::pair<A, B>& p) {
  return p.first;
}
/// The second component of a pair.
template <class A, class B>
B snd(const std::pair<A, B>& p) {
  return p.second;
}

/// A mutable cell holding one value.
template <class T>
struct ref {
  T contents;
};
/// The current content of a reference (the prefix operator "~!").
template <class T>
T deref(const ref<T>& r) {
  return r.contents;
}

/// s1 followed by s2 (Sequence::append).
template <class T>
sequence<T> concat(const sequence<T>& s1, const sequence<T>& s2) {
  return Sequence::append(s1, s2);
}
/// The element at position i (Sequence::get).
template <class T>
T index(const sequence<T>& s, const integer& i) {
  return Sequence::get(s, i);
}

/// s[i..j]: positions i to j inclusive, cut short at the end of s; empty when
/// j < i. A negative i counts from 0, giving the first j - i + 1 elements.
/// Never raises "take"; ::Z::Overflow when i or j lies outside the native range.
template <class T>
sequence<T> mix_Buddub(const sequence<T>& s, const integer& i, const integer& j) {
  if (j < i) return {};
  std::int64_t from = ::Z::to_int(i);
  std::int64_t to = ::Z::to_int(j);
  // to - from + 1 may pass the int64_t range (up to 2^63); any count at least
  // the length of s takes all of it.
  std::int64_t count = to - from < std::numeric_limits<std::int64_t>::max()
                           ? to - from + 1
                           : std::numeric_limits<std::int64_t>::max();
  return Aux::take(count, Aux::drop(from, s));
}
/// s[i..]: s without its first i elements; all of s for a negative i, empty
/// for an i at or past the length.
template <class T>
sequence<T> mix_Buddb(const sequence<T>& s, const integer& i) {
  return Aux::drop(::Z::to_int(i), s);
}
/// s[..i]: positions 0 to i inclusive; empty for i = -1, Invalid_argument
/// "take" for i < -1.
template <class T>
sequence<T> mix_Bddub(const sequence<T>& s, const integer& i) {
  return Aux::take(::Z::to_int(i) + 1, s);
}

}  // namespace Vetra_runtime::Quorelstdlib
