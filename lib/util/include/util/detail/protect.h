// Internals of `protect` ("util/protect.h"). Not for users.
#pragma once

#include <type_traits>
#include <utility>

#include "exn/exn.h"
#include "values/result.h"
#include "values/unit.h"

namespace Util::detail {

/// The member `m` of `x` (an object, or a pointer to one, smart ones
/// included), called when it is a member function.
template <class M, class C, class X>
decltype(auto) call_member(M C::*m, X&& x) {
  decltype(auto) object = [&]() -> decltype(auto) {
    if constexpr (std::is_base_of_v<C, std::remove_cvref_t<X>>) {
      return std::forward<X>(x);
    } else {
      return *std::forward<X>(x);
    }
  }();
  if constexpr (std::is_member_function_pointer_v<M C::*>) {
    return (std::forward<decltype(object)>(object).*m)();
  } else {
    return (std::forward<decltype(object)>(object).*m);
  }
}

/// `f(x...)`, with a pointer to member applied to its one argument (an
/// object, or a pointer to one) as std::invoke applies it. Written here
/// because std::invoke comes with <functional>, which every file that checks
/// a call would then parse.
template <class F, class... X>
decltype(auto) call(F&& f, X&&... x) {
  if constexpr (std::is_member_pointer_v<std::remove_cvref_t<F>>) {
    static_assert(sizeof...(X) == 1, "a pointer to member is applied to one object");
    return call_member(f, std::forward<X>(x)...);
  } else {
    return std::forward<F>(f)(std::forward<X>(x)...);
  }
}

/// `f(x...)` as the success case holding a `V`, or the exception it raised.
template <class V, class F, class... X>
Values::result<V, Exn::value> protect_call(F&& f, X&&... x) noexcept {
  using R = Values::result<V, Exn::value>;
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<F, X...>>) {
      call(std::forward<F>(f), std::forward<X>(x)...);
      return R::ok(Values::unit{});
    } else {
      return R::ok(call(std::forward<F>(f), std::forward<X>(x)...));
    }
  } catch (...) {
    return R::error(Exn::value::current());
  }
}

}  // namespace Util::detail
