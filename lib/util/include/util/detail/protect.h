// Internals of `protect` ("util/protect.h"). Not for users.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "exn/exn.h"
#include "values/result.h"
#include "values/unit.h"

namespace Util::detail {
/// `f(x...)` as the success case holding a `V`, or the exception it raised.
template <class V, class F, class... X>
Values::result<V, Exn::value> protect_call(F&& f, X&&... x) noexcept {
  using R = Values::result<V, Exn::value>;
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<F, X...>>) {
      std::invoke(std::forward<F>(f), std::forward<X>(x)...);
      return R::ok(Values::unit{});
    } else {
      return R::ok(std::invoke(std::forward<F>(f), std::forward<X>(x)...));
    }
  } catch (...) {
    return R::error(Exn::value::current());
  }
}
}  // namespace Util::detail
