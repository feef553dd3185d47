#include "text/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct escape_case {
  char c;
  const char* as_string;  // inside a string literal
  const char* as_char;    // inside a character literal
};

TEST(Text, EscapeTable) {
  const escape_case cases[] = {
      {'a', "a", "a"},
      {'\\', "\\\\", "\\\\"},
      {'\'', "'", "\\'"},
      {'"', "\\\"", "\""},
      {'\n', "\\n", "\\n"},
      {'\t', "\\t", "\\t"},
      {'\r', "\\r", "\\r"},
      {'\b', "\\b", "\\b"},
      {'\0', "\\000", "\\000"},
      {'\x1f', "\\031", "\\031"},
      {'\x7f', "\\127", "\\127"},
      {'\xff', "\\255", "\\255"},
      {' ', " ", " "},
      {'~', "~", "~"},
  };
  for (const escape_case& c : cases) {
    EXPECT_EQ(Text::escape_string(std::string(1, c.c)), c.as_string) << int(c.c);
    EXPECT_EQ(Text::escape_char(c.c), c.as_char) << int(c.c);
  }
  EXPECT_EQ(Text::quote_string("a\"b"), "\"a\\\"b\"");
  EXPECT_EQ(Text::quote_string(""), "\"\"");
  EXPECT_EQ(Text::quote_char('\n'), "'\\n'");
  EXPECT_EQ(Text::quote_char('a'), "'a'");
}

TEST(Text, FloatTexts) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct row {
    double x;
    const char* text;     // the engine's float text
    const char* literal;  // the float literal
  };
  const row rows[] = {
      {1.0, "1.", "1."},
      {0.5, "0.5", "0.5"},
      {1e20, "1e+20", "1e+20"},
      {0.1, "0.1", "0.1"},
      {-0.0, "-0.", "-0."},
      {-3.0, "-3.", "-3."},
      {123456789012.0, "123456789012.", "123456789012."},
      {1.0 / 3, "0.333333333333", "0.333333333333"},
      {inf, "inf", "infinity"},
      {-inf, "-inf", "neg_infinity"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(Text::float_text(r.x), r.text) << r.x;
    EXPECT_EQ(Text::float_literal(r.x), r.literal) << r.x;
  }
  EXPECT_EQ(Text::float_literal(nan), "nan");
  EXPECT_EQ(Text::float_text(nan), "nan");
  EXPECT_EQ(Text::bool_text(true), "true");
  EXPECT_EQ(Text::bool_text(false), "false");
}

}  // namespace
