// A non-owning reference to a callable, valid while the callable lives: for
// a parameter that only calls what it is given during the call, so that a
// lambda passed to it builds no std::function and allocates nothing.
#pragma once

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

namespace Values {

template <class Sig>
class function_ref;

template <class R, class... A>
class function_ref<R(A...)> {
 public:
  template <class F>
  requires(!std::same_as<std::remove_cvref_t<F>, function_ref> &&
           std::is_invocable_r_v<R, std::remove_reference_t<F>&, A...>) function_ref(F&& f)
  noexcept  // NOLINT: implicit, so that a lambda converts
      : obj_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        call_([](void* obj, A... a) -> R {
          return (*static_cast<std::remove_reference_t<F>*>(obj))(std::forward<A>(a)...);
        }) {}

  R operator()(A... a) const { return call_(obj_, std::forward<A>(a)...); }

 private:
  void* obj_;
  R (*call_)(void*, A...);
};

}  // namespace Values
