// `cpp_string` writes source that the compiler reads back as the same bytes:
// each row's expected text is the very literal, stringified, that gave the
// row its input.
#include "STM/cpp_source.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace cpp_source_test {

struct row {
  std::string input;
  std::string source;
};

// The literal's bytes (NULs included) and its text as written here.
#define STM_LITERAL_ROW(literal)                        \
  row {                                                 \
    std::string(literal, sizeof(literal) - 1), #literal \
  }

TEST(CppString, ReadsBackAsTheSameBytes) {
  const row rows[] = {
      STM_LITERAL_ROW(""),
      STM_LITERAL_ROW("key"),
      STM_LITERAL_ROW("say \"hi\""),
      STM_LITERAL_ROW("C:\\dir\\"),
      STM_LITERAL_ROW("tab\there\nnext\r"),
      // Octal escapes take at most three digits: the digit after stays a digit.
      STM_LITERAL_ROW("\0011"),
      STM_LITERAL_ROW("\177\200\377"),
      STM_LITERAL_ROW("caf\303\251"),
      // No trigraph: "??=" comes out as "?\?=".
      STM_LITERAL_ROW("?\?=?\?/ ?"),
  };
  for (const row& r : rows) EXPECT_EQ(STM::cpp_string(r.input), r.source) << r.source;
}

TEST(CppString, ANulByteKeepsTheLength) {
  const std::string s("a\0b", 3);
  EXPECT_EQ(STM::cpp_string(s), "std::string(\"a\\000b\", 3)");
  EXPECT_EQ(std::string("a\000b", 3), s);
}

}  // namespace cpp_source_test
}  // namespace
