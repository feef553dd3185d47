// The integer operations of the specification standard library: arithmetic,
// comparisons, bitwise operations and shifts on unbounded integers
// (`::Z::t`), and the bounds of the native range. Operators carry C++ names
// (neg, add, sub, mul, div, mod, gt, ge, lt, le).
#pragma once

#include <cstdint>

#include "vetra_runtime/z.h"

namespace Vetra_runtime::Quorelstdlib {

using integer = ::Z::t;

// The operations whose meaning and name are those of the unbounded integers
// are theirs; the others are defined here.

/// x + 1.
using ::Z::succ;
/// x - 1.
using ::Z::pred;
/// -x.
using ::Z::neg;
/// x + y.
using ::Z::add;
/// x - y.
using ::Z::sub;
/// x * y.
using ::Z::mul;
/// Quotient truncated towards zero; Exn::Division_by_zero when y is zero.
using ::Z::div;
/// Remainder with the sign of x, so that x = div(x, y) * y + mod(x, y);
/// Exn::Division_by_zero when y is zero.
integer mod(const integer& x, const integer& y);
/// x to the power n: Invalid_argument "Exponent too big" when n lies outside
/// the native range; a negative n or a result too large fails as ::Z::pow.
integer pow(const integer& x, const integer& n);
/// |x|.
using ::Z::abs;
using ::Z::max;
using ::Z::min;
/// x > y.
using ::Z::gt;
/// x >= y.
bool ge(const integer& x, const integer& y);
/// x < y.
using ::Z::lt;
/// x <= y.
bool le(const integer& x, const integer& y);
/// Bitwise operations with two's-complement semantics.
using ::Z::logand;
using ::Z::logor;
using ::Z::logxor;
/// -x - 1.
using ::Z::lognot;
/// Shifts by n bits: ::Z::Overflow when n lies outside the native range,
/// Invalid_argument when it is negative. shift_right rounds towards minus
/// infinity, shift_right_trunc towards zero.
integer shift_left(const integer& x, const integer& n);
integer shift_right(const integer& x, const integer& n);
integer shift_right_trunc(const integer& x, const integer& n);
/// The integer of a native integer (same value).
integer integer_of_int(std::int64_t n);
/// The largest native integer, 2^62 - 1, as an integer.
const integer& max_int();
/// The smallest native integer, -2^62, as an integer.
const integer& min_int();

}  // namespace Vetra_runtime::Quorelstdlib
