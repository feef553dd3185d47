// Bitwise operations, shifts and powers of unbounded integers. Left shifts
// and powers check the size of their result first (as `mul` does): GMP
// aborts the process on a number too large for it, and we refuse such
// results with an exception.
#include "vetra_runtime/z.h"

namespace Z {
namespace {

void require_count(std::int64_t n, const char* message) {
  if (n < 0) throw Exn::Invalid_argument(message);
}

}  // namespace

t logand(const t& x, const t& y) {
  return t(mpz_class(x.mpz() & y.mpz()));
}
t logor(const t& x, const t& y) {
  return t(mpz_class(x.mpz() | y.mpz()));
}
t logxor(const t& x, const t& y) {
  return t(mpz_class(x.mpz() ^ y.mpz()));
}
t lognot(const t& x) {
  return t(mpz_class(~x.mpz()));
}

std::int64_t numbits(const t& x) noexcept {
  if (sgn(x.mpz()) == 0) return 0;
  return static_cast<std::int64_t>(mpz_sizeinbase(x.mpz().get_mpz_t(), 2));
}

t shift_left(const t& x, std::int64_t n) {
  require_count(n, "Z.shift_left: count must be nonnegative");
  if (sgn(x.mpz()) == 0) return x;
  if (n > max_result_bits - numbits(x))
    throw Exn::Invalid_argument("Z.shift_left: risk of overflow in mpz type");
  mpz_class r;
  mpz_mul_2exp(r.get_mpz_t(), x.mpz().get_mpz_t(), static_cast<mp_bitcnt_t>(n));
  return t(std::move(r));
}

t shift_right(const t& x, std::int64_t n) {
  require_count(n, "Z.shift_right: count must be nonnegative");
  mpz_class r;
  mpz_fdiv_q_2exp(r.get_mpz_t(), x.mpz().get_mpz_t(), static_cast<mp_bitcnt_t>(n));
  return t(std::move(r));
}

t shift_right_trunc(const t& x, std::int64_t n) {
  require_count(n, "Z.shift_right_trunc: count must be nonnegative");
  mpz_class r;
  mpz_tdiv_q_2exp(r.get_mpz_t(), x.mpz().get_mpz_t(), static_cast<mp_bitcnt_t>(n));
  return t(std::move(r));
}

t pow(const t& x, std::int64_t n) {
  require_count(n, "Z.pow: exponent must be nonnegative");
  // 0, 1 and -1 stay small for any exponent; GMP is not asked to loop on them.
  std::int64_t b = numbits(x);
  if (b == 0) return of_int(n == 0 ? 1 : 0);
  if (b == 1) return of_int(sgn(x.mpz()) < 0 && n % 2 == 1 ? -1 : 1);
  // |x| < 2^b gives |x^n| < 2^(b*n).
  if (n > max_result_bits / b) throw Exn::Invalid_argument("Z.pow: risk of overflow in mpz type");
  mpz_class r;
  mpz_pow_ui(r.get_mpz_t(), x.mpz().get_mpz_t(), static_cast<unsigned long>(n));
  return t(std::move(r));
}

}  // namespace Z
