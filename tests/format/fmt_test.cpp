// The combinators over the engine.
#include <gtest/gtest.h>

#include "format/fmt.h"
#include "format/printf.h"

namespace {

using Format::formatter;

// The text is complete only once the formatter is destroyed, which writes out what is still
// pending. That is why it has a scope of its own and the return stands outside it.
template <class T>
std::string render(const Fmt::t<T>& p, const T& x, int margin = 78) {
  std::string out;
  {
    formatter f = formatter::into(out);
    f.set_margin(margin);
    p(f, x);
  }
  return out;
}

const Fmt::t<int> num = [](formatter& f, const int& i) { f.print_int(i); };

TEST(Fmt, StringAndAny) {
  // A string is written as it stands, hints and percent signs included, whereas the argument of
  // any is read as a format.
  EXPECT_EQ(render(Fmt::string(), std::string("a@ b%d")), "a@ b%d");
  // The vertical box opens at column 1, after the bracket, and adds its offset of 1, so "y" lands
  // at column 2.
  EXPECT_EQ(render(Fmt::any<int>("[@[<v 1>x@ y@]] 5%"), 0), "[x\n  y] 5%");
  EXPECT_EQ(render(Fmt::any("done@."), Fmt::unit{}), "done\n");
}

TEST(Fmt, Lists) {
  const auto semi = Fmt::any(";@ ");
  EXPECT_EQ(render(Fmt::list(num, semi), std::vector<int>{}), "");
  EXPECT_EQ(render(Fmt::list(num, semi), std::vector<int>{1}), "1");
  EXPECT_EQ(render(Fmt::list(num, Fmt::comma()), std::vector<int>{1, 2, 3}), "1, 2, 3");
  EXPECT_EQ(render(Fmt::plist(num, semi), Plist::plist<int>{4, 5}), "4; 5");
  EXPECT_EQ(render(Fmt::plist(num, semi), Plist::plist<int>{}), "");
  // The comma's hint breaks like any other.
  const Fmt::t<std::vector<int>> boxed = [](formatter& f, const std::vector<int>& xs) {
    Format::fprintf(f, "@[%a@]", Fmt::list(num, Fmt::comma()), xs);
  };
  // "100, 200," takes exactly the 9 columns of the margin and stays on one line; 300 no longer
  // fits and moves to the next.
  EXPECT_EQ(render(boxed, {100, 200, 300}, 9), "100, 200,\n300");
}

TEST(Fmt, UsingAndStyled) {
  // Turns a printer of int into one of strings by mapping each string to its length first, so
  // "four" prints as 4.
  const auto length = Fmt::using_<std::string, int>(
      [](const std::string& s) { return static_cast<int>(s.size()); }, num);
  EXPECT_EQ(render(length, std::string("four")), "4");
  const auto bold = Fmt::styled(Format::style::bold, length);
  EXPECT_EQ(render(bold, std::string("ab")), "2");
  std::string out;
  {
    formatter f = formatter::into(out);
    f.set_style_renderer(Format::ansi_style);
    bold(f, std::string("ab"));
    // Nested styles close in reverse order: underline opens first and ends last, around cyan.
    Fmt::styled(Format::style::underline, Fmt::styled(Format::style::cyan, Fmt::string()))(
        f, std::string("u"));
    // Without a renderer the same styled printer writes its plain text again, here the bare 3.
    f.set_style_renderer(nullptr);
    bold(f, std::string("abc"));
  }
  EXPECT_EQ(out, "\x1b[1m2\x1b[22m\x1b[4m\x1b[36mu\x1b[39m\x1b[24m3");
}

TEST(Fmt, StderrFormatterIsTheEngineOne) {
  // The addresses are compared, so this must be one shared object. The defaults read below would
  // no longer hold if a test in this process changed its margin.
  EXPECT_EQ(&Fmt::stderr_formatter(), &Format::err_formatter());
  EXPECT_EQ(Fmt::stderr_formatter().margin(), 78);
  EXPECT_EQ(Fmt::stderr_formatter().max_indent(), 68);
}

}  // namespace
