// `Array` of the specification standard library over std::vector. The
// operations only read their arguments; those that produce an array return
// a new one.
#pragma once

#include <cstdint>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "exn/exn.h"
#include "vetra_runtime/detail/quorelstdlib.h"
#include "vetra_runtime/detail/quorelstdlib_array.h"
#include "vetra_runtime/quorelstdlib_bag.h"
#include "vetra_runtime/quorelstdlib_list_type.h"

namespace Vetra_runtime::Quorelstdlib::Array {

template <class T>
using t = std::vector<T>;

/// The number of elements.
template <class T>
integer length(const t<T>& a) {
  return detail::index(a.size());
}
/// The element at position i; Invalid_argument "Out of array bounds" unless
/// 0 <= i < length (compared as integers, so no overflow).
template <class T>
T get(const t<T>& a, const integer& i) {
  if (i < ::Z::of_int(0) || i >= length(a)) throw Exn::Invalid_argument("Out of array bounds");
  return a[static_cast<std::size_t>(::Z::to_int(i))];
}
/// The function that, given x, returns a new array of n copies of x. Checks
/// n at once: Invalid_argument "Array length too big" past 2^54 - 1; a
/// negative n fails when the array is made, with Invalid_argument "Array.make".
inline auto make(const integer& n) {
  std::int64_t count = detail::make_length(n);
  return [count]<class T>(const T& x) -> t<T> {
    if (count < 0) throw Exn::Invalid_argument("Array.make");
    try {
      return t<T>(static_cast<std::size_t>(count), x);
    } catch (const std::bad_alloc&) {
      detail::out_of_memory();
    } catch (const std::length_error&) {
      detail::out_of_memory();
    }
  };
}
/// [|f 0; ...; f (n-1)|], f called in increasing order; Invalid_argument
/// "Array.init" when n is negative or too large.
template <class F>
auto init(const integer& n, F&& f) -> t<detail::result_t<F, const integer&>> {
  std::size_t count = detail::checked_length(n, "Array.init");
  t<detail::result_t<F, const integer&>> out;
  for (std::size_t k = 0; k < count; ++k) out.push_back(f(detail::index(k)));
  return out;
}
/// a followed by b.
template <class T>
t<T> append(const t<T>& a, const t<T>& b) {
  t<T> out(a);
  out.insert(out.end(), b.begin(), b.end());
  return out;
}
/// The arrays of l one after the other.
template <class T>
t<T> concat(const list<t<T>>& l) {
  t<T> out;
  for (const t<T>& a : l) out.insert(out.end(), a.begin(), a.end());
  return out;
}
/// The n elements from position i; Invalid_argument "Array.sub" unless
/// 0 <= i, 0 <= n and i + n <= length.
template <class T>
t<T> sub(const t<T>& a, const integer& i, const integer& n) {
  std::int64_t from = ::Z::to_int(i);
  std::int64_t count = ::Z::to_int(n);
  std::int64_t size = static_cast<std::int64_t>(a.size());
  if (from < 0 || count < 0 || from > size - count) throw Exn::Invalid_argument("Array.sub");
  return t<T>(a.begin() + from, a.begin() + from + count);
}
template <class F, class T>
auto map(F&& f, const t<T>& a) -> t<detail::result_t<F, const T&>> {
  t<detail::result_t<F, const T&>> out;
  out.reserve(a.size());
  for (const T& x : a) out.push_back(f(x));
  return out;
}
/// [|f 0 a0; f 1 a1; ...|], indices passed as integers.
template <class F, class T>
auto mapi(F&& f, const t<T>& a) -> t<detail::result_t<F, const integer&, const T&>> {
  t<detail::result_t<F, const integer&, const T&>> out;
  out.reserve(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) out.push_back(f(detail::index(i), a[i]));
  return out;
}
/// f (... (f x a0) ...) an.
template <class F, class A, class T>
A fold_left(F&& f, A x, const t<T>& a) {
  for (const T& y : a) x = f(std::move(x), y);
  return x;
}
/// f a0 (... (f an x) ...).
template <class F, class T, class A>
A fold_right(F&& f, const t<T>& a, A x) {
  for (auto it = a.rbegin(); it != a.rend(); ++it) x = f(*it, std::move(x));
  return x;
}
/// Pairwise map; Invalid_argument "Array.map2: arrays must have the same
/// length" when the lengths differ.
template <class F, class T, class U>
auto map2(F&& f, const t<T>& a, const t<U>& b) -> t<detail::result_t<F, const T&, const U&>> {
  if (a.size() != b.size())
    throw Exn::Invalid_argument("Array.map2: arrays must have the same length");
  t<detail::result_t<F, const T&, const U&>> out;
  out.reserve(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) out.push_back(f(a[i], b[i]));
  return out;
}
template <class P, class T>
bool for_all(P&& p, const t<T>& a) {
  for (const T& x : a)
    if (!p(x)) return false;
  return true;
}
template <class P, class T>
bool exists(P&& p, const t<T>& a) {
  for (const T& x : a)
    if (p(x)) return true;
  return false;
}
/// Pairwise for_all; Invalid_argument "Array.for_all2" when the lengths differ.
template <class P, class T, class U>
bool for_all2(P&& p, const t<T>& a, const t<U>& b) {
  if (a.size() != b.size()) throw Exn::Invalid_argument("Array.for_all2");
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!p(a[i], b[i])) return false;
  return true;
}
/// Pairwise exists; Invalid_argument "Array.exists2" when the lengths differ.
template <class P, class T, class U>
bool exists2(P&& p, const t<T>& a, const t<U>& b) {
  if (a.size() != b.size()) throw Exn::Invalid_argument("Array.exists2");
  for (std::size_t i = 0; i < a.size(); ++i)
    if (p(a[i], b[i])) return true;
  return false;
}
/// Whether x is structurally equal to some element.
template <class T>
bool mem(const std::type_identity_t<T>& x, const t<T>& a) {
  for (const T& y : a)
    if (y == x) return true;
  return false;
}
template <class T>
list<T> to_list(const t<T>& a) {
  return list<T>::of_range(a.begin(), a.end());
}
template <class T>
t<T> of_list(const list<T>& l) {
  return l.to_vector();
}
template <class T>
list<T> to_seq(const t<T>& a) {
  return to_list(a);
}
template <class T>
t<T> of_seq(const sequence<T>& s) {
  return s.to_vector();
}
/// The bag of the elements.
template <class T>
Bag::t<T> to_bag(const t<T>& a) {
  return Bag::of_list(to_list(a));
}
/// Whether a and b hold the same elements with the same multiplicities.
template <class T>
bool permut(const t<T>& a, const t<T>& b) {
  return to_bag(a) == to_bag(b);
}
/// Whether a and b are equal outside lo .. hi-1 and permutations of each
/// other inside; Invalid_argument "permut_sub" when the lengths differ,
/// lo < 0, hi > length or hi < lo.
template <class T>
bool permut_sub(const t<T>& a, const t<T>& b, const integer& lo, const integer& hi) {
  std::int64_t from = ::Z::to_int(lo);
  std::int64_t to = ::Z::to_int(hi);
  std::int64_t size = static_cast<std::int64_t>(a.size());
  if (a.size() != b.size() || from < 0 || to > size || to < from)
    throw Exn::Invalid_argument("permut_sub");
  for (std::int64_t i = 0; i < from; ++i)
    if (!(a[i] == b[i])) return false;
  for (std::int64_t i = to; i < size; ++i)
    if (!(a[i] == b[i])) return false;
  return permut(t<T>(a.begin() + from, a.begin() + to), t<T>(b.begin() + from, b.begin() + to));
}

}  // namespace Vetra_runtime::Quorelstdlib::Array
