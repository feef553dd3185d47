// Running a function so that whatever it raises becomes a value.
#pragma once

#include <type_traits>
#include <utility>

#include "exn/exn.h"
#include "util/detail/protect.h"
#include "values/result.h"
#include "values/unit.h"

namespace Util {

/// What `f(x)` gives, with `Values::unit` for a function that returns nothing.
template <class F, class... X>
using protected_value =
    std::conditional_t<std::is_void_v<std::invoke_result_t<F, X...>>, Values::unit,
                       std::decay_t<std::invoke_result_t<F, X...>>>;

/// Applies `f` to `x`: the success case holding what it returned, or the error
/// case holding whatever it raised, of any kind (an exception that is not one
/// of ours included). Never raises; prints nothing.
template <class F, class X>
Values::result<protected_value<F, X>, Exn::value> protect(F&& f, X&& x) noexcept;

/// `protect` of a function that takes nothing.
template <class F>
Values::result<protected_value<F>, Exn::value> protect(F&& f) noexcept;

// ---------------------------------------------------------------------------
// Definitions

template <class F, class X>
Values::result<protected_value<F, X>, Exn::value> protect(F&& f, X&& x) noexcept {
  return detail::protect_call<protected_value<F, X>>(std::forward<F>(f), std::forward<X>(x));
}

template <class F>
Values::result<protected_value<F>, Exn::value> protect(F&& f) noexcept {
  return detail::protect_call<protected_value<F>>(std::forward<F>(f));
}

}  // namespace Util
