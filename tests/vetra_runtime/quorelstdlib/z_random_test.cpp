// Integer operations on random operands, checked against independent
// oracles: 128-bit native arithmetic where the operands fit 64 bits, GMP's
// C interface and algebraic identities for any size. Operands cluster at the
// edges of the native range, where conversions and fast paths are decided.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "show.h"
#include "vetra_runtime/z.h"

namespace {

using int128 = __int128;

// A fixed-seed SplitMix64 stream: every run checks the same operands.
struct splitmix {
  // The whole state of the stream: equal seeds give equal sequences, and each draw moves it on, so
  // adding or removing a draw changes all later operands.
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t x = (state += 0x9e3779b97f4a7c15ULL);
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
  }
  // Gives a value from 0 to n - 1. `n` must be positive: zero would divide by zero, and a negative
  // one would turn into a huge unsigned divisor.
  std::int64_t below(std::int64_t n) { return static_cast<std::int64_t>(next() % n); }
};

// Writes a 128-bit integer in decimal, which `std::to_string` has no overload for. Zero returns
// early because the loop would produce no digits.
std::string text(int128 v) {
  if (v == 0) return "0";
  bool negative = v < 0;
  std::string digits;
  // Work on negative values so that the most negative one does not overflow.
  if (!negative) v = -v;
  // The remainder of a negative value is zero or negative, so subtracting it from '0' gives the
  // digit. For -120 the steps yield 0, 2 and 1, each put in front, and the sign is added at the
  // end.
  while (v != 0) {
    digits.insert(digits.begin(), static_cast<char>('0' - static_cast<int>(v % 10)));
    v /= 10;
  }
  return negative ? "-" + digits : digits;
}

// Goes through decimal text because `Z::of_int` takes 64 bits only.
Z::t of128(int128 v) {
  return Z::of_string(text(v));
}

// The first value above the native range; `two63` is the first above the signed 64-bit range.
const int128 two62 = int128{1} << 62;
const int128 two63 = int128{1} << 63;

// Picks one of five kinds of operand: small, near an edge, native, any 64-bit value, or one to
// four 64-bit limbs with a random sign.
Z::t operand(splitmix& g) {
  switch (g.below(5)) {
    case 0:
      return Z::of_int(g.below(2001) - 1000);
    case 1: {
      static const std::array<int128, 7> edges = {0,      two62,     -two62,    two63,
                                                  -two63, 2 * two63, -2 * two63};
      // Moves an edge by -3 to 3, so that values on both sides of it occur, such as 2^62 - 1 and
      // 2^62.
      return of128(edges[g.below(edges.size())] + g.below(7) - 3);
    }
    case 2:
      // Halving a signed 64-bit value leaves -2^62 to 2^62 - 1, which is exactly the native range.
      return Z::of_int(static_cast<std::int64_t>(g.next()) >> 1);
    case 3:
      return Z::of_int(static_cast<std::int64_t>(g.next()));
    default: {
      mpz_class v = 0;
      for (std::int64_t limbs = 1 + g.below(4); limbs > 0; --limbs) {
        v <<= 64;
        v += mpz_class(std::to_string(g.next()));
      }
      // Negating an `mpz_class` yields an expression object of another type, so both branches are
      // made `mpz_class` to give the conditional one type.
      return Z::t(g.below(2) == 0 ? mpz_class(v) : mpz_class(-v));
    }
  }
}

bool fits64(const Z::t& x) {
  return mpz_fits_slong_p(x.mpz().get_mpz_t()) != 0;
}
// Call only after `fits64` has returned true; for larger values `mpz_get_si` doesn't give the
// value itself.
int128 as128(const Z::t& x) {
  return mpz_get_si(x.mpz().get_mpz_t());
}

constexpr int rounds = 4000;

TEST(ZRandom, AgreesWith128BitArithmeticOnOperandsThatFit64Bits) {
  splitmix g{20240601};
  int checked = 0;
  for (int round = 0; round < rounds; ++round) {
    Z::t x = operand(g), y = operand(g);
    // Larger operands are left to the other test, since native arithmetic can't serve as their
    // oracle.
    if (!fits64(x) || !fits64(y)) continue;
    ++checked;
    // Widening first keeps the oracle exact: a product of two 64-bit values is at most 2^126, and
    // even -2^63 / -1 fits.
    const int128 a = as128(x), b = as128(y);
    SCOPED_TRACE(Z::to_string(x) + " and " + Z::to_string(y));
    EXPECT_EQ(Z::to_string(Z::add(x, y)), text(a + b));
    EXPECT_EQ(Z::to_string(Z::sub(x, y)), text(a - b));
    EXPECT_EQ(Z::to_string(Z::mul(x, y)), text(a * b));
    if (b != 0) {
      EXPECT_EQ(Z::to_string(Z::div(x, y)), text(a / b));
      EXPECT_EQ(Z::to_string(Z::rem(x, y)), text(a % b));
    }
    EXPECT_EQ(Z::compare(x, y), (a > b) - (a < b));
    EXPECT_EQ(Z::to_string(Z::abs(x)), text(a < 0 ? -a : a));
    // Two's complement: the 64-bit operations give the same bits.
    const std::int64_t p = static_cast<std::int64_t>(a), q = static_cast<std::int64_t>(b);
    EXPECT_EQ(Z::to_string(Z::logand(x, y)), std::to_string(p & q));
    EXPECT_EQ(Z::to_string(Z::logor(x, y)), std::to_string(p | q));
    EXPECT_EQ(Z::to_string(Z::logxor(x, y)), std::to_string(p ^ q));
    EXPECT_EQ(Z::to_string(Z::lognot(x)), std::to_string(~p));
    const std::int64_t n = g.below(70);
    // A native shift by 64 or more is undefined. Capping it at 63 leaves just the sign, 0 or -1,
    // which is also the right answer for longer shifts.
    EXPECT_EQ(Z::to_string(Z::shift_right(x, n)),
              std::to_string(p >> std::min<std::int64_t>(n, 63)));
    // From 64 on the divisor exceeds any 64-bit magnitude, so the truncated quotient is 0.
    EXPECT_EQ(Z::to_string(Z::shift_right_trunc(x, n)), text(n >= 64 ? 0 : a / (int128{1} << n)));
    if (n <= 63) {
      EXPECT_EQ(Z::to_string(Z::shift_left(x, n)), text(a * (int128{1} << n)));
    }
    // The native range is 63 bits, not 64.
    const bool native = a >= -two62 && a < two62;
    EXPECT_EQ(Z::fits_int(x), native);
    if (native) {
      EXPECT_EQ(Z::to_int(x), p);
    } else {
      EXPECT_THROW(Z::to_int(x), Z::Overflow);
    }
  }
  // Guards against a loop that skips nearly everything: more than 1000 of the 4000 rounds must
  // have been compared. Three of the five operand kinds always fit, so about 0.6 * 0.6 * 4000 =
  // 1440 or more are expected.
  EXPECT_GT(checked, rounds / 4);
}

