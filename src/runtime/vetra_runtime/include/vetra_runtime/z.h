// Unbounded signed integers: the integers of the specification language.
// Values are immutable; every operation returns a new integer. Conversions to
// native integers are checked against the 63-bit native range.
//
// Size and memory. The operations that can multiply the size of a number
// (`mul`, `pow`, `shift_left`) refuse a result above `max_result_bits`; the
// others give a result at most one bit longer than their largest argument.
// The digits of a number are allocated by GMP, which cannot recover from a
// failed allocation: it writes "GNU MP: Cannot allocate memory" to standard
// error and aborts the process. Only the texts of `to_string` and
// `of_string` come from the C++ allocator (std::bad_alloc).
#pragma once

#include <gmpxx.h>

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "exn/exn.h"

namespace Z {

/// Raised by `to_int` for an integer outside the native range.
struct Overflow : Exn::exception {
  Overflow() : exception("Z.Overflow") {}
};

/// The native range: 63-bit integers, -2^62 .. 2^62-1.
inline constexpr std::int64_t native_max = (std::int64_t{1} << 62) - 1;
inline constexpr std::int64_t native_min = -(std::int64_t{1} << 62);

/// The largest number of bits a result of `mul`, `pow` or `shift_left` may
/// need. Larger results are refused with Invalid_argument ("Z.mul: risk of
/// overflow in mpz type", "Z.pow: ...", "Z.shift_left: ..."), well before
/// GMP's own size limit (2^31 limbs, about 2^37 bits), where GMP would abort
/// the process; 2^32 bits is a 512 MiB number.
inline constexpr std::int64_t max_result_bits = std::int64_t{1} << 32;

/// An unbounded signed integer. Equality and order are numerical.
class t {
 public:
  /// Zero.
  t() = default;
  /// The integer held by `v`.
  explicit t(mpz_class v) : v_(std::move(v)) {}

  /// The GMP value.
  const mpz_class& mpz() const noexcept { return v_; }

  friend bool operator==(const t& a, const t& b) noexcept;
  friend std::strong_ordering operator<=>(const t& a, const t& b) noexcept;

 private:
  mpz_class v_;
};

/// The integer of a native integer (any int64_t value; never fails).
t of_int(std::int64_t n);
/// The integer written in decimal in `s`, with an optional leading "-";
/// Invalid_argument "Z.of_string" when `s` is not such a numeral.
t of_string(std::string_view s);
/// Whether `x` lies in the native range.
bool fits_int(const t& x) noexcept;
/// `x` as a native integer; Overflow outside -2^62 .. 2^62-1.
std::int64_t to_int(const t& x);
/// Decimal text, "-" in front of a negative value.
std::string to_string(const t& x);

t succ(const t& x);
t pred(const t& x);
t neg(const t& x);
t add(const t& x, const t& y);
t sub(const t& x, const t& y);
/// x * y; Invalid_argument "Z.mul: risk of overflow in mpz type" when the
/// result could exceed `max_result_bits` (numbits x + numbits y above it).
t mul(const t& x, const t& y);
/// Quotient truncated towards zero; Division_by_zero when `y` is zero.
t div(const t& x, const t& y);
/// Remainder with the sign of `x`, x = div x y * y + rem x y; Division_by_zero
/// when `y` is zero.
t rem(const t& x, const t& y);
t abs(const t& x);
t min(const t& x, const t& y);
t max(const t& x, const t& y);
/// -1, 0 or 1.
int sign(const t& x) noexcept;

bool equal(const t& x, const t& y) noexcept;
/// -1, 0 or 1 as `x` is smaller than, equal to or greater than `y`.
int compare(const t& x, const t& y) noexcept;
bool gt(const t& x, const t& y) noexcept;
bool geq(const t& x, const t& y) noexcept;
bool lt(const t& x, const t& y) noexcept;
bool leq(const t& x, const t& y) noexcept;

/// Bitwise operations on the infinite two's-complement representation.
t logand(const t& x, const t& y);
t logor(const t& x, const t& y);
t logxor(const t& x, const t& y);
/// -x - 1.
t lognot(const t& x);
/// The number of significant bits of |x| (0 for zero).
std::int64_t numbits(const t& x) noexcept;

/// x * 2^n; Invalid_argument "Z.shift_left: count must be nonnegative" when n
/// is negative, "Z.shift_left: risk of overflow in mpz type" when the result
/// would exceed `max_result_bits`.
t shift_left(const t& x, std::int64_t n);
/// x / 2^n rounded towards minus infinity; Invalid_argument
/// "Z.shift_right: count must be nonnegative" when n is negative.
t shift_right(const t& x, std::int64_t n);
/// x / 2^n rounded towards zero; Invalid_argument
/// "Z.shift_right_trunc: count must be nonnegative" when n is negative.
t shift_right_trunc(const t& x, std::int64_t n);
/// x to the power n (0^0 is 1); Invalid_argument "Z.pow: exponent must be
/// nonnegative" when n is negative, "Z.pow: risk of overflow in mpz type" when
/// the result could exceed `max_result_bits`.
t pow(const t& x, std::int64_t n);

inline t operator-(const t& x) {
  return neg(x);
}
inline t operator~(const t& x) {
  return lognot(x);
}
inline t operator+(const t& x, const t& y) {
  return add(x, y);
}
inline t operator-(const t& x, const t& y) {
  return sub(x, y);
}
inline t operator*(const t& x, const t& y) {
  return mul(x, y);
}
inline t operator/(const t& x, const t& y) {
  return div(x, y);
}
inline t operator%(const t& x, const t& y) {
  return rem(x, y);
}
inline t operator&(const t& x, const t& y) {
  return logand(x, y);
}
inline t operator|(const t& x, const t& y) {
  return logor(x, y);
}
inline t operator^(const t& x, const t& y) {
  return logxor(x, y);
}
inline t operator<<(const t& x, std::int64_t n) {
  return shift_left(x, n);
}
inline t operator>>(const t& x, std::int64_t n) {
  return shift_right(x, n);
}

/// Writes the decimal text.
std::ostream& operator<<(std::ostream& out, const t& x);

}  // namespace Z
