// The truncation limit of `to_show`: parsing the variable, the writer, and
// the limit read from the environment by a fresh process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "support/process.h"
#include "util/detail/pp_show.h"
#include "util/pp.h"

namespace {

using namespace Util::Pp;

// Pins down the accepted syntax: an optional sign, a 0x, 0o or 0b prefix in either case for hex,
// then digits, with underscores allowed only after a first digit, so "1_" is 1 but "0x_1" is
// rejected. Blanks or stray characters reject the whole text rather than ending the number early.
// The range is -2^62 to 2^62 - 1, and hex gets no wrap-around: 0x4000000000000000 is 2^62 and is
// refused.
TEST(Truncation, ParsesIntegerLiterals) {
  const std::vector<std::pair<const char*, std::optional<std::int64_t>>> cases = {
      {"0", 0},
      {"-3", -3},
      {"+7", 7},
      {"5", 5},
      {"abc", std::nullopt},
      {"0x10", 16},
      {"0XfF", 255},
      {"-0x10", -16},
      {"0o17", 15},
      {"0b101", 5},
      {"1_000", 1000},
      {"1_", 1},
      {"_1", std::nullopt},
      {"0x_1", std::nullopt},
      {"0x", std::nullopt},
      {"0b102", std::nullopt},
      {"12a", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"4611686018427387903", 4611686018427387903},
      {"4611686018427387904", std::nullopt},
      {"-4611686018427387904", -4611686018427387904},
      {"-4611686018427387905", std::nullopt},
      {"0x4000000000000000", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(Util::detail::parse_int_literal(text), expected) << "\"" << text << "\"";
}

// A positive value below 14 is raised to 14, while zero, negative, malformed or out-of-range text
// means no limit at all. The writer keeps limit - 14 characters before its marker, so 14 is the
// least limit for which that count is not negative.
TEST(Truncation, LimitFromTheVariable) {
  const std::vector<std::pair<const char*, std::optional<std::int64_t>>> cases = {
      {nullptr, std::nullopt},
      {"5", 14},
      {"14", 14},
      {"100", 100},
      {"0", std::nullopt},
      {"-3", std::nullopt},
      {"abc", std::nullopt},
      {"0x10", 16},
      {"4611686018427387904", std::nullopt},
  };
  // The first case passes a null pointer, hence the substitute label in the failure message.
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(Util::detail::truncation_limit_of(text), expected) << (text ? text : "unset");
}

// `to_show` of `p` on `x` with an explicit limit.
template <class T>
std::string show_limited(const printer<T>& p, const T& x, std::int64_t limit) {
  // The callback captures nothing, so the printer and the value reach it as a pair of pointers
  // behind one untyped pointer.
  const std::pair<const printer<T>*, const T*> ctx{&p, &x};
  return Util::detail::render(
      [](const void* c, Format::formatter& f) {
        // The cast must name exactly the type of `ctx`, const parts included; the compiler cannot
        // check it through `void*`.
        const auto& [pp, v] = *static_cast<const std::pair<const printer<T>*, const T*>*>(c);
        (*pp)(false, f, *v);
      },
      &ctx, limit);
}

TEST(Truncation, RenderingsAtTheLimit) {
  // The argument must be at least 2, as n - 2 is unsigned and would wrap.
  const auto s = [](std::size_t n) { return std::string(n - 2, 'x'); };  // quoted: n chars
  // 14 characters fit a limit of 14 exactly; one more leaves 14 - 14 = 0 characters of text before
  // the marker.
  EXPECT_EQ(show_limited(pp_string, s(14), 14), "\"" + s(14) + "\"");
  EXPECT_EQ(show_limited(pp_string, s(15), 14), "... (truncated)");
  std::vector<std::int64_t> many(100, 7);
  const std::string cut = show_limited(pp_list(pp_int), many, 30);
  EXPECT_EQ(cut, "[7; 7; 7; 7; 7; ... (truncated)");
  // The marker has 15 characters and follows limit - 14 of text, so a cut result is one longer
  // than the limit: 16 + 15 = 31.
  EXPECT_EQ(cut.size(), 31u);
  // 100 digits, 99 two-character separators and 2 brackets make 300.
  EXPECT_EQ(show_limited(pp_list(pp_int), many, 1000).size(), 3u * 100);
}

TEST(Truncation, WriterResultDoesNotDependOnHowTextIsChunked) {
  const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789";
  // The text has 36 characters, so 35 and 36 sit on either side of the cut.
  for (const std::int64_t limit : {14, 20, 35, 36, 50}) {
    std::string whole;
    Util::detail::truncating_write(whole, limit, text);
    for (const std::size_t step : {1u, 3u, 7u, 16u}) {
      std::string chunked;
      // With limit 20 and single characters, 20 are already written when the 21st arrives; the
      // writer must then go back to 6 and add the marker, and later chunks must change nothing.
      for (std::size_t i = 0; i < text.size(); i += step)
        Util::detail::truncating_write(chunked, limit, std::string_view(text).substr(i, step));
      EXPECT_EQ(chunked, whole) << "limit " << limit << ", chunks of " << step;
    }
    if (limit >= static_cast<std::int64_t>(text.size())) {
      EXPECT_EQ(whole, text);
    } else {
      EXPECT_EQ(whole, text.substr(0, static_cast<std::size_t>(limit - 14)) + "... (truncated)");
    }
  }
}

// Run by the test below in a fresh process with PLXUTILS_TRUNCATE set.
TEST(TruncationChild, ShowsUnderTheVariable) {
  const char* v = std::getenv("PLXUTILS_TRUNCATE");
  // An ordinary run of the whole suite, without the variable, ends here.
  if (v == nullptr) GTEST_SKIP() << "runs in a child process with PLXUTILS_TRUNCATE set";
  const std::string expected = std::getenv("EXPECTED_SHOW");
  std::vector<std::int64_t> xs(40);
  for (std::size_t i = 0; i < xs.size(); ++i) xs[i] = static_cast<std::int64_t>(i);
  EXPECT_EQ(to_show(pp_list(pp_int), xs), expected);
  // Twelve letters and two quotes are 14 characters, which fit even the smallest limit, so this
  // holds for every value the parent sets.
  EXPECT_EQ(to_show(pp_string, std::string(12, 'a')), "\"" + std::string(12, 'a') + "\"");
}

std::string self() {
  // `readlink` does not terminate what it writes, so the string is built from the returned length;
  // a failure gives an empty path.
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

TEST(Truncation, LimitIsReadFromTheEnvironment) {
  std::string full = "[0";
  for (int i = 1; i < 40; ++i) full += "; " + std::to_string(i);
  full += "]";
  // "5" acts as 14 and keeps no text; "20" keeps 20 - 14 = 6 characters, "[0; 1;". The last three
  // values set no limit.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"5", "... (truncated)"},
      {"20", "[0; 1;... (truncated)"},
      {"0", full},
      {"-3", full},
      {"abc", full},
  };
  for (const auto& [value, expected] : cases) {
    const Support::outcome r =
        Support::run_program({self(), "--gtest_filter=TruncationChild.*"},
                             {"PLXUTILS_TRUNCATE=" + value, "EXPECTED_SHOW=" + expected});
    EXPECT_EQ(r.exit_status, 0) << "PLXUTILS_TRUNCATE=" << value << "\n" << r.out << r.err;
    // The exit status is also 0 when the child skips its test or the filter matches none, so the
    // output must show that one test really passed.
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
  }
}

}  // namespace
