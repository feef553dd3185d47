// The component shared by bags and sets: an immutable list of entries in
// strictly decreasing order of their keys, one entry per key. A description
// says what an entry is (an element with its count, or the element itself);
// `BagSet::Make` builds the operations common to both on top of it.
#pragma once

#include <compare>
#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "exn/exn.h"
#include "vetra_runtime/detail/quorelstdlib.h"
#include "vetra_runtime/quorelstdlib_list_type.h"

namespace Vetra_runtime::Quorelstdlib {

namespace BagSet {

/// What `Make` needs of a description `D`: the element type `elt` (ordered
/// by <=>, with == agreeing with it) and entry type `entry`, and, in this
/// order, `proj` (entry to its key), `plusone` (the entry after adding the
/// element once to the entry found, if any), `minusone` (the entry after
/// removing the element once, none when it disappears) and `of_list` (a
/// well-formed entry list of a list of elements). `rebind<U>` is the same
/// description for elements of type U, used by map and filter_map.
template <class D>
concept Description = requires(const typename D::elt& x, const typename D::entry& e,
                               const std::optional<typename D::entry>& found,
                               const list<typename D::elt>& l) {
  { D::proj(e) } -> std::convertible_to<const typename D::elt&>;
  { D::plusone(x, found) } -> std::same_as<typename D::entry>;
  { D::minusone(e) } -> std::same_as<std::optional<typename D::entry>>;
  { D::of_list(l) } -> std::same_as<list<typename D::entry>>;
};

/// An element argument: deduced from the bag or set, converted to its
/// element type.
template <class T>
using elt_arg = std::type_identity_t<T>;

/// A merge item for a key present in one list only; `from_second` tells which.
template <class E>
struct one_sided {
  const E& entry;
  bool from_second;
};
/// A merge item for a key present in both lists: the entry of each.
template <class E>
struct two_sided {
  const E& first;
  const E& second;
};

template <Description D>
struct Make {
  using elt = typename D::elt;
  using entry = typename D::entry;
  using t = list<entry>;

  /// A list opened at one key: the entries before it (in reverse), the entry
  /// of that key if any, and the entries after it.
  struct focused {
    t passed;
    std::optional<entry> found;
    t rest;
  };

