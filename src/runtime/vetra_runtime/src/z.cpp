// Construction, conversion, arithmetic and comparison of unbounded integers.
#include <ostream>

#include "vetra_runtime/z.h"

namespace Z {

bool operator==(const t& a, const t& b) noexcept {
  return cmp(a.v_, b.v_) == 0;
}

std::strong_ordering operator<=>(const t& a, const t& b) noexcept {
  int c = cmp(a.v_, b.v_);
  if (c < 0) return std::strong_ordering::less;
  if (c > 0) return std::strong_ordering::greater;
  return std::strong_ordering::equal;
}

t of_int(std::int64_t n) {
  // mpz_class has no constructor for a 64-bit long long on every ABI; go
  // through the C interface, which takes a long (64 bits on our platform).
  static_assert(sizeof(long) == sizeof(std::int64_t));
  mpz_class v;
  mpz_set_si(v.get_mpz_t(), static_cast<long>(n));
  return t(std::move(v));
}

t of_string(std::string_view s) {
  // Drops at most one minus sign, so "" and "-" leave no digits and are refused, as are "+5" and
  // "--5".
  std::string_view digits = s.substr(!s.empty() && s.front() == '-' ? 1 : 0);
  bool ok = !digits.empty();
  for (char c : digits) ok = ok && c >= '0' && c <= '9';
  if (!ok) throw Exn::Invalid_argument("Z.of_string");
  mpz_class v;
  // Cannot fail to parse, since only decimal digits after an optional minus get this far. The
  // std::string supplies the terminating null that a string_view may lack.
  mpz_set_str(v.get_mpz_t(), std::string(s).c_str(), 10);
  return t(std::move(v));
}

bool fits_int(const t& x) noexcept {
  const mpz_srcptr p = x.mpz().get_mpz_t();
  // mpz_get_si gives the exact value only if it fits a long, so this test comes first. The range
  // test below then narrows 64 bits to 63: 2^62 fits a long but is refused.
  if (!mpz_fits_slong_p(p)) return false;
  long n = mpz_get_si(p);
  return n >= native_min && n <= native_max;
}

std::int64_t to_int(const t& x) {
  if (!fits_int(x)) throw Overflow();
  return mpz_get_si(x.mpz().get_mpz_t());
}

std::string to_string(const t& x) {
  return x.mpz().get_str(10);
}

t succ(const t& x) {
  // The sum is a GMP expression template; converting it to mpz_class computes the number that the
  // constructor takes over.
  return t(mpz_class(x.mpz() + 1));
}
t pred(const t& x) {
  return t(mpz_class(x.mpz() - 1));
}
t neg(const t& x) {
  return t(mpz_class(-x.mpz()));
}
t add(const t& x, const t& y) {
  return t(mpz_class(x.mpz() + y.mpz()));
}
t sub(const t& x, const t& y) {
  return t(mpz_class(x.mpz() - y.mpz()));
}
// The test uses an upper bound on the size, so it can refuse a product that would just fit: 1 * 1
// counts as 2 bits but needs 1.
t mul(const t& x, const t& y) {
  // |x| < 2^bx and |y| < 2^by give |x*y| < 2^(bx+by): squaring doubles the
  // size, so a few dozen products would reach GMP's own limit.
  if (numbits(x) + numbits(y) > max_result_bits)
    throw Exn::Invalid_argument("Z.mul: risk of overflow in mpz type");
  return t(mpz_class(x.mpz() * y.mpz()));
}

t div(const t& x, const t& y) {
  // The zero test must precede the GMP call, which does not report a zero divisor through a return
  // value.
  if (sgn(y.mpz()) == 0) throw Exn::Division_by_zero();
  mpz_class q;
  mpz_tdiv_q(q.get_mpz_t(), x.mpz().get_mpz_t(), y.mpz().get_mpz_t());
  return t(std::move(q));
}

t rem(const t& x, const t& y) {
  if (sgn(y.mpz()) == 0) throw Exn::Division_by_zero();
  mpz_class r;
  // Truncation matches div: for -7 and 2 the quotient is -3 and the remainder -1, and -3 * 2 + -1
  // is -7.
  mpz_tdiv_r(r.get_mpz_t(), x.mpz().get_mpz_t(), y.mpz().get_mpz_t());
  return t(std::move(r));
}

t abs(const t& x) {
  return t(mpz_class(::abs(x.mpz())));
}
t min(const t& x, const t& y) {
  return y < x ? y : x;
}
t max(const t& x, const t& y) {
  return y > x ? y : x;
}
int sign(const t& x) noexcept {
  return sgn(x.mpz());
}

bool equal(const t& x, const t& y) noexcept {
  return x == y;
}
int compare(const t& x, const t& y) noexcept {
  int c = cmp(x.mpz(), y.mpz());
  // cmp promises only the sign of its result, so it is reduced to -1, 0 or 1: for c = -3 this is 0
  // - 1 = -1.
  return (c > 0) - (c < 0);
}
bool gt(const t& x, const t& y) noexcept {
  return x > y;
}
bool geq(const t& x, const t& y) noexcept {
  return x >= y;
}
bool lt(const t& x, const t& y) noexcept {
  return x < y;
}
bool leq(const t& x, const t& y) noexcept {
  return x <= y;
}

std::ostream& operator<<(std::ostream& out, const t& x) {
  return out << to_string(x);
}

}  // namespace Z
