// Fuzzes the unbounded integers (`Z`) and the integer items of the
// specification standard library against GMP used directly.
//
// The input encodes two operands and a small count: each operand is a small
// number, a value near +-2^62 (the edges of the native range), near +-2^63
// or +-2^64, any 64-bit value, a power of two +-1, or up to 40 bytes of
// magnitude. Every operation is compared with GMP and with the identities it
// must satisfy; the failures (division by zero, Z.Overflow, the refusals of
// negative counts and of results too large) must be the documented ones.
#include <gmpxx.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "exn/exn.h"
#include "vetra_runtime/quorelstdlib_integers.h"
#include "vetra_runtime/z.h"

namespace {

namespace Q = Vetra_runtime::Quorelstdlib;

// Prints both operands in decimal, so that a failure can be replayed by hand, then aborts, which
// the fuzzer records as a crash.
[[noreturn]] void fail(const std::string& what, const mpz_class& x, const mpz_class& y) {
  std::fprintf(stderr, "z_fuzz: %s\n  x = %s\n  y = %s\n", what.c_str(), x.get_str().c_str(),
               y.get_str().c_str());
  std::abort();
}

// A cursor over the input, which it does not own. It is passed by reference so that each read
// continues where the last one stopped.
struct reader {
  const std::uint8_t* p;
  std::size_t n;
  unsigned byte() {
    // An exhausted input reads as zeros, so short inputs still decode; an empty one gives x = y =
    // c = 0.
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  // The byte as a signed value, -128 to 127: 0xff gives -1.
  std::int64_t small() { return static_cast<std::int8_t>(byte()); }
};

mpz_class power_of_two(unsigned long k) {
  mpz_class r;
  mpz_ui_pow_ui(r.get_mpz_t(), 2, k);
  return r;
}

// Decodes one operand. The first byte picks both the form (its value modulo 6) and, by its top
// bit, a final negation: 0x81 is 129, so form 3, negated.
mpz_class operand(reader& in) {
  const unsigned kind = in.byte();
  const bool negative = (kind & 0x80) != 0;
  mpz_class v;
  switch (kind % 6) {
    case 0:
      v = static_cast<long>(in.small());
      break;
    case 1:  // around 2^62: the native range ends at 2^62 - 1 and -2^62
      // The remainder keeps the sign of `small()`, so the offset runs from -3 to 3 and falls on
      // both sides of the edge.
      v = power_of_two(62) + static_cast<long>(in.small() % 4);
      break;
    case 2:
      v = power_of_two(63 + in.byte() % 2) + static_cast<long>(in.small() % 4);
      break;
    case 3: {
      std::uint64_t u = 0;
      // Most significant byte first; the pattern is then taken as signed, so eight 0xff bytes give
      // -1.
      for (int i = 0; i < 8; ++i) u = u << 8 | in.byte();
      mpz_set_si(v.get_mpz_t(), static_cast<long>(u));
      break;
    }
    case 4:
      v = power_of_two(in.byte() % 200) + static_cast<long>(in.small() % 2);
      break;
    case 5: {
      unsigned char bytes[40];
      // Modulo 41, so that a length of 40 fills `bytes` exactly and 0 gives the value zero.
      const unsigned len = in.byte() % 41;
      for (unsigned i = 0; i < len; ++i) bytes[i] = static_cast<unsigned char>(in.byte());
      // Big-endian magnitude: the bytes 1, 0 give 256. The sign comes from `negative` alone.
      mpz_import(v.get_mpz_t(), len, 1, 1, 0, 0, bytes);
      break;
    }
  }
  // Negation in gmpxx yields an expression object, so it is converted to give both branches one
  // type.
  return negative ? mpz_class(-v) : v;
}

Z::t z(const mpz_class& v) {
  return Z::t(v);
}

// Runs `f` and requires an exception of type `E`; any other exception, or a normal return, is a
// failure.
template <class E, class F>
void expect_throw(F f, const std::string& what, const mpz_class& x, const mpz_class& y,
                  const char* message = nullptr) {
  try {
    f();
  } catch (const E& e) {
    if (message != nullptr) {
      // The message is compared for `Invalid_argument` only; for another `E` a given `message` is
      // ignored.
      if constexpr (std::is_same_v<E, Exn::Invalid_argument>) {
        if (e.message() != message) fail(what + ": wrong message " + e.message(), x, y);
      }
    }
    return;
  } catch (...) {
    fail(what + ": wrong exception " + Exn::to_string(Exn::value::current()), x, y);
  }
  fail(what + ": no exception", x, y);
}

// The native range is half-open: -2^62 is inside, 2^62 is not.
bool native(const mpz_class& v) {
  return v >= -power_of_two(62) && v < power_of_two(62);
}

void arithmetic(const mpz_class& x, const mpz_class& y) {
  const Z::t a = z(x), b = z(y);
  auto same = [&](const Z::t& got, const mpz_class& want, const char* what) {
    if (got.mpz() != want) fail(std::string(what) + " gave " + got.mpz().get_str(), x, y);
  };
  same(Q::add(a, b), x + y, "add");
  same(Q::sub(a, b), x - y, "sub");
  same(Q::mul(a, b), x * y, "mul");
  same(Q::neg(a), -x, "neg");
  same(Q::succ(a), x + 1, "succ");
  same(Q::pred(a), x - 1, "pred");
  same(Q::abs(a), abs(x), "abs");
  same(Q::min(a, b), x < y ? x : y, "min");
  same(Q::max(a, b), x < y ? y : x, "max");
  // Only the sign of `compare` is checked, not its magnitude.
  if ((Z::compare(a, b) > 0) != (x > y) || (Z::compare(a, b) < 0) != (x < y) ||
      Q::gt(a, b) != (x > y) || Q::ge(a, b) != (x >= y) || Q::lt(a, b) != (x < y) ||
      Q::le(a, b) != (x <= y) || Z::equal(a, b) != (x == y) || Z::sign(a) != sgn(x))
    fail("comparison", x, y);

  if (y == 0) {
    expect_throw<Exn::Division_by_zero>([&] { Q::div(a, b); }, "div by zero", x, y);
    expect_throw<Exn::Division_by_zero>([&] { Q::mod(a, b); }, "mod by zero", x, y);
  } else {
    const Z::t q = Q::div(a, b), r = Q::mod(a, b);
    mpz_class wq, wr;
    // Division truncates towards zero: -7 by 2 gives quotient -3 and remainder -1, where flooring
    // would give -4 and 1.
    mpz_tdiv_qr(wq.get_mpz_t(), wr.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
    same(q, wq, "div");
    same(r, wr, "mod");
    // x = q*y + r, |r| < |y|, r has the sign of x (or is zero).
    if (q.mpz() * y + r.mpz() != x || abs(r.mpz()) >= abs(y) || sgn(r.mpz()) * sgn(x) < 0)
      fail("division identity", x, y);
  }

  mpz_class wand, wor, wxor, wnot;
  // GMP treats negatives as two's complement of unlimited width: for -1 and 5, and is 5, or is -1
  // and xor is -6.
  mpz_and(wand.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
  mpz_ior(wor.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
  mpz_xor(wxor.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
  mpz_com(wnot.get_mpz_t(), x.get_mpz_t());
  same(Q::logand(a, b), wand, "logand");
  same(Q::logor(a, b), wor, "logor");
  same(Q::logxor(a, b), wxor, "logxor");
  same(Q::lognot(a), wnot, "lognot");
  if (wand + wor != x + y || wxor != wor - wand || wnot != -x - 1) fail("bit identities", x, y);
}

// Checks `x` alone; `y` is there only for the failure report.
void conversions(const mpz_class& x, const mpz_class& y) {
  const Z::t a = z(x);
  if (Z::fits_int(a) != native(x)) fail("fits_int", x, y);
  if (native(x)) {
    // `mpz_get_si` is exact here because `native(x)` holds.
    if (Z::to_int(a) != mpz_get_si(x.get_mpz_t())) fail("to_int", x, y);
    if (Q::integer_of_int(Z::to_int(a)) != a) fail("integer_of_int", x, y);
  } else {
    expect_throw<Z::Overflow>([&] { Z::to_int(a); }, "to_int outside the native range", x, y);
  }
  const std::string text = Z::to_string(a);
  if (text != x.get_str(10)) fail("to_string", x, y);
  if (Z::of_string(text) != a) fail("of_string of to_string", x, y);
  // Zero is set apart because `mpz_sizeinbase` returns 1 for it. The sign does not count: -8 has 4
  // bits.
  if (Z::numbits(a) != (x == 0 ? 0 : static_cast<std::int64_t>(mpz_sizeinbase(x.get_mpz_t(), 2))))
    fail("numbits", x, y);
}

// Shifts and powers by the count `c`; results are computed only when small.
void counted(const mpz_class& x, const mpz_class& c, const mpz_class& y) {
  const Z::t a = z(x), n = z(c);
  // Results above this many bits are not computed, which keeps each input fast; refusals are still
  // checked for larger counts.
  constexpr long small_bits = 1 << 16;
  const std::int64_t bits = Z::numbits(a);
  const char* shifts[] = {"Z.shift_left: count must be nonnegative",
                          "Z.shift_right: count must be nonnegative",
                          "Z.shift_right_trunc: count must be nonnegative"};
  // This comes before the conversion to `long`, which would drop high bits of a huge count. The
  // shifts report it as `Overflow`, but `pow` as `Invalid_argument`.
  if (!native(c)) {
    expect_throw<Z::Overflow>([&] { Q::shift_left(a, n); }, "shift_left count", x, y);
    expect_throw<Z::Overflow>([&] { Q::shift_right(a, n); }, "shift_right count", x, y);
    expect_throw<Z::Overflow>([&] { Q::shift_right_trunc(a, n); }, "shift_right_trunc count", x, y);
    expect_throw<Exn::Invalid_argument>([&] { Q::pow(a, n); }, "pow exponent", x, y,
                                        "Exponent too big");
    return;
  }
  const long k = mpz_get_si(c.get_mpz_t());
  // A negative count is refused whatever `a` is, zero included.
  if (k < 0) {
    expect_throw<Exn::Invalid_argument>([&] { Q::shift_left(a, n); }, "shift_left", x, y,
                                        shifts[0]);
    expect_throw<Exn::Invalid_argument>([&] { Q::shift_right(a, n); }, "shift_right", x, y,
                                        shifts[1]);
    expect_throw<Exn::Invalid_argument>([&] { Q::shift_right_trunc(a, n); }, "shift_right_trunc", x,
                                        y, shifts[2]);
    expect_throw<Exn::Invalid_argument>([&] { Q::pow(a, n); }, "pow", x, y,
                                        "Z.pow: exponent must be nonnegative");
    return;
  }
  // Right shifts are divisions by 2^k, however large k is.
  if (k >= bits + 2) {
    // Here |x| < 2^k, so flooring leaves -1 or 0 and truncating leaves 0. Building 2^k is avoided,
    // since k may be close to 2^62.
    if (Q::shift_right(a, n).mpz() != (x < 0 ? -1 : 0)) fail("shift_right far", x, y);
    if (Q::shift_right_trunc(a, n).mpz() != 0) fail("shift_right_trunc far", x, y);
  } else {
    const mpz_class d = power_of_two(static_cast<unsigned long>(k));
    mpz_class f, t;
    // The two shifts differ on negative values: -5 by 1 gives -3 when floored and -2 when
    // truncated.
    mpz_fdiv_q(f.get_mpz_t(), x.get_mpz_t(), d.get_mpz_t());
    mpz_tdiv_q(t.get_mpz_t(), x.get_mpz_t(), d.get_mpz_t());
    if (Q::shift_right(a, n).mpz() != f) fail("shift_right", x, y);
    if (Q::shift_right_trunc(a, n).mpz() != t) fail("shift_right_trunc", x, y);
  }
  // Zero goes first because it may be shifted by any count, even one the next branch would refuse.
  if (x == 0) {
    if (Q::shift_left(a, n).mpz() != 0) fail("shift_left of zero", x, y);
  } else if (k > Z::max_result_bits - bits) {
    expect_throw<Exn::Invalid_argument>([&] { Q::shift_left(a, n); }, "shift_left too far", x, y,
                                        "Z.shift_left: risk of overflow in mpz type");
  } else if (k <= small_bits) {
    if (Q::shift_left(a, n).mpz() != x * power_of_two(static_cast<unsigned long>(k)))
      fail("shift_left", x, y);
  }
  // This branch also keeps `bits` = 0 away from the division below.
  if (bits <= 1) {
    // 0, 1 and -1 raised to any power stay small.
    const long want = bits == 0 ? (k == 0 ? 1 : 0) : (x < 0 && k % 2 == 1 ? -1 : 1);
    if (Q::pow(a, n).mpz() != want) fail("pow of 0, 1 or -1", x, y);
  } else if (k > Z::max_result_bits / bits) {
    // Past this test k * bits is at most `max_result_bits`, so the product in the next condition
    // cannot overflow. For x = 5 and k = 4 it is 12, and 625 is computed.
    expect_throw<Exn::Invalid_argument>([&] { Q::pow(a, n); }, "pow too large", x, y,
                                        "Z.pow: risk of overflow in mpz type");
  } else if (k * bits <= small_bits) {
    mpz_class w;
    mpz_pow_ui(w.get_mpz_t(), x.get_mpz_t(), static_cast<unsigned long>(k));
    if (Q::pow(a, n).mpz() != w) fail("pow", x, y);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Returning -1 tells libFuzzer to keep the input out of the corpus.
  if (size > 256) return -1;
  reader in{data, size};
  // The operands are read in separate statements because each moves the shared reader; another
  // order would change what saved inputs mean.
  const mpz_class x = operand(in);
  const mpz_class y = operand(in);
  // The count: the second operand itself, or a small one.
  const mpz_class c = (in.byte() & 1) != 0 ? y : mpz_class(static_cast<long>(in.small()));
  arithmetic(x, y);
  conversions(x, y);
  // Swapped, so that the second operand gets the single-value checks too.
  conversions(y, x);
  counted(x, c, y);
  return 0;
}
