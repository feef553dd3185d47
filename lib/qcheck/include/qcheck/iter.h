// Candidate streams: an iterator feeds its candidates one by one to a
// consumer and stops as soon as the consumer asks, so that a candidate is
// built only when the enumeration reaches it.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "plist/block_cache.h"
#include "qcheck/detail/shared_handle.h"
#include "values/function_ref.h"

namespace QCheck::Iter {

/// A non-owning reference to a consumer of candidates: called with each
/// candidate, it returns true to go on and false to stop. Valid only while
/// the referenced callable lives (the duration of one iteration).
template <class T>
using consumer = Values::function_ref<bool(const T&)>;

/// A stream of candidates of T: a shared, immutable callable that takes a
/// consumer, offers the candidates in order, and returns false as soon as
/// the consumer returned false (without offering more), true after the last
/// candidate. Copies are cheap. A default-constructed iterator is empty
/// (offers nothing).
template <class T>
class iter {
 public:
  using value_type = T;

  iter() = default;
  /// Wraps a callable `f(consumer<T>) -> bool` that follows the contract above.
  template <class F>
  requires(!std::same_as<std::remove_cvref_t<F>, iter> &&
           std::is_invocable_r_v<bool, const std::remove_cvref_t<F>&, consumer<T>>)
      iter(F&& f)  // NOLINT: implicit, so that a lambda is an iterator
      : impl_(std::allocate_shared<const std::remove_cvref_t<F>>(
            Plist::cached_allocator<std::remove_cvref_t<F>>(), std::forward<F>(f))),
        run_(&call<std::remove_cvref_t<F>>) {}
  /// The iterator `run(ctx.get(), k)` (`ctx` not null): for code that keeps
  /// its data behind a `const void*` and adds no callable type of its own.
  iter(bool (*run)(const void* ctx, consumer<T> k), std::shared_ptr<const void> ctx) noexcept
      : impl_(std::move(ctx)), run_(run) {}
  /// The same over a context already held in a library handle.
  iter(bool (*run)(const void* ctx, consumer<T> k), QCheck::detail::shared_handle ctx) noexcept
      : impl_(std::move(ctx)), run_(run) {}

  /// Offers the candidates to `k`; false when `k` stopped the enumeration.
  bool operator()(consumer<T> k) const { return impl_.get() == nullptr || run_(impl_.get(), k); }

 private:
  // As for generators: a plain function pointer, no virtual members.
  template <class F>
  static bool call(const void* f, consumer<T> k) {
    return (*static_cast<const F*>(f))(k);
  }
  QCheck::detail::shared_handle impl_;
  bool (*run_)(const void*, consumer<T>) = nullptr;
};

/// No candidates.
template <class T>
iter<T> empty() {
  return iter<T>();
}
/// The one candidate `x`.
template <class T>
iter<T> return_(T x);
/// The candidates of `it`, each transformed by `f` when it is reached.
template <class F, class T>
auto map(F f, iter<T> it) -> iter<std::invoke_result_t<const F&, const T&>>;
/// The candidates of `a`, then those of `b` (not started when the consumer
/// stopped during `a`).
template <class T>
iter<T> append(iter<T> a, iter<T> b);
/// The candidates of `it` that satisfy `pred`, tested when reached.
template <class P, class T>
iter<T> filter(P pred, iter<T> it);
/// The elements of `xs` in order.
template <class T>
iter<T> of_vector(std::vector<T> xs);
/// All candidates of `it`, in order, collected (for tests and small streams).
template <class T>
std::vector<T> to_vector(const iter<T>& it);
/// The first `n` candidates of `it` (the enumeration is stopped after them).
template <class T>
std::vector<T> take(std::size_t n, const iter<T>& it);

// ---------------------------------------------------------------------------
// Definitions

template <class T>
iter<T> return_(T x) {
  return [x = std::move(x)](consumer<T> k) { return k(x); };
}

template <class F, class T>
auto map(F f, iter<T> it) -> iter<std::invoke_result_t<const F&, const T&>> {
  using U = std::invoke_result_t<const F&, const T&>;
  return [f = std::move(f), it = std::move(it)](consumer<U> k) {
    return it([&](const T& x) { return k(f(x)); });
  };
}

template <class T>
iter<T> append(iter<T> a, iter<T> b) {
  return [a = std::move(a), b = std::move(b)](consumer<T> k) { return a(k) && b(k); };
}

template <class P, class T>
iter<T> filter(P pred, iter<T> it) {
  return [pred = std::move(pred), it = std::move(it)](consumer<T> k) {
    return it([&](const T& x) { return !pred(x) || k(x); });
  };
}

template <class T>
iter<T> of_vector(std::vector<T> xs) {
  return [xs = std::move(xs)](consumer<T> k) {
    for (const T& x : xs) {
      if (!k(x)) return false;
    }
    return true;
  };
}

template <class T>
std::vector<T> to_vector(const iter<T>& it) {
  std::vector<T> out;
  it([&](const T& x) {
    out.push_back(x);
    return true;
  });
  return out;
}

template <class T>
std::vector<T> take(std::size_t n, const iter<T>& it) {
  std::vector<T> out;
  if (n == 0) return out;
  it([&](const T& x) {
    out.push_back(x);
    return out.size() < n;
  });
  return out;
}

}  // namespace QCheck::Iter
