// `Bag` of the specification standard library: finite multisets, held as
// lists of (element, count) pairs in strictly decreasing element order, so
// that equal bags have equal representations. `union` is a C++ keyword: the
// union of two bags is `union_`.
#pragma once

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "vetra_runtime/quorelstdlib_bagset.h"

namespace Vetra_runtime::Quorelstdlib::Bag {

/// The description of bag entries: an element with its count (at least 1).
template <class T>
struct BagType {
  using elt = T;
  using entry = std::pair<T, integer>;
  template <class U>
  using rebind = BagType<U>;

  static const T& proj(const entry& e) { return e.first; }
  /// (x, 1), or the stored element with its count plus one.
  static entry plusone(const T& x, const std::optional<entry>& found) {
    if (!found) return {x, ::Z::of_int(1)};
    return {found->first, ::Z::succ(found->second)};
  }
  /// None when the count is 1, else the count minus one.
  static std::optional<entry> minusone(const entry& e) {
    if (e.second == ::Z::of_int(1)) return std::nullopt;
    return entry{e.first, ::Z::pred(e.second)};
  }
  /// The entry of two entries of one element: the first one's element with
  /// `op` of the two counts.
  template <class Op>
  static auto counts(Op op) {
    return [op](const entry& a, const entry& b) { return entry{a.first, op(a.second, b.second)}; };
  }
  /// Stable ascending sort, runs of equal (==) neighbours grouped into
  /// (first element of the run, run length), listed in decreasing order.
  static list<entry> of_list(const list<T>& l) {
    std::vector<T> items = l.to_vector();
    std::stable_sort(items.begin(), items.end(),
                     [](const T& a, const T& b) { return detail::compare_values(a, b) < 0; });
    list<entry> out;
    for (std::size_t i = 0; i < items.size();) {
      std::size_t j = i + 1;
      while (j < items.size() && items[j] == items[i]) ++j;
      out = Plist::cons(entry{std::move(items[i]), detail::index(j - i)}, std::move(out));
      i = j;
    }
    return out;
  }
};

template <class T>
using t = list<std::pair<T, integer>>;
template <class T>
using ops = BagSet::Make<BagType<T>>;
using BagSet::elt_arg;

/// The count of x in b, or 0.
template <class T>
integer occurrences(const elt_arg<T>& x, const t<T>& b) {
  auto f = ops<T>::focus(x, b);
  return f.found ? f.found->second : ::Z::of_int(0);
}
template <class T>
t<T> empty() {
  return {};
}
template <class T>
bool is_empty(const t<T>& b) {
  return b.empty();
}
template <class T>
bool mem(const elt_arg<T>& x, const t<T>& b) {
  return ops<T>::mem(x, b);
}
/// b with one more x (an element already present keeps its stored value).
template <class T>
t<T> add(const elt_arg<T>& x, const t<T>& b) {
  return ops<T>::add(x, b);
}
template <class T>
t<T> singleton(T x) {
  return ops<T>::singleton(x);
}
/// b with one x fewer; b itself when x is absent.
template <class T>
t<T> remove(const elt_arg<T>& x, const t<T>& b) {
  return ops<T>::remove(x, b);
}
/// Each element with the larger of its two counts.
template <class T>
t<T> union_(const t<T>& b1, const t<T>& b2) {
  return ops<T>::union_with(BagType<T>::counts(::Z::max), b1, b2);
}
/// Each element with the sum of its two counts.
template <class T>
t<T> sum(const t<T>& b1, const t<T>& b2) {
  return ops<T>::union_with(BagType<T>::counts(::Z::add), b1, b2);
}
/// The elements of both, each with the smaller count.
template <class T>
t<T> inter(const t<T>& b1, const t<T>& b2) {
  return ops<T>::inter_with(BagType<T>::counts(::Z::min), b1, b2);
}
/// Whether no element is in both.
template <class T>
bool disjoint(const t<T>& b1, const t<T>& b2) {
  return ops<T>::disjoint(b1, b2);
}
/// The elements of b1 with their counts reduced by those in b2 (dropped at 0).
template <class T>
t<T> diff(const t<T>& b1, const t<T>& b2) {
  using E = std::pair<T, integer>;
  return ops<T>::diff_with(
      [](const E& e1, const E& e2) -> std::optional<E> {
        if (e1.second <= e2.second) return std::nullopt;
        return E{e1.first, ::Z::sub(e1.second, e2.second)};
      },
      b1, b2);
}
/// Whether every element of b1 occurs in b2 at least as often.
template <class T>
bool subset(const t<T>& b1, const t<T>& b2) {
  using E = std::pair<T, integer>;
  return ops<T>::subset_with([](const E& e1, const E& e2) { return e1.second <= e2.second; }, b1,
                             b2);
}
/// The greatest element; Invalid_argument "choose" when b is empty.
template <class T>
T choose(const t<T>& b) {
  return ops<T>::choose(b);
}
template <class T>
std::optional<T> choose_opt(const t<T>& b) {
  return ops<T>::choose_opt(b);
}
/// of_list of f applied to each distinct element once.
template <class F, class T>
auto map(F&& f, const t<T>& b) {
  return ops<T>::map(f, b);
}
/// f xn (... (f x1 init)), each distinct element once, x1 the greatest.
template <class F, class T, class A>
A fold(F&& f, const t<T>& b, A init) {
  return ops<T>::fold(f, b, std::move(init));
}
template <class P, class T>
bool for_all(P&& p, const t<T>& b) {
  return ops<T>::for_all(p, b);
}
template <class P, class T>
bool exists(P&& p, const t<T>& b) {
  return ops<T>::exists(p, b);
}
/// The entries whose element satisfies p, counts kept.
template <class P, class T>
t<T> filter(P&& p, const t<T>& b) {
  return ops<T>::filter(p, b);
}
template <class F, class T>
auto filter_map(F&& f, const t<T>& b) {
  return ops<T>::filter_map(f, b);
}
template <class P, class T>
std::pair<t<T>, t<T>> partition(P&& p, const t<T>& b) {
  return ops<T>::partition(p, b);
}
/// The sum of all counts.
template <class T>
integer cardinal(const t<T>& b) {
  integer n;
  for (const auto& e : b) n = ::Z::add(n, e.second);
  return n;
}
/// The distinct elements in decreasing order, each once whatever its count.
template <class T>
list<T> to_list(const t<T>& b) {
  return ops<T>::to_list(b);
}
template <class T>
t<T> of_list(const list<T>& l) {
  return BagType<T>::of_list(l);
}
template <class T>
list<T> to_seq(const t<T>& b) {
  return ops<T>::to_seq(b);
}
template <class T>
t<T> of_seq(const sequence<T>& s) {
  return BagType<T>::of_list(s);
}

}  // namespace Vetra_runtime::Quorelstdlib::Bag
