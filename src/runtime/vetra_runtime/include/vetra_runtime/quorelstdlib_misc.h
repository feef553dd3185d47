// Function update (mix_Bmgb, the notation f[x -> v]: B bracket, m minus,
// g greater-than, b closing bracket), `Order` and the platform constants of
// the specification standard library.
#pragma once

#include <string>
#include <utility>

#include "exn/exn.h"
#include "vetra_runtime/quorelstdlib_integers.h"

namespace Vetra_runtime::Quorelstdlib {

/// f[x -> v]: the function that gives v at arguments structurally equal to
/// x (without calling f) and f y at any other y.
template <class F, class X, class V>
auto mix_Bmgb(F f, X x, V v) {
  return [f = std::move(f), x = std::move(x), v = std::move(v)](const X& y) -> V {
    if (y == x) return v;
    return f(y);
  };
}
/// f[x -> v] applied to y.
template <class F, class X, class V>
V mix_Bmgb(F&& f, const X& x, const V& v, const X& y) {
  if (y == x) return v;
  return f(y);
}

namespace Order {
/// Always Failure "is_pre_order cannot be implemented as a test!": the
/// property quantifies over all values of a type.
template <class R>
bool is_pre_order(const R&) {
  throw Exn::Failure("is_pre_order cannot be implemented as a test!");
}
}  // namespace Order

/// Constants of the host platform.
namespace Platform {
inline constexpr bool big_endian = false;
/// 63, the bits of a native integer.
const integer& int_size();
/// 2^54 - 1.
const integer& max_array_length();
/// 2^57 - 9.
const integer& max_string_length();
/// 64.
const integer& word_size();
}  // namespace Platform

}  // namespace Vetra_runtime::Quorelstdlib
