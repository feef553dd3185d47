// `Sequence` of the specification standard library: immutable sequences,
// the same representation as lists (several operations are the List ones).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "exn/exn.h"
#include "vetra_runtime/quorelstdlib_list.h"

namespace Vetra_runtime::Quorelstdlib::Sequence {

/// The number of elements.
using List::length;
/// The empty sequence.
template <class T>
sequence<T> empty() {
  return {};
}
/// [x].
template <class T>
sequence<T> singleton(T x) {
  return Plist::cons(std::move(x), sequence<T>());
}
/// As List::init.
using List::init;
/// x followed by s (s is shared).
template <class T>
sequence<T> cons(T x, const sequence<T>& s) {
  return Plist::cons(std::move(x), s);
}
/// s followed by x (s is copied).
template <class T>
sequence<T> snoc(const sequence<T>& s, T x) {
  return detail::build(s.to_vector(), singleton(std::move(x)));
}
/// As List::hd (Failure "hd").
using List::hd;
/// As List::tl (Failure "tl").
using List::tl;
/// s1 followed by s2 (s1 is copied, s2 shared).
template <class T>
sequence<T> append(const sequence<T>& s1, const sequence<T>& s2) {
  return detail::build(s1.to_vector(), s2);
}
/// Whether x is structurally equal to some element of s (sequence first).
template <class T>
bool mem(const sequence<T>& s, const T& x) {
  return List::mem(x, s);
}
/// As List::map.
using List::map;
/// The elements satisfying p, in order.
template <class P, class T>
sequence<T> filter(P&& p, const sequence<T>& s) {
  std::vector<T> items;
  for (const T& x : s)
    if (p(x)) items.push_back(x);
  return detail::build(std::move(items));
}
/// The values v for which f returns some v, in order.
template <class F, class T>
auto filter_map(F&& f, const sequence<T>& s)
    -> sequence<typename detail::result_t<F, const T&>::value_type> {
  std::vector<typename detail::result_t<F, const T&>::value_type> items;
  for (const T& x : s)
    if (auto v = f(x)) items.push_back(std::move(*v));
  return detail::build(std::move(items));
}
/// As List::nth.
template <class T>
T get(const sequence<T>& s, const integer& i) {
  return List::nth(s, i);
}
/// s with position i replaced by x, the tail after it shared; an i equal to
/// the length appends x. Failure "index out of bounds" when i is negative or
/// greater than the length; ::Z::Overflow outside the native range.
template <class T>
sequence<T> set(const sequence<T>& s, const integer& i, T x) {
  std::int64_t n = ::Z::to_int(i);
  if (n < 0) throw Exn::Failure("index out of bounds");
  std::vector<T> front;
  sequence<T> rest = s;
  for (; n > 0; --n) {
    if (rest.empty()) throw Exn::Failure("index out of bounds");
    front.push_back(rest.head());
    rest = rest.tail();
  }
  if (!rest.empty()) rest = rest.tail();
  front.push_back(std::move(x));
  return detail::build(std::move(front), std::move(rest));
}
/// As List::rev.
using List::rev;
/// As List::fold_left.
using List::fold_left;
/// As List::fold_right.
using List::fold_right;

}  // namespace Vetra_runtime::Quorelstdlib::Sequence
