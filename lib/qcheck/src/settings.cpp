#include "qcheck/settings.h"

#include <cstdlib>
#include <string>

#include "exn/exn.h"
#include "qcheck/parse_int.h"
#include "text/text.h"

namespace QCheck::Settings {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Advances `i` past a run of digits; whether there was one.
bool digits(std::string_view text, std::size_t& i) {
  const std::size_t from = i;
  while (i < text.size() && is_digit(text[i])) ++i;
  return i > from;
}

}  // namespace

std::optional<double> parse_decimal(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool mantissa = digits(text, i);
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa = digits(text, i) || mantissa;
  }
  if (!mantissa) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits(text, i)) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  // The checked text holds only the decimal forms, which strtod reads alike
  // in every locale that keeps '.' as the decimal point (the C locale here).
  const std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

namespace {

bool long_factor_checked_by_host = false;

}  // namespace

void set_long_factor_checked_by_host(bool on) noexcept {
  long_factor_checked_by_host = on;
}

std::int64_t long_factor() {
  const char* value = std::getenv("QCHECK_LONG_FACTOR");
  if (value == nullptr) return 1;
  const std::optional<std::int64_t> factor = QCheck::Test::parse_int(value);
  if (long_factor_checked_by_host && (!factor || *factor < 0)) return 1;
  if (!factor) throw Exn::Failure("int_of_string");
  if (*factor < 0) {
    throw Exn::Invalid_argument("QCHECK_LONG_FACTOR must be >= 0 but value is " +
                                std::to_string(*factor));
  }
  return *factor;
}

bool statistics() {
  const char* value = std::getenv("QCHECK_STATS");
  if (value == nullptr || std::string_view(value).empty() || std::string_view(value) == "0") {
    return false;
  }
  if (std::string_view(value) == "1") return true;
  throw Exn::Invalid_argument("QCHECK_STATS must be 0 or 1");
}

bool regression_tests() {
  // Read by every console program, `main` included, whose run no value of
  // a variable it never knew may change: only "1" means anything.
  const char* value = std::getenv("QCHECK_REGRESSION_TESTS");
  return value != nullptr && std::string_view(value) == "1";
}

double message_interval() {
  const char* value = std::getenv("QCHECK_MSG_INTERVAL");
  if (value == nullptr) return 0.1;
  const std::optional<double> x = parse_decimal(value);
  if (!x) throw Exn::Invalid_argument("QCHECK_MSG_INTERVAL must be a float");
  if (*x < 0) {
    throw Exn::Invalid_argument("QCHECK_MSG_INTERVAL must be >= 0 but value is " +
                                Text::float_text(*x));
  }
  return *x;
}

}  // namespace QCheck::Settings