TEST(ZRandom, AgreesWithGmpAndTheDivisionAndBitIdentitiesAtAnySize) {
  splitmix g{77};
  for (int round = 0; round < rounds; ++round) {
    Z::t x = operand(g), y = operand(g);
    SCOPED_TRACE(Z::to_string(x) + " and " + Z::to_string(y));
    mpz_srcptr a = x.mpz().get_mpz_t();
    mpz_srcptr b = y.mpz().get_mpz_t();
    mpz_class r;
    mpz_add(r.get_mpz_t(), a, b);
    EXPECT_EQ(Z::add(x, y).mpz(), r);
    mpz_sub(r.get_mpz_t(), a, b);
    EXPECT_EQ(Z::sub(x, y).mpz(), r);
    mpz_mul(r.get_mpz_t(), a, b);
    EXPECT_EQ(Z::mul(x, y).mpz(), r);
    mpz_and(r.get_mpz_t(), a, b);
    EXPECT_EQ(Z::logand(x, y).mpz(), r);
    mpz_ior(r.get_mpz_t(), a, b);
    EXPECT_EQ(Z::logor(x, y).mpz(), r);
    mpz_xor(r.get_mpz_t(), a, b);
    EXPECT_EQ(Z::logxor(x, y).mpz(), r);
    // `mpz_cmp` promises only the sign of its result, so it is reduced to -1, 0 or 1 before
    // comparing.
    EXPECT_EQ(Z::compare(x, y), (mpz_cmp(a, b) > 0) - (mpz_cmp(a, b) < 0));
    EXPECT_EQ(x == y, mpz_cmp(a, b) == 0);
    EXPECT_EQ(x < y, mpz_cmp(a, b) < 0);

    // Truncated division: x = q * y + r, |r| < |y|, r zero or of x's sign.
    if (Z::sign(y) != 0) {
      Z::t q = Z::div(x, y), m = Z::rem(x, y);
      EXPECT_EQ(Z::add(Z::mul(q, y), m), x);
      EXPECT_LT(Z::abs(m), Z::abs(y));
      EXPECT_TRUE(Z::sign(m) == 0 || Z::sign(m) == Z::sign(x));
    } else {
      EXPECT_THROW(Z::div(x, y), Exn::Division_by_zero);
    }
    // Shared bits count twice and the others once: for 12 and 10 the parts are 8 and 14, which add
    // up to 22. The next identity is the two's complement rule, as in ~5 = -5 - 1 = -6.
    EXPECT_EQ(Z::add(Z::logand(x, y), Z::logor(x, y)), Z::add(x, y));
    EXPECT_EQ(Z::lognot(x), Z::pred(Z::neg(x)));

    // Shifts against multiplication and the two roundings of division.
    const std::int64_t n = g.below(300);
    const Z::t scale = Z::pow(Z::of_int(2), n);
    EXPECT_EQ(Z::shift_left(x, n), Z::mul(x, scale));
    Z::t down = Z::shift_right(x, n);
    // These two bounds pin the quotient to the floor: for -7 shifted by 1, `down` is -4, and -8 <=
    // -7 < -6 holds. The truncating shift gives -3 instead, like the division.
    EXPECT_LE(Z::mul(down, scale), x);
    EXPECT_GT(Z::mul(Z::succ(down), scale), x);
    EXPECT_EQ(Z::shift_right_trunc(x, n), Z::div(x, scale));

    // Small exponents keep the results short: a 256-bit operand to the 11th power has at most 2816
    // bits. Exponent 0 is drawn too.
    const std::int64_t e = g.below(12);
    mpz_pow_ui(r.get_mpz_t(), a, static_cast<unsigned long>(e));
    EXPECT_EQ(Z::pow(x, e).mpz(), r);
    EXPECT_EQ(Z::of_string(Z::to_string(x)), x);
  }
}

}  // namespace
