#include "STM/cpp_source.h"

namespace STM {

std::string cpp_string(std::string_view s) {
  std::string out = "\"";
  bool has_nul = false;
  char previous = '\0';
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    // "??" then a character would read as a trigraph where they are still
    // on, and draws a warning where they are not.
    const bool after_question = previous == '?';
    previous = ch;
    if (ch == '?' && after_question) {
      out += "\\?";
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c >= 0x20 && c < 0x7f) {
          out += ch;
        } else {
          has_nul = has_nul || c == 0;
          out += '\\';
          out += static_cast<char>('0' + (c >> 6));
          out += static_cast<char>('0' + ((c >> 3) & 7));
          out += static_cast<char>('0' + (c & 7));
        }
    }
  }
  out += '"';
  if (has_nul) return "std::string(" + out + ", " + std::to_string(s.size()) + ")";
  return out;
}

}  // namespace STM
