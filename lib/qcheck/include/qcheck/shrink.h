// Shrinkers: a shrinker maps a value to the stream of its smaller candidates,
// in the order in which the test loop tries them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "qcheck/detail/shrink.h"
#include "qcheck/iter.h"
#include "values/function.h"

namespace QCheck::Shrink {

/// A shrinker of T.
template <class T>
using shrinker = std::function<Iter::iter<T>(const T&)>;

/// The shrinker without candidates.
template <class T>
shrinker<T> nil();
/// The candidates of `s` that satisfy `pred` (tested just before each is offered).
template <class P, class T>
shrinker<T> filter(P pred, shrinker<T> s);
/// For each position from the first to the last, the list with that element
/// replaced by each candidate of `elem` in its order.
template <class T>
shrinker<std::vector<T>> list_elems(shrinker<T> elem);
/// Integers towards 0: for x != 0, first 0, then x - x/2, x - x/4, ... down
/// to x - 1 (x + 1 for a negative x); nothing for 0.
Iter::iter<std::int64_t> int_(const std::int64_t& x);
/// Lists with elements removed, by the length n of l (x, y, z, w its elements):
/// 0: none; 1: []; 2: [], [x], [y]; 3: [x], [x; y], [x; z], [y; z];
/// 4: [x; y; z], [x; y; w], [x; z; w], [y; z; w]; n >= 5 with k = (n + 1) / 2:
/// the first k elements alone, then every candidate of the first k elements
/// followed by the last n - k. The number of candidates grows with log n.
template <class T>
Iter::iter<std::vector<T>> list_spine(const std::vector<T>& l);
/// `list_spine`, then `list_elems` with `elem` when one is given.
template <class T>
shrinker<std::vector<T>> list(std::optional<shrinker<T>> elem = std::nullopt);
/// None for Some x, then Some of each candidate of `elem` on x; nothing for None.
template <class T>
shrinker<std::optional<T>> option(shrinker<T> elem);
/// The pairs with the first component shrunk by `a`, then with the second shrunk by `b`.
template <class A, class B>
shrinker<std::pair<A, B>> pair(shrinker<A> a, shrinker<B> b);

// ---------------------------------------------------------------------------
// Definitions

template <class T>
shrinker<T> nil() {
  return [](const T&) { return Iter::empty<T>(); };
}

template <class P, class T>
shrinker<T> filter(P pred, shrinker<T> s) {
  return
      [pred = std::move(pred), s = std::move(s)](const T& x) { return Iter::filter(pred, s(x)); };
}

template <class T>
shrinker<std::vector<T>> list_elems(shrinker<T> elem) {
  return [elem = std::move(elem)](const std::vector<T>& l) {
    return Iter::iter<std::vector<T>>([elem, l](Iter::consumer<std::vector<T>> k) {
      for (std::size_t i = 0; i < l.size(); ++i) {
        const bool more = elem(l[i])([&](const T& candidate) {
          std::vector<T> copy = l;
          copy[i] = candidate;
          return k(copy);
        });
        if (!more) return false;
      }
      return true;
    });
  };
}

template <class T>
Iter::iter<std::vector<T>> list_spine(const std::vector<T>& l) {
  return [l](Iter::consumer<std::vector<T>> k) {
    return QCheck::detail::spine_prefix(l, l.size(), k);
  };
}

template <class T>
shrinker<std::vector<T>> list(std::optional<shrinker<T>> elem) {
  if (!elem) return [](const std::vector<T>& l) { return list_spine(l); };
  return [elems = list_elems(*std::move(elem))](const std::vector<T>& l) {
    return Iter::append(list_spine(l), elems(l));
  };
}

template <class T>
shrinker<std::optional<T>> option(shrinker<T> elem) {
  return [elem = std::move(elem)](const std::optional<T>& x) {
    if (!x) return Iter::empty<std::optional<T>>();
    return Iter::append(Iter::return_(std::optional<T>()),
                        Iter::map([](const T& y) { return std::optional<T>(y); }, elem(*x)));
  };
}

template <class A, class B>
shrinker<std::pair<A, B>> pair(shrinker<A> a, shrinker<B> b) {
  return [a = std::move(a), b = std::move(b)](const std::pair<A, B>& p) {
    return Iter::append(
        Iter::map([second = p.second](const A& x) { return std::pair<A, B>(x, second); },
                  a(p.first)),
        Iter::map([first = p.first](const B& y) { return std::pair<A, B>(first, y); },
                  b(p.second)));
  };
}

}  // namespace QCheck::Shrink
