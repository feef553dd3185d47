// Random generators: a generator of T is a function of the random state. The
// draw order of every generator below is fixed and documented, so that one
// seed repeats a run with any compiler ("draws" counts calls to the state).
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "exn/exn.h"
#include "plist/block_cache.h"
#include "qcheck/detail/shared_handle.h"
#include "qcheck/random.h"

namespace QCheck::Gen {

/// A generator of T: a shared, immutable callable T(Random_state&). Copies
/// are cheap (they share the callable). The callable's memory comes from a
/// per-thread block cache, so that generators made for every draw (the
/// arbitrary of each model state) stay cheap too. A default-constructed
/// generator is empty and must not be called.
template <class T>
class gen {
 public:
  using value_type = T;

  gen() = default;
  /// Wraps any callable `f` with `f(state)` convertible to T.
  template <class F>
  requires(!std::same_as<std::remove_cvref_t<F>, gen> &&
           std::is_invocable_r_v<T, const std::remove_cvref_t<F>&, Random_state&>)
      gen(F&& f)  // NOLINT: implicit, so that a lambda is a generator
      : impl_(std::allocate_shared<const std::remove_cvref_t<F>>(
            Plist::cached_allocator<std::remove_cvref_t<F>>(), std::forward<F>(f))),
        draw_(&call<std::remove_cvref_t<F>>) {}
  /// The generator `draw(ctx.get(), state)` (`ctx` not null): for code that
  /// keeps its data behind a `const void*` and adds no callable type of its
  /// own.
  gen(T (*draw)(const void* ctx, Random_state& st), std::shared_ptr<const void> ctx) noexcept
      : impl_(std::move(ctx)), draw_(draw) {}
  /// The same over a context already held in a library handle.
  gen(T (*draw)(const void* ctx, Random_state& st), QCheck::detail::shared_handle ctx) noexcept
      : impl_(std::move(ctx)), draw_(draw) {}

  /// Draws one value.
  T operator()(Random_state& st) const { return draw_(impl_.get(), st); }
  explicit operator bool() const noexcept { return impl_.get() != nullptr; }

