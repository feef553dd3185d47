// A two-case result: the success case holding a value, or the error case
// holding an error (an exception value for protected calls).
#pragma once

#include <utility>
#include <variant>

namespace Values {

template <class T, class E>
class result {
 public:
  /// The success case holding `v`.
  static result ok(T v) { return result(std::in_place_index<0>, std::move(v)); }
  /// The error case holding `e`.
  static result error(E e) { return result(std::in_place_index<1>, std::move(e)); }

  bool is_ok() const noexcept { return v_.index() == 0; }
  bool is_error() const noexcept { return v_.index() == 1; }
  /// The success value; the result must be the success case.
  const T& value() const { return std::get<0>(v_); }
  /// The error; the result must be the error case.
  const E& error() const { return std::get<1>(v_); }

  friend bool operator==(const result& a, const result& b) requires std::equality_comparable<T> &&
      std::equality_comparable<E> {
    return a.v_ == b.v_;
  }

 private:
  template <std::size_t I, class V>
  result(std::in_place_index_t<I> i, V&& v) : v_(i, std::forward<V>(v)) {}
  std::variant<T, E> v_;
};

}  // namespace Values
