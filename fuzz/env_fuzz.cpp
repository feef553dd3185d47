// Fuzzes the parsers of the environment variables: QCHECK_MSG_INTERVAL (read
// by the runner's start-up), QCHECK_LONG_FACTOR (read when a test is made),
// PLXUTILS_TRUNCATE (the truncation limit) and the two integer-literal
// parsers behind them. The input, up to its first NUL, is the variable's
// text; each parser must give its documented outcome for it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "exn/exn.h"
#include "int_literal.h"
#include "qcheck/parse_int.h"
#include "qcheck/runner.h"
#include "qcheck/settings.h"
#include "qcheck/test.h"
#include "text/text.h"
#include "util/detail/pp_show.h"

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& text) {
  std::fprintf(stderr, "env_fuzz: %s for the text \"%s\"\n", what.c_str(), text.c_str());
  std::abort();
}

// A decimal number: sign, digits with an optional fraction, an optional
// exponent, nothing before or after; read by an independent pattern.
std::optional<double> decimal_number(const std::string& text) {
  static const std::regex decimal(R"([+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?)");
  if (!std::regex_match(text, decimal)) return std::nullopt;
  return std::strtod(text.c_str(), nullptr);
}

void message_interval(const std::string& text) {
  setenv("QCHECK_MSG_INTERVAL", text.c_str(), 1);
  const std::optional<double> x = decimal_number(text);
  try {
    QCheck_base_runner::initialise();
  } catch (const Exn::Invalid_argument& e) {
    if (!x) {
      if (e.message() != "QCHECK_MSG_INTERVAL must be a float") fail("wrong message", text);
    } else if (!(*x < 0) || e.message() != "QCHECK_MSG_INTERVAL must be >= 0 but value is " +
                                               Text::float_text(*x)) {
      fail("refused or wrongly reported: " + e.message(), text);
    }
    return;
  }
  if (!x || *x < 0) fail("accepted a bad interval", text);
  const double got = QCheck_base_runner::message_interval();
  if (got != *x) fail("wrong interval", text);
  if (QCheck_base_runner::seed() != -1) fail("seed cell not reset", text);
}

void long_factor(const std::string& text) {
  setenv("QCHECK_LONG_FACTOR", text.c_str(), 1);
  const std::optional<std::int64_t> n = Fuzz::native_literal(text);
  std::int64_t factor;
  try {
    factor = QCheck::Settings::long_factor();
  } catch (const Exn::Failure& e) {
    if (n || e.message() != "int_of_string") fail("wrong conversion failure", text);
    return;
  } catch (const Exn::Invalid_argument& e) {
    if (!n || *n >= 0 ||
        e.message() != "QCHECK_LONG_FACTOR must be >= 0 but value is " + std::to_string(*n))
      fail("wrong refusal " + e.message(), text);
    return;
  }
  if (!n || *n != factor) fail("wrong factor", text);
  // A test made now carries the factor; its long count must not overflow.
  const QCheck::Test::t test =
      QCheck::Test::make(1000, "t", QCheck::make<int>([](QCheck::Random_state&) { return 0; }),
                         [](const int&) { return true; });
  if (test.long_factor() != factor) fail("factor not kept by the test", text);
  if (test.expected_count(true) < 0) fail("negative long count", text);
}

void truncation(const std::string& text) {
  const std::optional<std::int64_t> n = Fuzz::native_literal(text);
  const std::optional<std::int64_t> want =
      n && *n > 0 ? std::optional<std::int64_t>(std::max<std::int64_t>(*n, 14)) : std::nullopt;
  if (Util::detail::truncation_limit_of(text.c_str()) != want) fail("wrong limit", text);
}

void literals(const std::string& text) {
  const std::optional<std::int64_t> n = Fuzz::native_literal(text);
  if (QCheck::Test::parse_int(text) != n) fail("parse_int disagrees", text);
  if (Util::detail::parse_int_literal(text) != n) fail("parse_int_literal disagrees", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1024) return -1;
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  message_interval(text);
  long_factor(text);
  truncation(text);
  literals(text);
  unsetenv("QCHECK_LONG_FACTOR");
  return 0;
}