 private:
  // The callable is called through a plain function pointer, and its
  // block knows how to destroy it: a callable type adds one small function,
  // no class with virtual members.
  template <class F>
  static T call(const void* f, Random_state& st) {
    return (*static_cast<const F*>(f))(st);
  }
  QCheck::detail::shared_handle impl_;
  T (*draw_)(const void*, Random_state&) = nullptr;
};

/// Uniform over the native integers -2^62 .. 2^62-1. One draw.
gen<std::int64_t> int_();
/// Uniform over 0 .. n inclusive. One draw. Throws Invalid_argument("Gen.int_bound")
/// at once when n < 0.
gen<std::int64_t> int_bound(std::int64_t n);
/// Uniform over lo .. hi inclusive. One draw. Throws Invalid_argument("Gen.int_range")
/// at once when lo > hi.
gen<std::int64_t> int_range(std::int64_t lo, std::int64_t hi);
/// A size: with probability 1/2 uniform in 0..9, 1/4 in 0..99, 1/5 in 0..999,
/// 1/20 in 0..9999. Two draws: the band (uniform over 20), then the value.
gen<std::int64_t> nat();
/// A small size: with probability 3/4 uniform in 0..9, otherwise in 0..99.
/// Two draws: the band (uniform over 4), then the value.
gen<std::int64_t> small_nat();
/// A fair boolean. One draw.
gen<bool> bool_();
/// Any byte, uniform over 0..255. One draw.
gen<char> char_();
/// A printable character: '\n' or one of ' '..'~', uniform over these 96. One draw.
gen<char> printable();
/// A uniform double in [0, 1). One draw.
gen<double> unit_float();

/// Always `x`; draws nothing.
template <class T>
gen<T> pure(T x);
/// Same as `pure`.
template <class T>
gen<T> return_(T x);
/// Draws with `g`, then applies `f`.
template <class F, class T>
auto map(F f, gen<T> g) -> gen<std::invoke_result_t<const F&, T>>;
/// The applicative <*>: draws the argument with `gx` FIRST, then the function
/// with `gf`, and applies it. So pure f <*> a <*> b draws b, then a.
template <class F, class T>
auto ap(gen<F> gf, gen<T> gx) -> gen<std::invoke_result_t<const F&, T>>;
/// f applied to values of the generators, drawn in the order of
/// pure f <*> g1 <*> ... <*> gn: the LAST generator first, the first last.
/// (overloads for one to four generators)
template <class F, class A, class B>
auto lift(F f, gen<A> ga, gen<B> gb) -> gen<std::invoke_result_t<const F&, A, B>>;
/// C{a1, ..., an} with the arguments drawn as by `lift` (last generator first).
template <class C, class... Ts>
requires(sizeof...(Ts) >= 1 && sizeof...(Ts) <= 4) gen<C> construct(gen<Ts>... gs);
/// The monadic >>=: draws x with `g`, then draws with the generator f(x).
template <class T, class F>
auto bind(gen<T> g, F f) -> std::invoke_result_t<const F&, T>;
/// One of `gs`: the index first (uniform, one draw), then the chosen
/// generator on the same state. Throws Invalid_argument("Gen.oneof") at once
/// when `gs` is empty.
template <class T>
gen<T> oneof(std::vector<gen<T>> gs);
/// One of the values `xs`, uniform (one draw). Throws Invalid_argument("Gen.oneofl")
/// at once when `xs` is empty.
template <class T>
gen<T> oneofl(std::vector<T> xs);
/// One of the generators with probability proportional to its weight: one
/// draw below the total weight, then the chosen generator. (A total past
/// 2^64 - 1 takes two words per try, a try kept with probability above 1/2.)
/// Throws
/// Invalid_argument("Gen.frequency") at once for a negative weight or a
/// total of 0.
template <class T>
gen<T> frequency(std::vector<std::pair<std::int64_t, gen<T>>> weighted);
/// The pick of `frequency` over fixed weights: an index, by one draw below
/// the total weight, the weights taking turns in order. The engine draws its
/// weighted command alternatives with it too. The total is kept in 128 bits,
/// so that large weights neither wrap it nor make it 0; a total past
/// 2^64 - 1 (only weights near INT64_MAX reach it) is drawn by `wide`.
class weighted_pick {
 public:
  /// Throws `Exn::Invalid_argument("Gen.frequency")` for a negative weight
  /// or a total of 0.
  explicit weighted_pick(std::vector<std::int64_t> weights);
  std::size_t operator()(Random_state& st) const {
    if (total_ > UINT64_MAX) return wide(st);
    std::uint64_t r = st.below(static_cast<std::uint64_t>(total_));
    for (std::size_t i = 0; i < weights_.size(); ++i) {
      const auto w = static_cast<std::uint64_t>(weights_[i]);
      if (r < w) return i;
      r -= w;
    }
    return weights_.size() - 1;  // not reached
  }

 private:
  /// The pick for a total past 2^64 - 1: a uniform 128-bit draw below it.
  std::size_t wide(Random_state& st) const;

