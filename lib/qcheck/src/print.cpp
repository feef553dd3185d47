/*
 * Renders single values as text, leaving quoting and float formatting to the Text helpers;
 * integers are plain decimal from std::to_string.
 */
#include "qcheck/print.h"

#include "text/text.h"

namespace QCheck::Print {

std::string int_(const std::int64_t& x) {
  return std::to_string(x);
}
std::string bool_(const bool& b) {
  return std::string(Text::bool_text(b));
}
std::string float_(const double& x) {
  return Text::float_text(x);
}
std::string char_(const char& c) {
  return Text::quote_char(c);
}
std::string string(const std::string& s) {
  return Text::quote_string(s);
}

}  // namespace QCheck::Print
