/*
 * Turns environment variables into checked settings for the runner. Most readers give a default
 * for an unset variable and throw on a malformed one, so a typing slip doesn't silently change a
 * run. The campaign variables are gathered into one set of overrides, which applied_to lays over a
 * test's own campaign and replay_words writes back as shell assignments.
 */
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

// Checks the whole text by hand because strtod alone would also take leading blanks, hexadecimal,
// "inf" and "nan", and would stop quietly at trailing text. "1.", ".5" and "1e3" pass; ".", "1e"
// and the empty text don't.
std::optional<double> parse_decimal(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool mantissa = digits(text, i);
  if (i < text.size() && text[i] == '.') {
    ++i;
    // digits must stand first: after "1" the mantissa is already true, and the other order would
    // skip the call and leave the 5 of "1.5" unread.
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
  // The form is checked but not the size: a value too large, such as "1e999", comes back as
  // infinity.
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
  // With the host's flag set, a malformed or negative value counts as 1 here instead of throwing.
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
  // Unset, empty and "0" all mean off; a value such as "true" throws.
  if (value == nullptr || std::string_view(value).empty() || std::string_view(value) == "0") {
    return false;
  }
  if (std::string_view(value) == "1") return true;
  throw Exn::Invalid_argument("QCHECK_STATS must be 0 or 1");
}

namespace {

[[noreturn]] void bad_campaign_value(const char* name, const char* expected, const char* value) {
  throw Exn::Invalid_argument(std::string(name) + " must be " + expected + " but value is " +
                              Text::quote_string(value));
}

// The integer of `name` when set and not empty; at least `least`.
std::optional<std::int64_t> campaign_int(const char* (*lookup)(const char*), const char* name,
                                         std::int64_t least, const char* expected) {
  const char* value = lookup(name);
  // An empty variable counts as unset, so the test keeps its own setting.
  if (value == nullptr || *value == '\0') return std::nullopt;
  const std::optional<std::int64_t> n = QCheck::Test::parse_int(value);
  if (!n || *n < least) bad_campaign_value(name, expected, value);
  return n;
}

const char* from_environment(const char* name) {
  return std::getenv(name);
}

}  // namespace

campaign_overrides campaign_environment() {
  return read_campaign(from_environment);
}

// Variables are fetched through `lookup`, so the same parsing and checks can serve a source other
// than the environment.
campaign_overrides read_campaign(const char* (*lookup)(const char* name)) {
  campaign_overrides o;
  o.workers = campaign_int(lookup, "STM_WORKERS", 0, "an integer >= 0");
  o.block_size = campaign_int(lookup, "STM_BLOCK_SIZE", 1, "an integer >= 1");
  const char* shard = lookup("STM_SHARD");
  if (shard != nullptr && *shard != '\0') {
    const std::string_view text(shard);
    const std::size_t slash = text.find('/');
    const char* expected = "i/n with 0 <= i < n";
    if (slash == std::string_view::npos) bad_campaign_value("STM_SHARD", expected, shard);
    // "1/4" gives shard 1 of 4. Shards count from zero, so "4/4" is refused, and so is a text
    // without a slash.
    const std::optional<std::int64_t> i = QCheck::Test::parse_int(text.substr(0, slash));
    const std::optional<std::int64_t> n = QCheck::Test::parse_int(text.substr(slash + 1));
    if (!i || !n || *i < 0 || *n < 1 || *i >= *n) bad_campaign_value("STM_SHARD", expected, shard);
    // Both halves are set together; replay_words and applied_to test `shards` alone and then read
    // `shard` as well.
    o.shard = i;
    o.shards = n;
  }
  return o;
}

// Each assignment ends in a space so that the program name can follow directly, as in
// "STM_BLOCK_SIZE=64 STM_SHARD=1/4 ". With no overrides the result is empty.
std::string campaign_overrides::replay_words() const {
  std::string words;
  if (block_size) words += "STM_BLOCK_SIZE=" + std::to_string(*block_size) + " ";
  if (workers) words += "STM_WORKERS=" + std::to_string(*workers) + " ";
  if (shards) words += "STM_SHARD=" + std::to_string(*shard) + "/" + std::to_string(*shards) + " ";
  return words;
}

std::optional<Test::campaign> campaign_overrides::applied_to(
    std::optional<Test::campaign> c) const {
  // Without overrides a test with no campaign stays without one; otherwise it gets a default
  // campaign with the overrides laid over it.
  if (!any()) return c;
  Test::campaign out = c.value_or(Test::campaign{});
  if (workers) out.workers = *workers;
  if (block_size) out.block_size = *block_size;
  if (shards) {
    out.shard = *shard;
    out.shards = *shards;
  }
  return out;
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
  // Zero is allowed; the default for an unset variable is 0.1.
  if (*x < 0) {
    throw Exn::Invalid_argument("QCHECK_MSG_INTERVAL must be >= 0 but value is " +
                                Text::float_text(*x));
  }
  return *x;
}

}  // namespace QCheck::Settings
