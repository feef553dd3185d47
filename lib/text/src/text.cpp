/*
 * Builds the source text of strings, characters and doubles. Strings and characters share one byte
 * escaper, told which quote to escape; both float forms start from the same 12-digit text and then
 * decide whether a dot must be added.
 */
#include "text/text.h"

#include <cmath>
#include <cstdio>

namespace Text {
namespace {

// Appends the escape of one byte; `quote` is the quote character that must be
// escaped in this context.
void append_escaped(std::string& out, unsigned char c, char quote) {
  switch (c) {
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\b':
      out += "\\b";
      return;
    default:
      break;
  }
  // The other kind of quote fails this test and reaches the last branch, where it is copied as it
  // stands.
  if (c == static_cast<unsigned char>(quote)) {
    out += '\\';
    out += quote;
  } else if (c < 32 || c >= 127) {
    // Holds a backslash, three digits and the terminating zero: byte 7 gives \007. The unsigned
    // parameter keeps the value at 255 or below, so three digits are enough.
    char digits[5];
    std::snprintf(digits, sizeof digits, "\\%03u", static_cast<unsigned>(c));
    out += digits;
  } else {
    out += static_cast<char>(c);
  }
}

std::string g12(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.12g", x);
  return buf;
}

}  // namespace

std::string escape_string(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) append_escaped(out, static_cast<unsigned char>(c), '"');
  return out;
}

std::string quote_string(std::string_view s) {
  return '"' + escape_string(s) + '"';
}

std::string escape_char(char c) {
  std::string out;
  append_escaped(out, static_cast<unsigned char>(c), '\'');
  return out;
}

std::string quote_char(char c) {
  return '\'' + escape_char(c) + '\'';
}

std::string float_text(double x) {
  std::string s = g12(x);
  if (!std::isfinite(x)) return s;
  bool only_digits = true;
  for (char c : s) {
    if (c != '-' && (c < '0' || c > '9')) {
      only_digits = false;
      break;
    }
  }
  if (only_digits) s += '.';
  return s;
}

std::string float_literal(double x) {
  // Non-finite values leave before the dot test, since "nan" and "inf" contain none of its
  // characters and would gain a dot.
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "infinity" : "neg_infinity";
  std::string s = g12(x);
  if (s.find_first_of(".eE") == std::string::npos) s += '.';
  return s;
}

}  // namespace Text
