// The texts of values in source syntax: escaped and quoted strings and
// characters, the two float texts, booleans. Every printer of the system
// uses these, so that a value reads the same wherever it is shown.
#pragma once

#include <string>
#include <string_view>

namespace Text {

/// The escaped form of `s` without quotes: \\ \" \n \t \r \b, and a backslash
/// with three decimal digits for any other byte below 32 or from 127 up.
std::string escape_string(std::string_view s);
/// `s` between double quotes, escaped (the "%S" conversion).
std::string quote_string(std::string_view s);
/// The escaped form of one character without quotes: as for strings, but the
/// apostrophe is escaped and the double quote stands for itself.
std::string escape_char(char c);
/// `c` between single quotes, escaped (the "%C" conversion).
std::string quote_char(char c);

/// "%.12g", with "." appended when only digits and a sign remain (1., 0.5,
/// 1e+20, -0.); non-finite values keep the C text (inf, -inf, nan).
std::string float_text(double x);
/// The float literal ("%F"): "%.12g" with "." appended when none of ".", "e",
/// "E" appears; nan, infinity and neg_infinity for the non-finite values.
std::string float_literal(double x);

/// "true" or "false" (the "%B" conversion).
inline std::string_view bool_text(bool b) {
  return b ? "true" : "false";
}

}  // namespace Text