  /// Opens s at key x: walks the entries whose key is greater than x.
  static focused focus(const elt& x, const t& s) {
    focused f{{}, std::nullopt, s};
    while (!f.rest.empty()) {
      int c = detail::compare_values<elt>(D::proj(f.rest.head()), x);
      if (c < 0) break;
      if (c == 0) {
        f.found = f.rest.head();
        f.rest = f.rest.tail();
        break;
      }
      f.passed = Plist::cons(f.rest.head(), std::move(f.passed));
      f.rest = f.rest.tail();
    }
    return f;
  }
  /// The list that `f` stands for: passed entries, found entry, rest.
  static t unfocus(const focused& f) {
    t out = f.rest;
    if (f.found) out = Plist::cons(*f.found, std::move(out));
    for (const entry& e : f.passed) out = Plist::cons(e, std::move(out));
    return out;
  }
  static t empty() { return {}; }
  static bool is_empty(const t& s) { return s.empty(); }
  static bool mem(const elt& x, const t& s) { return focus(x, s).found.has_value(); }
  static t add(const elt& x, const t& s) {
    focused f = focus(x, s);
    f.found = D::plusone(x, f.found);
    return unfocus(f);
  }
  static t singleton(const elt& x) { return t{D::plusone(x, std::nullopt)}; }
  /// s itself when x is absent.
  static t remove(const elt& x, const t& s) {
    focused f = focus(x, s);
    if (!f.found) return s;
    f.found = D::minusone(*f.found);
    return unfocus(f);
  }
  /// Merges s1 and s2 in one pass, handing `join` one item per key in
  /// decreasing key order (a `one_sided<entry>` or a `two_sided<entry>`) and
  /// keeping the entries it returns, in that order. `join` may abort the
  /// merge by throwing Exn::Exit.
  template <class J>
  static t combine(J&& join, const t& s1, const t& s2) {
    std::vector<entry> out;
    auto keep = [&out](std::optional<entry> e) {
      if (e) out.push_back(std::move(*e));
    };
    auto a = s1.begin();
    auto b = s2.begin();
    while (a != s1.end() && b != s2.end()) {
      int c = detail::compare_values<elt>(D::proj(*a), D::proj(*b));
      if (c > 0) {
        keep(join(one_sided<entry>{*a++, false}));
      } else if (c == 0) {
        keep(join(two_sided<entry>{*a, *b}));
        ++a, ++b;
      } else {
        keep(join(one_sided<entry>{*b++, true}));
      }
    }
    for (; a != s1.end(); ++a) keep(join(one_sided<entry>{*a, false}));
    for (; b != s2.end(); ++b) keep(join(one_sided<entry>{*b, true}));
    return detail::build(std::move(out));
  }
  /// Whether no key is in both.
  static bool disjoint(const t& s1, const t& s2) {
    return holds(detail::overloaded{
                     [](const one_sided<entry>&) -> std::optional<entry> { return std::nullopt; },
                     [](const two_sided<entry>&) -> std::optional<entry> { throw Exn::Exit(); }},
                 s1, s2);
  }
  /// Merges s1 and s2: a key in both gets what `both(first, second)` gives
  /// (an entry or none); the entry of a key in one list only is kept when
  /// `keep_first` (key of s1 only) or `keep_second` (of s2 only) says so.
  template <class B>
  static t merge_with(bool keep_first, bool keep_second, B&& both, const t& s1, const t& s2) {
    return combine(detail::overloaded{[=](const one_sided<entry>& o) -> std::optional<entry> {
                                        if (o.from_second ? keep_second : keep_first)
                                          return o.entry;
                                        return std::nullopt;
                                      },
                                      [&both](const two_sided<entry>& p) -> std::optional<entry> {
                                        return both(p.first, p.second);
                                      }},
                   s1, s2);
  }
  /// The keys of either, a key in both with the entry `both(first, second)`.
  template <class B>
  static t union_with(B&& both, const t& s1, const t& s2) {
    return merge_with(true, true, both, s1, s2);
  }
  /// The keys of both, each with the entry `both(first, second)`.
  template <class B>
  static t inter_with(B&& both, const t& s1, const t& s2) {
    return merge_with(false, false, both, s1, s2);
  }
  /// The keys of s1: an entry of s1 only is kept, and a key in both keeps
  /// what `both(first, second)` leaves of it (an entry or none).
  template <class B>
  static t diff_with(B&& both, const t& s1, const t& s2) {
    return merge_with(true, false, both, s1, s2);
  }
  /// Whether every key of s1 is in s2 with `within(first, second)` true.
  template <class W>
  static bool subset_with(W&& within, const t& s1, const t& s2) {
    return holds(detail::overloaded{[](const one_sided<entry>& o) -> std::optional<entry> {
                                      if (!o.from_second) throw Exn::Exit();
                                      return std::nullopt;
                                    },
                                    [&within](const two_sided<entry>& p) -> std::optional<entry> {
                                      if (!within(p.first, p.second)) throw Exn::Exit();
                                      return std::nullopt;
                                    }},
                 s1, s2);
  }
  /// The greatest key; Invalid_argument "choose" when s is empty.
  static elt choose(const t& s) {
    if (s.empty()) throw Exn::Invalid_argument("choose");
    return D::proj(s.head());
  }
  static std::optional<elt> choose_opt(const t& s) {
    if (s.empty()) return std::nullopt;
    return D::proj(s.head());
  }
  static t of_list(const list<elt>& l) { return D::of_list(l); }
  /// The keys in decreasing order, each once.
  static list<elt> to_list(const t& s) {
    std::vector<elt> keys;
    for (const entry& e : s) keys.push_back(D::proj(e));
    return detail::build(std::move(keys));
  }
  static list<elt> to_seq(const t& s) { return to_list(s); }
  static t of_seq(const sequence<elt>& s) { return D::of_list(s); }
  /// of_list of f applied to each key in decreasing order.
  template <class F>
  static auto map(F&& f, const t& s) {
    using U = detail::result_t<F, const elt&>;
    std::vector<U> images;
    for (const entry& e : s) images.push_back(f(D::proj(e)));
    return D::template rebind<U>::of_list(detail::build(std::move(images)));
  }
  /// f kn (... (f k1 init)), k1 the greatest key.
  template <class F, class A>
  static A fold(F&& f, const t& s, A init) {
    for (const entry& e : s) init = f(D::proj(e), std::move(init));
    return init;
  }
  template <class P>
  static bool for_all(P&& p, const t& s) {
    for (const entry& e : s)
      if (!p(D::proj(e))) return false;
    return true;
  }
  template <class P>
  static bool exists(P&& p, const t& s) {
    for (const entry& e : s)
      if (p(D::proj(e))) return true;
    return false;
  }
  /// The entries whose key satisfies p, unchanged.
  template <class P>
  static t filter(P&& p, const t& s) {
    std::vector<entry> kept;
    for (const entry& e : s)
      if (p(D::proj(e))) kept.push_back(e);
    return detail::build(std::move(kept));
  }
  /// of_list of the values v for which f returns some v, over the keys.
  template <class F>
  static auto filter_map(F&& f, const t& s) {
    using U = typename detail::result_t<F, const elt&>::value_type;
    std::vector<U> values;
    for (const entry& e : s)
      if (auto v = f(D::proj(e))) values.push_back(std::move(*v));
    return D::template rebind<U>::of_list(detail::build(std::move(values)));
  }
  /// (entries whose key satisfies p, the others), entries unchanged.
  template <class P>
  static std::pair<t, t> partition(P&& p, const t& s) {
    std::vector<entry> yes, no;
    for (const entry& e : s) (p(D::proj(e)) ? yes : no).push_back(e);
    return {detail::build(std::move(yes)), detail::build(std::move(no))};
  }
  /// The structural order of the two representations: -1, 0 or 1.
  static int compare(const t& s1, const t& s2) { return detail::compare_values(s1, s2); }

  /// Whether `combine` runs to its end without `join` aborting it.
  template <class J>
  static bool holds(J&& join, const t& s1, const t& s2) {
    try {
      combine(join, s1, s2);
      return true;
    } catch (const Exn::Exit&) {
      return false;
    }
  }
};

}  // namespace BagSet
}  // namespace Vetra_runtime::Quorelstdlib
