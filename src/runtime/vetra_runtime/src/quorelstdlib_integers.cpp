// The integer operations of the specification standard library that are not
// the unbounded integers' own: renamed ones, exponent and shift arguments
// read as native integers, and the native conversions of counts.
#include "vetra_runtime/quorelstdlib_integers.h"

namespace Vetra_runtime::Quorelstdlib {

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

bool ge(const integer& x, const integer& y) {
  return ::Z::geq(x, y);
}
bool le(const integer& x, const integer& y) {
  return ::Z::leq(x, y);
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
