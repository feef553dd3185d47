// `Set` of the specification standard library: finite sets, held as lists
// of elements in strictly decreasing order, so that equal sets have equal
// representations. `union` is a C++ keyword: the union of two sets is
// `union_`.
#pragma once

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "vetra_runtime/quorelstdlib_bagset.h"

namespace Vetra_runtime::Quorelstdlib::Set {

/// The description of set entries: the element itself.
template <class T>
struct SetType {
  using elt = T;
  using entry = T;
  template <class U>
  using rebind = SetType<U>;

  static const T& proj(const entry& e) { return e; }
  /// x, or the stored element unchanged.
  static entry plusone(const T& x, const std::optional<entry>& found) { return found ? *found : x; }
  static std::optional<entry> minusone(const entry&) { return std::nullopt; }
  /// The first of two equal elements (the one of the first set).
  static entry first(const entry& a, const entry&) { return a; }
  /// Stable decreasing sort keeping the first of elements that compare equal.
  static list<entry> of_list(const list<T>& l) {
    std::vector<T> items = l.to_vector();
    std::stable_sort(items.begin(), items.end(),
                     [](const T& a, const T& b) { return detail::compare_values(a, b) > 0; });
    std::vector<T> kept;
    for (T& x : items)
      if (kept.empty() || detail::compare_values(kept.back(), x) != 0) kept.push_back(std::move(x));
    return detail::build(std::move(kept));
  }
};

template <class T>
using t = list<T>;
template <class T>
using ops = BagSet::Make<SetType<T>>;
using BagSet::elt_arg;

/// The structural order of the two representations: -1, 0 or 1.
template <class T>
int compare(const t<T>& s1, const t<T>& s2) {
  return ops<T>::compare(s1, s2);
}
template <class T>
t<T> empty() {
  return {};
}
template <class T>
bool is_empty(const t<T>& s) {
  return s.empty();
}
template <class T>
bool mem(const elt_arg<T>& x, const t<T>& s) {
  return ops<T>::mem(x, s);
}
/// s with x; an element that compares equal to x and is already stored stays.
template <class T>
t<T> add(const elt_arg<T>& x, const t<T>& s) {
  return ops<T>::add(x, s);
}
template <class T>
t<T> singleton(T x) {
  return ops<T>::singleton(x);
}
/// s without x; s itself when x is absent.
template <class T>
t<T> remove(const elt_arg<T>& x, const t<T>& s) {
  return ops<T>::remove(x, s);
}
/// The elements of either; s1's element where both hold one.
template <class T>
t<T> union_(const t<T>& s1, const t<T>& s2) {
  return ops<T>::union_with(SetType<T>::first, s1, s2);
}
/// The elements of both, as stored in s1.
template <class T>
t<T> inter(const t<T>& s1, const t<T>& s2) {
  return ops<T>::inter_with(SetType<T>::first, s1, s2);
}
/// Whether no element is in both.
template <class T>
bool disjoint(const t<T>& s1, const t<T>& s2) {
  return ops<T>::disjoint(s1, s2);
}
/// The elements of s1 that are not in s2.
template <class T>
t<T> diff(const t<T>& s1, const t<T>& s2) {
  return ops<T>::diff_with([](const T&, const T&) -> std::optional<T> { return std::nullopt; }, s1,
                           s2);
}
/// Whether every element of s1 is in s2.
template <class T>
bool subset(const t<T>& s1, const t<T>& s2) {
  return ops<T>::subset_with([](const T&, const T&) { return true; }, s1, s2);
}
/// The number of elements.
template <class T>
integer cardinal(const t<T>& s) {
  return detail::index(s.size());
}
/// The greatest element; Invalid_argument "choose" when s is empty.
template <class T>
T choose(const t<T>& s) {
  return ops<T>::choose(s);
}
template <class T>
std::optional<T> choose_opt(const t<T>& s) {
  return ops<T>::choose_opt(s);
}
template <class F, class T>
auto map(F&& f, const t<T>& s) {
  return ops<T>::map(f, s);
}
/// f xn (... (f x1 init)), x1 the greatest element.
template <class F, class T, class A>
A fold(F&& f, const t<T>& s, A init) {
  return ops<T>::fold(f, s, std::move(init));
}
template <class P, class T>
bool for_all(P&& p, const t<T>& s) {
  return ops<T>::for_all(p, s);
}
template <class P, class T>
bool exists(P&& p, const t<T>& s) {
  return ops<T>::exists(p, s);
}
template <class P, class T>
t<T> filter(P&& p, const t<T>& s) {
  return ops<T>::filter(p, s);
}
template <class F, class T>
auto filter_map(F&& f, const t<T>& s) {
  return ops<T>::filter_map(f, s);
}
template <class P, class T>
std::pair<t<T>, t<T>> partition(P&& p, const t<T>& s) {
  return ops<T>::partition(p, s);
}
/// The elements in decreasing order.
template <class T>
list<T> to_list(const t<T>& s) {
  return s;
}
template <class T>
t<T> of_list(const list<T>& l) {
  return SetType<T>::of_list(l);
}
template <class T>
list<T> to_seq(const t<T>& s) {
  return s;
}
template <class T>
t<T> of_seq(const sequence<T>& s) {
  return SetType<T>::of_list(s);
}

}  // namespace Vetra_runtime::Quorelstdlib::Set