  std::vector<std::int64_t> weights_;
  __extension__ unsigned __int128 total_ = 0;
};

/// Draws a size n with `nat`, then draws with f(n).
template <class F>
auto sized(F f) -> std::invoke_result_t<const F&, std::int64_t>;
/// Draws a size n with `size`, then draws with f(n).
template <class F>
auto sized_size(gen<std::int64_t> size, F f) -> std::invoke_result_t<const F&, std::int64_t>;
/// A pair: draws a, then b.
template <class A, class B>
gen<std::pair<A, B>> pair(gen<A> a, gen<B> b);
/// A triple: draws a, then b, then c.
template <class A, class B, class C>
gen<std::tuple<A, B, C>> triple(gen<A> a, gen<B> b, gen<C> c);
/// A list: draws the length n with `size` (a negative n counts as 0), then n
/// elements from the first to the last.
template <class T>
gen<std::vector<T>> list_size(gen<std::int64_t> size, gen<T> elem);
/// `list_size` with the length drawn by `nat`.
template <class T>
gen<std::vector<T>> list(gen<T> elem);
/// Exactly n elements, from the first to the last (a negative n counts as 0).
template <class T>
gen<std::vector<T>> list_repeat(std::int64_t n, gen<T> elem);
/// An array (a vector): the same draws as `list_size`.
template <class T>
gen<std::vector<T>> array_size(gen<std::int64_t> size, gen<T> elem);
/// An array with the length drawn by `nat`.
template <class T>
gen<std::vector<T>> array(gen<T> elem);
/// None with probability 3/20, otherwise Some of `elem`: one draw (uniform
/// over 20), then `elem` only for Some.
template <class T>
gen<std::optional<T>> option(gen<T> elem);
/// A string: the length with `size`, then the characters from the first.
gen<std::string> string_size(gen<std::int64_t> size, gen<char> ch = char_());
/// A string with the length drawn by `nat`.
gen<std::string> string(gen<char> ch = char_());
/// n values drawn one after the other with `g`.
template <class T>
std::vector<T> generate(std::int64_t n, const gen<T>& g, Random_state& st);

// ---------------------------------------------------------------------------
// Definitions

template <class T>
gen<T> pure(T x) {
  return [x = std::move(x)](Random_state&) { return x; };
}

template <class T>
gen<T> return_(T x) {
  return pure(std::move(x));
}

template <class F, class T>
auto map(F f, gen<T> g) -> gen<std::invoke_result_t<const F&, T>> {
  return [f = std::move(f), g = std::move(g)](Random_state& st) { return f(g(st)); };
}

template <class F, class T>
auto ap(gen<F> gf, gen<T> gx) -> gen<std::invoke_result_t<const F&, T>> {
  return [gf = std::move(gf), gx = std::move(gx)](Random_state& st) {
    T x = gx(st);
    const F f = gf(st);
    return f(std::move(x));
  };
}

// Each draw of `lift` is a statement of its own, so the order is the one
// written here whatever the compiler's order of argument evaluation.
template <class F, class A>
auto lift(F f, gen<A> ga) -> gen<std::invoke_result_t<const F&, A>> {
  return map(std::move(f), std::move(ga));
}

template <class F, class A, class B>
auto lift(F f, gen<A> ga, gen<B> gb) -> gen<std::invoke_result_t<const F&, A, B>> {
  return [f = std::move(f), ga = std::move(ga), gb = std::move(gb)](Random_state& st) {
    B b = gb(st);
    A a = ga(st);
    return f(std::move(a), std::move(b));
  };
}

template <class F, class A, class B, class C>
auto lift(F f, gen<A> ga, gen<B> gb, gen<C> gc) -> gen<std::invoke_result_t<const F&, A, B, C>> {
  return [f = std::move(f), ga = std::move(ga), gb = std::move(gb),
          gc = std::move(gc)](Random_state& st) {
    C c = gc(st);
    B b = gb(st);
    A a = ga(st);
    return f(std::move(a), std::move(b), std::move(c));
  };
}

template <class F, class A, class B, class C, class D>
auto lift(F f, gen<A> ga, gen<B> gb, gen<C> gc, gen<D> gd)
    -> gen<std::invoke_result_t<const F&, A, B, C, D>> {
  return [f = std::move(f), ga = std::move(ga), gb = std::move(gb), gc = std::move(gc),
          gd = std::move(gd)](Random_state& st) {
    D d = gd(st);
    C c = gc(st);
    B b = gb(st);
    A a = ga(st);
    return f(std::move(a), std::move(b), std::move(c), std::move(d));
  };
}

template <class C, class... Ts>
requires(sizeof...(Ts) >= 1 && sizeof...(Ts) <= 4) gen<C> construct(gen<Ts>... gs) {
  return lift([](Ts... xs) { return C{std::move(xs)...}; }, std::move(gs)...);
}

template <class T, class F>
auto bind(gen<T> g, F f) -> std::invoke_result_t<const F&, T> {
  using result = std::invoke_result_t<const F&, T>;
  using U = typename result::value_type;
  return gen<U>([g = std::move(g), f = std::move(f)](Random_state& st) { return f(g(st))(st); });
}

template <class T>
gen<T> oneof(std::vector<gen<T>> gs) {
  if (gs.empty()) throw Exn::Invalid_argument("Gen.oneof");
  return [gs = std::move(gs)](Random_state& st) { return gs[st.below(gs.size())](st); };
}

template <class T>
gen<T> oneofl(std::vector<T> xs) {
  if (xs.empty()) throw Exn::Invalid_argument("Gen.oneofl");
  return [xs = std::move(xs)](Random_state& st) { return xs[st.below(xs.size())]; };
}

template <class T>
gen<T> frequency(std::vector<std::pair<std::int64_t, gen<T>>> weighted) {
  std::vector<std::int64_t> weights;
  std::vector<gen<T>> gens;
  weights.reserve(weighted.size());
  gens.reserve(weighted.size());
  for (auto& [w, g] : weighted) {
    weights.push_back(w);
    gens.push_back(std::move(g));
  }
  return [pick = weighted_pick(std::move(weights)), gens = std::move(gens)](Random_state& st) {
    return gens[pick(st)](st);
  };
}

template <class F>
auto sized_size(gen<std::int64_t> size, F f) -> std::invoke_result_t<const F&, std::int64_t> {
  using result = std::invoke_result_t<const F&, std::int64_t>;
  using U = typename result::value_type;
  return gen<U>(
      [size = std::move(size), f = std::move(f)](Random_state& st) { return f(size(st))(st); });
}

template <class F>
auto sized(F f) -> std::invoke_result_t<const F&, std::int64_t> {
  return sized_size(nat(), std::move(f));
}

template <class A, class B>
gen<std::pair<A, B>> pair(gen<A> a, gen<B> b) {
  return [a = std::move(a), b = std::move(b)](Random_state& st) {
    A x = a(st);
    B y = b(st);
    return std::pair<A, B>(std::move(x), std::move(y));
  };
}

template <class A, class B, class C>
gen<std::tuple<A, B, C>> triple(gen<A> a, gen<B> b, gen<C> c) {
  return [a = std::move(a), b = std::move(b), c = std::move(c)](Random_state& st) {
    A x = a(st);
    B y = b(st);
    C z = c(st);
    return std::tuple<A, B, C>(std::move(x), std::move(y), std::move(z));
  };
}

template <class T>
gen<std::vector<T>> list_repeat(std::int64_t n, gen<T> elem) {
  return [n, elem = std::move(elem)](Random_state& st) { return generate(n, elem, st); };
}

template <class T>
gen<std::vector<T>> list_size(gen<std::int64_t> size, gen<T> elem) {
  return [size = std::move(size), elem = std::move(elem)](Random_state& st) {
    return generate(size(st), elem, st);
  };
}

template <class T>
gen<std::vector<T>> list(gen<T> elem) {
  return list_size(nat(), std::move(elem));
}

template <class T>
gen<std::vector<T>> array_size(gen<std::int64_t> size, gen<T> elem) {
  return list_size(std::move(size), std::move(elem));
}

template <class T>
gen<std::vector<T>> array(gen<T> elem) {
  return list_size(nat(), std::move(elem));
}

template <class T>
gen<std::optional<T>> option(gen<T> elem) {
  return [elem = std::move(elem)](Random_state& st) -> std::optional<T> {
    if (st.below(20) < 3) return std::nullopt;
    return elem(st);
  };
}

template <class T>
std::vector<T> generate(std::int64_t n, const gen<T>& g, Random_state& st) {
  std::vector<T> out;
  if (n <= 0) return out;
  out.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) out.push_back(g(st));
  return out;
}

}  // namespace QCheck::Gen
