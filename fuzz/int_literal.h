// The integer literals of the environment and the command line, read
// independently of the parsers under test: an optional sign, then decimal
// digits or digits after 0x, 0o or 0b, '_' allowed after the first digit,
// the value inside the native range -2^62 .. 2^62-1.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Fuzz {

inline std::optional<std::int64_t> native_literal(std::string_view s) {
  std::size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  int base = 10;
  if (s.size() >= i + 2 && s[i] == '0' && std::string_view("xXoObB").find(s[i + 1]) != s.npos) {
    const char p = s[i + 1];
    base = p == 'x' || p == 'X' ? 16 : p == 'o' || p == 'O' ? 8 : 2;
    i += 2;
  }
  const __int128 bound = __int128{1} << 62;
  __int128 v = 0;
  bool digit = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '_' && digit) continue;
    const int d = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : 99;
    if (d >= base) return std::nullopt;
    v = v * base + d;
    if (v > bound) return std::nullopt;
    digit = true;
  }
  if (!digit) return std::nullopt;
  if (neg) v = -v;
  if (v > bound - 1) return std::nullopt;
  return static_cast<std::int64_t>(v);
}

}  // namespace Fuzz
