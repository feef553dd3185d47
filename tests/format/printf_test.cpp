// The typed format front: compile-time checks and the run-time notation.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

#include "format/printf.h"

namespace {

using Format::formatter;
using Format::detail::count_arguments;
using Format::detail::format_problem;

// `%a` takes two arguments, a printer and the value passed to it, so `int_printer, 42` prints 42
// and the count below is 4: one for `%s`, one for `%d`, two for `%a`, none for `%%`.
const auto int_printer = [](formatter& f, const int& i) { f.print_int(i); };
using int_printer_t = decltype(int_printer);

// Formats that must not compile, checked through the function that the
// format type's constructor consults.
static_assert(count_arguments("a %s b %d %a %%") == 4);
// -1 marks a malformed format: here a lone percent sign at the end, then an unknown conversion, a
// box whose angle brackets hold no valid specification, and a break with one number instead of
// two.
static_assert(count_arguments("100%") == -1);
static_assert(count_arguments("%x") == -1);
static_assert(count_arguments("@[<2 oops>") == -1);
static_assert(count_arguments("@;<1>") == -1);
// A null result means that the argument types fit the conversions in number, order and type.
static_assert(format_problem<int>("%d") == nullptr);
static_assert(format_problem<const char (&)[3], std::string&>("%s%s") == nullptr);
static_assert(format_problem<int_printer_t, int>("%a") == nullptr);
static_assert(format_problem<>("%d") != nullptr);
static_assert(format_problem<int, int>("%d") != nullptr);
static_assert(format_problem<int>("%s") != nullptr);
static_assert(format_problem<std::string>("%d") != nullptr);
// bool is refused although it is an integral type in C++.
static_assert(format_problem<bool>("%d") != nullptr);
// The three ways to misuse `%a`: a first argument that is no printer, a printer for another type,
// and a printer without its value.
static_assert(format_problem<int, int>("%a") != nullptr);
static_assert(format_problem<int_printer_t, std::string>("%a") != nullptr);
static_assert(format_problem<int_printer_t>("%a") != nullptr);
static_assert(format_problem<>("@[<hv 3>@;<2 -1>@]") == nullptr);

std::string show(int margin, auto body) {
  std::string out;
  {
    // The body never flushes, so the block has to end the formatter's life before `out` is
    // returned; otherwise pending text could be missing from it.
    formatter f = formatter::into(out);
    f.set_margin(margin);
    body(f);
  }
  return out;
}

TEST(Printf, Conversions) {
  const std::string s = "str";
  const std::string_view v = "view";
  EXPECT_EQ(Format::sprintf("%s|%s|%s|%s", "lit", s, v, s.c_str()), "lit|str|view|str");
  // The two extremes show that signed and unsigned values keep their own range: passed through a
  // signed 64-bit integer, ULLONG_MAX would come out as -1.
  EXPECT_EQ(Format::sprintf("%d %d %d %d", -5, 0u, LLONG_MIN, ULLONG_MAX),
            "-5 0 -9223372036854775808 18446744073709551615");
  EXPECT_EQ(Format::sprintf("<%a>", int_printer, 42), "<42>");
  const std::function<void(formatter&, const std::string&)> quoted =
      [](formatter& f, const std::string& x) { Format::fprintf(f, "\"%s\"", x); };
  EXPECT_EQ(Format::sprintf("%a and %a", quoted, s, quoted, std::string("b")), "\"str\" and \"b\"");
}

TEST(Printf, LiteralCharacters) {
  // Only a doubled at sign is an escape here; one followed by a letter, by a conversion or by the
  // end of the text is kept as it stands.
  EXPECT_EQ(Format::sprintf("100%% @@ me@example"), "100% @ me@example");
  EXPECT_EQ(Format::sprintf("a@%d", 7), "a@7");
  EXPECT_EQ(Format::sprintf("tab\tnew\nline"), "tab\tnew\nline");
  EXPECT_EQ(Format::sprintf("end@"), "end@");
}

TEST(Printf, HintNotation) {
  struct hint_case {
    const char* name;
    int margin;
    std::string out;
    std::string expected;
  };
  // The margins are chosen to force or just avoid a split. "abc def" needs 7 columns, so at margin
  // 6 the break splits and "def" is indented by the box's offset of 3, while "a b c d e" fills
  // margin 9 exactly and stays on one line.
  const std::vector<hint_case> cases = {
      {"box with offset", 6, show(6, [](formatter& f) { Format::fprintf(f, "@[<3>abc@ def@]"); }),
       "abc\n   def"},
      {"box without offset", 6, show(6, [](formatter& f) { Format::fprintf(f, "x@[abc@ def@]"); }),
       "xabc\n def"},
      {"b and hov boxes pack", 9,
       show(9, [](formatter& f) { Format::fprintf(f, "@[<b 1>a@ b@ c@ d@ e@]@[<hov>@]"); }),
       "a b c d e"},
      {"vertical box", 78, show(78, [](formatter& f) { Format::fprintf(f, "@[<v>a@,b@]"); }),
       "a\nb"},
      {"hv box that fits", 78, show(78, [](formatter& f) { Format::fprintf(f, "@[<hv2>a@ b@]"); }),
       "a b"},
      {"break with spaces and offset", 5,
       show(5, [](formatter& f) { Format::fprintf(f, "@[abc@;<3 2>def@]"); }), "abc\n  def"},
      {"flush", 78, show(78, [](formatter& f) { Format::fprintf(f, "@[a@?b@]"); }), "ab"},
      {"end of text", 78, show(78, [](formatter& f) { Format::fprintf(f, "@[<4>a@.b@\nc"); }),
       "a\nb\nc"},
      {"extra close ignored", 78, show(78, [](formatter& f) { Format::fprintf(f, "a@]@]b"); }),
       "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, c.expected) << c.name;
}

TEST(Printf, SprintfUsesTheDefaultMargin) {
  // 70 letters, a space and 7 more make 78 columns, which still fit; adding " c" would make 80, so
  // only the second break splits.
  const std::string words = "@[" + std::string(70, 'a') + "@ bbbbbbb@ c@]";
  std::string out;
  {
    formatter f = formatter::into(out);
    Format::detail::run(f, words, nullptr, nullptr);
  }
  EXPECT_EQ(out, std::string(70, 'a') + " bbbbbbb\nc");
  EXPECT_EQ(Format::sprintf("@[%s@ bbbbbbb@ c@]", std::string(70, 'a')), out);
}

TEST(Printf, RunTimeHintsTolerateMalformedSpecifications) {
  std::string out;
  {
    formatter f = formatter::into(out);
    // Calling run directly avoids the compile-time check, which would reject this text. At run
    // time the malformed parts are printed as they were written.
    Format::detail::run(f, "@[<2 oops>x@;<1>y 5% @q", nullptr, nullptr);
  }
  EXPECT_EQ(out, "@[<2 oops>x@;<1>y 5% @q");
}

}  // namespace
