// The integer items of the standard library: the native-range constants,
// the conversions of counts (pow maps Z.Overflow to "Exponent too big",
// shifts let it through) and the forwards to the integer operations.
#include <gtest/gtest.h>

#include "show.h"
#include "vetra_runtime/quorelstdlib_integers.h"

namespace {

namespace Q = Vetra_runtime::Quorelstdlib;
using Cases::z;
using Cases::zs;

TEST(Integers, NativeRangeConstants) {
  // The limits are 2^62 - 1 and -2^62. Stepping over either of them by one must give the exact
  // neighbouring integer, not wrap around to the other end.
  std::vector<Cases::row> rows = {
      ROW(Q::max_int(), "4611686018427387903"),
      ROW(Q::min_int(), "-4611686018427387904"),
      ROW(Q::add(Q::max_int(), z(1)), "4611686018427387904"),
      ROW(Q::succ(Q::max_int()), "4611686018427387904"),
      ROW(Q::pred(Q::min_int()), "-4611686018427387905"),
      ROW(Q::integer_of_int(Z::native_min) == Q::min_int(), "true"),
      ROW(Q::integer_of_int(-42), "-42"),
  };
  EXPECT_ROWS(rows);
}

TEST(Integers, ArithmeticItems) {
  // Division truncates toward zero and the remainder takes the sign of the dividend: -7 / 2 is -3,
  // and -3 * 2 + -1 gives back -7. The bitwise rows treat negatives as two's complement with
  // endless leading ones, so -4 & 7 keeps only the bit worth 4, and the complement of 5 is -6. The
  // absolute value of min_int is one more than max_int and is still exact.
  std::vector<Cases::row> rows = {
      ROW(Q::neg(z(4)), "-4"),
      ROW(Q::sub(z(4), z(9)), "-5"),
      ROW(Q::mul(Q::max_int(), z(2)), "9223372036854775806"),
      ROW(Q::div(z(-7), z(2)), "-3"),
      ROW(Q::mod(z(-7), z(2)), "-1"),
      ROW(Q::div(z(7), z(0)), "raises Division_by_zero"),
      ROW(Q::mod(z(7), z(0)), "raises Division_by_zero"),
      ROW(Q::abs(Q::min_int()), "4611686018427387904"),
      ROW(Q::min(z(2), z(-2)), "-2"),
      ROW(Q::max(z(2), z(-2)), "2"),
      ROW(Q::gt(z(3), z(3)), "false"),
      ROW(Q::ge(z(3), z(3)), "true"),
      ROW(Q::lt(z(-3), z(3)), "true"),
      ROW(Q::le(z(4), z(3)), "false"),
      ROW(Q::logand(z(-4), z(7)), "4"),
      ROW(Q::logor(z(-4), z(1)), "-3"),
      ROW(Q::logxor(z(5), z(3)), "6"),
      ROW(Q::lognot(z(5)), "-6"),
  };
  EXPECT_ROWS(rows);
}

TEST(Integers, PowConvertsItsExponent) {
  // The two large exponents lie just outside the native range, one on each side, so even the
  // negative one is reported as too big. The exponent -1 fits the range and gets the message about
  // nonnegative exponents instead. With max_int as exponent the base matters: 2 is refused, but 1
  // gives 1.
  std::vector<Cases::row> rows = {
      ROW(Q::pow(z(3), z(4)), "81"),
      ROW(Q::pow(z(-2), z(63)), "-9223372036854775808"),
      ROW(Q::pow(z(2), zs("4611686018427387904")), "raises Invalid_argument(\"Exponent too big\")"),
      ROW(Q::pow(z(2), zs("-4611686018427387905")),
          "raises Invalid_argument(\"Exponent too big\")"),
      // Inside the native range the integer operation decides.
      ROW(Q::pow(z(2), z(-1)), "raises Invalid_argument(\"Z.pow: exponent must be nonnegative\")"),
      ROW(Q::pow(z(2), Q::max_int()),
          "raises Invalid_argument(\"Z.pow: risk of overflow in mpz type\")"),
      ROW(Q::pow(z(1), Q::max_int()), "1"),
  };
  EXPECT_ROWS(rows);
}

TEST(Integers, ShiftsLetOverflowThrough) {
  // shift_right rounds down and shift_right_trunc rounds toward zero, so -5 shifted by one is -3
  // with the first and -2 with the second. Rounding down is also why -1 stays -1 under the largest
  // native count. A count of -1 fits the native range, so it raises Invalid_argument rather than
  // Overflow.
  std::vector<Cases::row> rows = {
      ROW(Q::shift_left(z(5), z(2)), "20"),
      ROW(Q::shift_right(z(-5), z(1)), "-3"),
      ROW(Q::shift_right_trunc(z(-5), z(1)), "-2"),
      ROW(Q::shift_left(z(1), zs("4611686018427387904")), "raises Z.Overflow"),
      ROW(Q::shift_right(z(1), zs("4611686018427387904")), "raises Z.Overflow"),
      ROW(Q::shift_right_trunc(z(1), zs("-4611686018427387905")), "raises Z.Overflow"),
      ROW(Q::shift_left(z(1), z(-1)),
          "raises Invalid_argument(\"Z.shift_left: count must be nonnegative\")"),
      ROW(Q::shift_right(z(-1), Q::max_int()), "-1"),
  };
  EXPECT_ROWS(rows);
}

}  // namespace
