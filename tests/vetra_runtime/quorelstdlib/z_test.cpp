// The unbounded integers: conversions at the edges of the native range,
// truncated division, shifts in both roundings, powers and their refusals.
#include <gtest/gtest.h>

#include <sstream>

#include "show.h"
#include "vetra_runtime/z.h"

namespace {

using Cases::z;
using Cases::zs;

// Fixed expressions are evaluated as table rows and compared with exact decimal text or with the
// exception they raise, message included. The inputs sit where behaviour changes: the ends of the
// native range, the limit on result size, zero divisors and negative counts. Constants too wide
// for a 64-bit literal are built from decimal text. The last test covers the exception's name and
// stream output, which the tables leave out.
TEST(Z, NativeConversionAtTheEdgesOfTheRange) {
  // The native range runs from -2^62 to 2^62 - 1, so each limit converts and its neighbour outside
  // raises. The longest inputs are 2^70 and its negation, which don't fit 64 bits either. A lone
  // sign, an empty text and a stray letter are all refused by the parser, while leading zeros are
  // accepted.
  std::vector<Cases::row> rows = {
      ROW(Z::to_int(zs("4611686018427387903")), "4611686018427387903"),
      ROW(Z::to_int(zs("4611686018427387904")), "raises Z.Overflow"),
      ROW(Z::to_int(zs("-4611686018427387904")), "-4611686018427387904"),
      ROW(Z::to_int(zs("-4611686018427387905")), "raises Z.Overflow"),
      // Fits 64 bits but not 63.
      ROW(Z::to_int(zs("9223372036854775807")), "raises Z.Overflow"),
      ROW(Z::to_int(zs("-9223372036854775808")), "raises Z.Overflow"),
      ROW(Z::to_int(zs("1180591620717411303424")), "raises Z.Overflow"),
      ROW(Z::to_int(zs("-1180591620717411303424")), "raises Z.Overflow"),
      ROW(Z::to_int(z(0)), "0"),
      ROW(Z::fits_int(zs("4611686018427387903")), "true"),
      ROW(Z::fits_int(zs("4611686018427387904")), "false"),
      ROW(Z::fits_int(zs("-4611686018427387905")), "false"),
      // of_int keeps any 64-bit value, even outside the native range.
      ROW(Z::of_int(INT64_MIN), "-9223372036854775808"),
      ROW(Z::of_int(INT64_MAX), "9223372036854775807"),
      ROW(Z::of_string("-000123"), "-123"),
      ROW(Z::of_string("12a"), "raises Invalid_argument(\"Z.of_string\")"),
      ROW(Z::of_string("-"), "raises Invalid_argument(\"Z.of_string\")"),
      ROW(Z::of_string(""), "raises Invalid_argument(\"Z.of_string\")"),
  };
  EXPECT_ROWS(rows);
}

TEST(Z, ArithmeticAndComparison) {
  // 2^31 + 1 bits (256 MiB): its square could need more than max_result_bits.
  const Z::t big = Z::shift_left(z(1), Z::max_result_bits / 2);
  // Quotients round toward zero and remainders take the dividend's sign: -7 / 2 is -3 with
  // remainder -1, and 7 / -2 is -3 with remainder 1. A zero factor must be accepted however large
  // the other one is. The operator row checks precedence: -5 + 6 is 1, 7 / 2 % 2 is 3 % 2 = 1, and
  // the difference is 0.
  std::vector<Cases::row> rows = {
      ROW(Z::succ(zs("4611686018427387903")), "4611686018427387904"),
      ROW(Z::pred(zs("-4611686018427387904")), "-4611686018427387905"),
      ROW(Z::neg(zs("-4611686018427387904")), "4611686018427387904"),
      ROW(Z::add(zs("9223372036854775807"), z(1)), "9223372036854775808"),
      ROW(Z::sub(z(3), z(10)), "-7"),
      ROW(Z::mul(zs("4294967296"), zs("4294967296")), "18446744073709551616"),
      ROW(Z::mul(big, big), "raises Invalid_argument(\"Z.mul: risk of overflow in mpz type\")"),
      ROW(Z::mul(big, z(0)), "0"),
      ROW(Z::div(z(-7), z(2)), "-3"),
      ROW(Z::rem(z(-7), z(2)), "-1"),
      ROW(Z::div(z(7), z(-2)), "-3"),
      ROW(Z::rem(z(7), z(-2)), "1"),
      ROW(Z::div(z(-7), z(-2)), "3"),
      ROW(Z::rem(z(-7), z(-2)), "-1"),
      ROW(Z::div(z(5), z(0)), "raises Division_by_zero"),
      ROW(Z::rem(z(5), z(0)), "raises Division_by_zero"),
      ROW(Z::abs(zs("-18446744073709551616")), "18446744073709551616"),
      ROW(Z::min(z(-3), z(2)), "-3"),
      ROW(Z::max(z(-3), z(2)), "2"),
      ROW(Z::sign(z(-3)), "-1"),
      ROW(Z::sign(z(0)), "0"),
      ROW(Z::compare(zs("18446744073709551616"), z(-1)), "1"),
      ROW(Z::compare(z(-1), zs("18446744073709551616")), "-1"),
      ROW(Z::compare(z(4), z(4)), "0"),
      ROW(Z::equal(zs("18446744073709551616"), zs("18446744073709551616")), "true"),
      ROW(Z::gt(z(2), z(2)), "false"),
      ROW(Z::geq(z(2), z(2)), "true"),
      ROW(Z::lt(z(-2), z(2)), "true"),
      ROW(Z::leq(z(3), z(2)), "false"),
      ROW(-z(5) + z(2) * z(3) - z(7) / z(2) % z(2), "0"),
  };
  EXPECT_ROWS(rows);
}

TEST(Z, BitwiseOperationsUseTwosComplement) {
  // Negative numbers act as if they had endless leading ones: -8 ends in 11000, so with 13 (01101)
  // only the bit worth 8 survives, and or-ing in 3 gives 11011, which is -5. The wide case meets
  // -2^64 with 2^65 - 1, which share just bit 64. `numbits` counts the magnitude, so -8 needs four
  // bits.
  std::vector<Cases::row> rows = {
      ROW(Z::logand(z(-1), z(5)), "5"),
      ROW(Z::logand(z(-8), z(13)), "8"),
      ROW(Z::logor(z(-8), z(3)), "-5"),
      ROW(Z::logxor(z(-1), z(6)), "-7"),
      ROW(Z::lognot(z(0)), "-1"),
      ROW(Z::lognot(zs("18446744073709551616")), "-18446744073709551617"),
      ROW(Z::logand(zs("-18446744073709551616"), zs("36893488147419103231")),
          "18446744073709551616"),
      ROW(z(12) & z(10), "8"),
      ROW(z(12) | z(10), "14"),
      ROW(z(12) ^ z(10), "6"),
      ROW(~z(7), "-8"),
      ROW(Z::numbits(z(0)), "0"),
      ROW(Z::numbits(z(-8)), "4"),
  };
  EXPECT_ROWS(rows);
}

TEST(Z, ShiftsRoundTheirOwnWayAndRefuseNegativeCounts) {
  // `shift_right` rounds down and `shift_right_trunc` toward zero, so -7 by 1 gives -4 and -3, and
  // a huge count takes -1 to -1 and 0. A huge right shift must return without trouble, but a left
  // shift of a nonzero value is refused when the result would be too large; zero may be shifted
  // left by any native count. The `>>` operator rounds down: -5 gives -3.
  std::vector<Cases::row> rows = {
      ROW(Z::shift_left(z(3), 70), "3541774862152233910272"),
      ROW(Z::shift_left(z(-3), 2), "-12"),
      ROW(Z::shift_left(z(0), Z::native_max), "0"),
      ROW(Z::shift_left(z(1), std::int64_t{1} << 40),
          "raises Invalid_argument(\"Z.shift_left: risk of overflow in mpz type\")"),
      ROW(Z::shift_left(z(1), -1),
          "raises Invalid_argument(\"Z.shift_left: count must be nonnegative\")"),
      ROW(Z::shift_right(z(-7), 1), "-4"),
      ROW(Z::shift_right(z(7), 1), "3"),
      ROW(Z::shift_right(z(-1), Z::native_max), "-1"),
      ROW(Z::shift_right(z(1), Z::native_max), "0"),
      ROW(Z::shift_right(z(1), -1),
          "raises Invalid_argument(\"Z.shift_right: count must be nonnegative\")"),
      ROW(Z::shift_right_trunc(z(-7), 1), "-3"),
      ROW(Z::shift_right_trunc(z(7), 1), "3"),
      ROW(Z::shift_right_trunc(z(-1), Z::native_max), "0"),
      ROW(Z::shift_right_trunc(z(1), -1),
          "raises Invalid_argument(\"Z.shift_right_trunc: count must be nonnegative\")"),
      ROW(z(5) << 3, "40"),
      ROW(z(-5) >> 1, "-3"),
  };
  EXPECT_ROWS(rows);
}

TEST(Z, PowersAndTheirRefusals) {
  // Bases 0, 1 and -1 must work with the largest exponents, since their powers stay tiny; for -1
  // the parity of the exponent picks the sign. A negative exponent is refused even for base 0. The
  // power of 3 shows that the limit rests on an estimate: 3 has two bits, so 2 * (2^31 + 1)
  // exceeds 2^32, although the true power needs only about 3.4 billion bits.
  std::vector<Cases::row> rows = {
      ROW(Z::pow(z(2), 100), "1267650600228229401496703205376"),
      ROW(Z::pow(z(-3), 3), "-27"),
      ROW(Z::pow(z(0), 0), "1"),
      ROW(Z::pow(z(0), Z::native_max), "0"),
      ROW(Z::pow(z(1), Z::native_max), "1"),
      ROW(Z::pow(z(-1), Z::native_max), "-1"),
      ROW(Z::pow(z(-1), Z::native_max - 1), "1"),
      ROW(Z::pow(z(2), -1), "raises Invalid_argument(\"Z.pow: exponent must be nonnegative\")"),
      ROW(Z::pow(z(0), -1), "raises Invalid_argument(\"Z.pow: exponent must be nonnegative\")"),
      ROW(Z::pow(z(2), std::int64_t{1} << 33),
          "raises Invalid_argument(\"Z.pow: risk of overflow in mpz type\")"),
      ROW(Z::pow(z(3), (std::int64_t{1} << 31) + 1),
          "raises Invalid_argument(\"Z.pow: risk of overflow in mpz type\")"),
      ROW(Z::pow(z(-2), Z::native_max),
          "raises Invalid_argument(\"Z.pow: risk of overflow in mpz type\")"),
  };
  EXPECT_ROWS(rows);
}

TEST(Z, OverflowIsKnownByItsQualifiedName) {
  // The name printed for a wrapped exception must carry its module prefix; the tables above rely
  // on the same text after "raises".
  EXPECT_EQ(Exn::to_string(Exn::value::of(Z::Overflow())), "Z.Overflow");
  std::ostringstream out;
  out << zs("-123456789012345678901234567890");
  EXPECT_EQ(out.str(), "-123456789012345678901234567890");
}

}  // namespace
