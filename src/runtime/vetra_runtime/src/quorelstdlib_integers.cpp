// The integer operations of the specification standard library: thin
// forwards to the unbounded integers, plus the native conversions of counts.
#include "vetra_runtime/quorelstdlib_integers.h"

namespace Vetra_runtime::Quorelstdlib {

integer succ(const integer& x) {
  return ::Z::succ(x);
}
integer pred(const integer& x) {
  return ::Z::pred(x);
}
integer neg(const integer& x) {
  return ::Z::neg(x);
}
integer add(const integer& x, const integer& y) {
  return ::Z::add(x, y);
}
integer sub(const integer& x, const integer& y) {
  return ::Z::sub(x, y);
}
integer mul(const integer& x, const integer& y) {
  return ::Z::mul(x, y);
}
integer div(const integer& x, const integer& y) {
  return ::Z::div(x, y);
}
integer mod(const integer& x, const integer& y) {
  return ::Z::rem(x, y);
}

integer pow(const integer& x, const integer& n) {
  std::int64_t e;
  try {
    e = ::Z::to_int(n);
  } catch (const ::Z::Overflow&) {
    throw Exn::Invalid_argument("Exponent too big");
  }
  return ::Z::pow(x, e);
}

integer abs(const integer& x) {
  return ::Z::abs(x);
}
integer min(const integer& x, const integer& y) {
  return ::Z::min(x, y);
}
integer max(const integer& x, const integer& y) {
  return ::Z::max(x, y);
}
bool gt(const integer& x, const integer& y) {
  return ::Z::gt(x, y);
}
bool ge(const integer& x, const integer& y) {
  return ::Z::geq(x, y);
}
bool lt(const integer& x, const integer& y) {
  return ::Z::lt(x, y);
}
bool le(const integer& x, const integer& y) {
  return ::Z::leq(x, y);
}
integer logand(const integer& x, const integer& y) {
  return ::Z::logand(x, y);
}
integer logor(const integer& x, const integer& y) {
  return ::Z::logor(x, y);
}
integer logxor(const integer& x, const integer& y) {
  return ::Z::logxor(x, y);
}
integer lognot(const integer& x) {
  return ::Z::lognot(x);
}

integer shift_left(const integer& x, const integer& n) {
  return ::Z::shift_left(x, ::Z::to_int(n));
}
integer shift_right(const integer& x, const integer& n) {
  return ::Z::shift_right(x, ::Z::to_int(n));
}
integer shift_right_trunc(const integer& x, const integer& n) {
  return ::Z::shift_right_trunc(x, ::Z::to_int(n));
}

integer integer_of_int(std::int64_t n) {
  return ::Z::of_int(n);
}

const integer& max_int() {
  static const integer value = ::Z::of_int(::Z::native_max);
  return value;
}
const integer& min_int() {
  static const integer value = ::Z::of_int(::Z::native_min);
  return value;
}

}  // namespace Vetra_runtime::Quorelstdlib
