// `List` of the specification standard library, and the internal take and
// drop (`Aux`) behind the slices. Every operation walks its lists in a loop:
// none recurses in proportion to a list's length.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exn/exn.h"
#include "vetra_runtime/detail/quorelstdlib.h"
#include "vetra_runtime/quorelstdlib_list_type.h"

namespace Vetra_runtime::Quorelstdlib {

namespace List {

/// The number of elements.
template <class T>
integer length(const list<T>& l) {
  return detail::index(l.size());
}
/// The first element; Failure "hd" on the empty list.
template <class T>
T hd(const list<T>& l) {
  if (l.empty()) throw Exn::Failure("hd");
  return l.head();
}
/// The list without its first element; Failure "tl" on the empty list.
template <class T>
list<T> tl(const list<T>& l) {
  if (l.empty()) throw Exn::Failure("tl");
  return l.tail();
}
/// The element at position i: ::Z::Overflow outside the native range,
/// Invalid_argument "List.nth" when negative, Failure "nth" at or past the end.
template <class T>
T nth(const list<T>& l, const integer& i) {
  std::int64_t n = ::Z::to_int(i);
  if (n < 0) throw Exn::Invalid_argument("List.nth");
  for (const T& x : l)
    if (n-- == 0) return x;
  throw Exn::Failure("nth");
}
/// The element at position i, or none whenever `nth` would raise.
template <class T>
std::optional<T> nth_opt(const list<T>& l, const integer& i) {
  try {
    return nth(l, i);
  } catch (...) {
    return std::nullopt;
  }
}
/// The elements in reverse order.
template <class T>
list<T> rev(const list<T>& l) {
  return l.rev();
}
/// [f 0; ...; f (n-1)], f called in increasing order; Invalid_argument
/// "List.init" when n is negative.
template <class F>
auto init(const integer& n, F&& f) -> list<detail::result_t<F, const integer&>> {
  std::int64_t count = ::Z::to_int(n);
  if (count < 0) throw Exn::Invalid_argument("List.init");
  std::vector<detail::result_t<F, const integer&>> items;
  for (std::int64_t k = 0; k < count; ++k) items.push_back(f(::Z::of_int(k)));
  return detail::build(std::move(items));
}
/// [f x0; f x1; ...], f called front to back.
template <class F, class T>
auto map(F&& f, const list<T>& l) -> list<detail::result_t<F, const T&>> {
  std::vector<detail::result_t<F, const T&>> items;
  for (const T& x : l) items.push_back(f(x));
  return detail::build(std::move(items));
}
/// [f 0 x0; f 1 x1; ...], indices passed as integers.
template <class F, class T>
auto mapi(F&& f, const list<T>& l) -> list<detail::result_t<F, const integer&, const T&>> {
  std::vector<detail::result_t<F, const integer&, const T&>> items;
  for (const T& x : l) items.push_back(f(detail::index(items.size()), x));
  return detail::build(std::move(items));
}
/// f (... (f a x0) ...) xn.
template <class F, class A, class T>
A fold_left(F&& f, A a, const list<T>& l) {
  for (const T& x : l) a = f(std::move(a), x);
  return a;
}
/// f x0 (... (f xn a) ...), xn first.
template <class F, class T, class A>
A fold_right(F&& f, const list<T>& l, A a) {
  std::vector<const T*> items;
  for (const T& x : l) items.push_back(&x);
  for (auto it = items.rbegin(); it != items.rend(); ++it) a = f(**it, std::move(a));
  return a;
}
/// [f x0 y0; f x1 y1; ...]; Invalid_argument "List.map2" when the lengths
/// differ (checked before f is called).
template <class F, class T, class U>
auto map2(F&& f, const list<T>& l1, const list<U>& l2)
    -> list<detail::result_t<F, const T&, const U&>> {
  if (l1.size() != l2.size()) throw Exn::Invalid_argument("List.map2");
  std::vector<detail::result_t<F, const T&, const U&>> items;
  auto y = l2.begin();
  for (const T& x : l1) items.push_back(f(x, *y++));
  return detail::build(std::move(items));
}
/// Whether every element satisfies p; stops at the first that does not.
template <class P, class T>
bool for_all(P&& p, const list<T>& l) {
  for (const T& x : l)
    if (!p(x)) return false;
  return true;
}
/// Whether some element satisfies p; stops at the first that does.
template <class P, class T>
bool exists(P&& p, const list<T>& l) {
  for (const T& x : l)
    if (p(x)) return true;
  return false;
}
/// Pairwise for_all; Invalid_argument "List.for_all2" when the lengths differ
/// (checked before p is called).
template <class P, class T, class U>
bool for_all2(P&& p, const list<T>& l1, const list<U>& l2) {
  if (l1.size() != l2.size()) throw Exn::Invalid_argument("List.for_all2");
  auto y = l2.begin();
  for (const T& x : l1)
    if (!p(x, *y++)) return false;
  return true;
}
/// Pairwise exists; Invalid_argument "List.exists2" when the lengths differ
/// (checked before p is called).
template <class P, class T, class U>
bool exists2(P&& p, const list<T>& l1, const list<U>& l2) {
  if (l1.size() != l2.size()) throw Exn::Invalid_argument("List.exists2");
  auto y = l2.begin();
  for (const T& x : l1)
    if (p(x, *y++)) return true;
  return false;
}
/// Whether x is structurally equal (==) to some element.
template <class T>
bool mem(const T& x, const list<T>& l) {
  for (const T& y : l)
    if (y == x) return true;
  return false;
}
/// The same list, as a sequence.
template <class T>
sequence<T> to_seq(const list<T>& l) {
  return l;
}
/// The same sequence, as a list.
template <class T>
list<T> of_seq(const sequence<T>& s) {
  return s;
}

}  // namespace List

/// Taking and dropping with native counts, and their integer forms. The two
/// differ at negative counts: take refuses them, drop ignores them.
namespace Aux {

/// The first n elements of l, or all of l when it is shorter; Invalid_argument
/// "take" when n is negative.
template <class T>
list<T> take(std::int64_t n, const list<T>& l) {
  if (n < 0) throw Exn::Invalid_argument("take");
  std::vector<T> items;
  for (auto it = l.begin(); n > 0 && it != l.end(); ++it, --n) items.push_back(*it);
  return detail::build(std::move(items));
}
/// l without its first n elements (shared), the empty list when l is shorter,
/// l itself when n is zero or negative.
template <class T>
list<T> drop(std::int64_t n, const list<T>& l) {
  list<T> rest = l;
  for (; n > 0 && !rest.empty(); --n) rest = rest.tail();
  return rest;
}
/// take with an integer count (::Z::Overflow outside the native range).
template <class T>
list<T> take(const integer& n, const list<T>& l) {
  return take(::Z::to_int(n), l);
}
/// drop with an integer count (::Z::Overflow outside the native range).
template <class T>
list<T> drop(const integer& n, const list<T>& l) {
  return drop(::Z::to_int(n), l);
}

}  // namespace Aux
}  // namespace Vetra_runtime::Quorelstdlib
