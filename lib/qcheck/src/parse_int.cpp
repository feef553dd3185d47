/*
 * Hands integer parsing to the shared literal parser, adding no rules.
 */
#include "qcheck/parse_int.h"
#include "text/int_literal.h"

namespace QCheck::Test {

std::optional<std::int64_t> parse_int(std::string_view text) {
  return Text::parse_int_literal(text);
}

}  // namespace QCheck::Test
