#include "util/concat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace {

TEST(Concat, JoinsEveryKindOfPieceInOrder) {
  const std::string key = "k\"ey";
  const std::string_view view = "view";
  const char* pointer = "ptr";
  struct Case {
    std::string got;
    std::string expected;
  };
  const Case cases[] = {
      {Util::concat({}), ""},
      {Util::concat({"put \"", key, "\" ", std::int64_t{-7}, " sut"}), "put \"k\"ey\" -7 sut"},
      {Util::concat({view, ' ', pointer, '|', std::string("temporary")}), "view ptr|temporary"},
      {Util::concat({"", std::string(), std::string_view()}), ""},
      {Util::concat({0, ",", 42u, ",", static_cast<unsigned short>(65535), ",",
                     static_cast<signed char>(-5)}),
       "0,42,65535,-5"},
      {Util::concat({std::numeric_limits<std::int64_t>::min(), " ",
                     std::numeric_limits<std::int64_t>::max()}),
       "-9223372036854775808 9223372036854775807"},
      {Util::concat({std::numeric_limits<std::uint64_t>::max()}), "18446744073709551615"},
      // A view may hold a NUL: its size counts, not the terminator.
      {Util::concat({std::string_view("a\0b", 3), "c"}), std::string("a\0bc", 4)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Concat, LongTextsAreWhole) {
  const std::string long_text(1000, 'x');
  const std::string joined = Util::concat({long_text, 123456789, long_text});
  EXPECT_EQ(joined, long_text + "123456789" + long_text);
}

}  // namespace
