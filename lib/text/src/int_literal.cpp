/*
 * Reads the text in one pass: sign, base prefix, then digits gathered into an unsigned magnitude
 * bounded by 2^62, with the sign applied last.
 */
#include "text/int_literal.h"

namespace Text {

std::optional<std::int64_t> parse_int_literal(std::string_view text) {
  constexpr std::uint64_t native_limit = std::uint64_t{1} << 62;  // |min native int|
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  unsigned base = 10;
  if (i + 1 < text.size() && text[i] == '0') {
    switch (text[i + 1]) {
      case 'x':
      case 'X':
        base = 16;
        break;
      case 'o':
      case 'O':
        base = 8;
        break;
      case 'b':
      case 'B':
        base = 2;
        break;
      default:
        break;
    }
    if (base != 10) i += 2;
  }
  std::uint64_t magnitude = 0;
  bool any_digit = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_' && any_digit) continue;
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    if (digit >= base) return std::nullopt;
    // Tested before multiplying, so the magnitude never passes 2^62. In base 10 with digit 5 the
    // bound is 461168601842738789; one more would give 4611686018427387905, just over 2^62.
    if (magnitude > (native_limit - digit) / base) return std::nullopt;
    magnitude = magnitude * base + digit;
    any_digit = true;
  }
  // Refuses an empty text, a lone sign and a bare prefix such as "0x".
  if (!any_digit) return std::nullopt;
  // The loop lets 2^62 itself through because it is valid after a minus sign.
  if (!negative && magnitude == native_limit) return std::nullopt;
  return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

}  // namespace Text
