// Layout decisions of the engine, driven through format strings.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "format/fmt.h"
#include "format/printf.h"
#include "support/process.h"

namespace {

using Format::formatter;

// Renders with `body` on a string formatter of the given margin, flushed.
template <class F>
std::string render(int margin, F body) {
  std::string out;
  {
    formatter f = formatter::into(out);
    f.set_margin(margin);
    body(f);
    f.flush();
  }
  return out;
}

std::string dashes(int n) {
  return std::string(static_cast<std::size_t>(n), '-');
}

struct break_case {
  const char* name;
  int prefix;  // dashes before the hint
  int suffix;  // dashes after the hint
  const char* hint;
  std::string expected;
};

TEST(Engine, BreakAndCutHintsBreakOnlyWhenTheRestDoesNotFit) {
  const std::vector<break_case> cases = {
      {"break that fits exactly", 40, 37, "@ ", dashes(40) + " " + dashes(37)},
      {"break one column too long", 40, 38, "@ ", dashes(40) + "\n  " + dashes(38)},
      {"cut that fits exactly", 40, 38, "@,", dashes(40) + dashes(38)},
      {"cut one column too long", 40, 39, "@,", dashes(40) + "\n  " + dashes(39)},
      {"break with offset", 40, 38, "@;<1 3>", dashes(40) + "\n     " + dashes(38)},
      {"break with more spaces", 40, 30, "@;<5 0>", dashes(40) + "     " + dashes(30)},
  };
  for (const auto& c : cases) {
    const std::string out = render(78, [&](formatter& f) {
      f.open_box(2);
      f.print_string(dashes(c.prefix));
      Format::detail::run(f, c.hint, nullptr, nullptr);
      f.print_string(dashes(c.suffix));
      f.close_box();
    });
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(Engine, BreakSizeRunsToTheNextHintOfItsBoxOrItsEnd) {
  // The nested box counts whole; the text after the outer box does not.
  // (Measured only up to the inner hint, it would fit: "aaa bbb\n    ccc d".)
  EXPECT_EQ(render(10, [](formatter& f) { Format::fprintf(f, "@[aaa@ @[bbb@ ccc@]@ d@]"); }),
            "aaa\nbbb ccc d");
  EXPECT_EQ(render(12, [](formatter& f) { Format::fprintf(f, "@[aaaa@ bbbb@]zzzzzzzzzz"); }),
            "aaaa bbbbzzzzzzzzzz");
  // A forced break does not end the material of the hint before it.
  EXPECT_EQ(render(20, [](formatter& f) { Format::fprintf(f, "@[abc@ de@\nfghijklmnopqrstu@]"); }),
            "abc\nde\nfghijklmnopqrstu");
}

TEST(Engine, PackingBoxFillsLinesAndIndentsToItsMargin) {
  std::vector<int> xs;
  for (int i = 0; i < 12; ++i) xs.push_back(i * 11);
  const Fmt::t<int> num = [](formatter& f, const int& i) { f.print_int(i); };
  const std::string out = render(20, [&](formatter& f) {
    Format::fprintf(f, "xs = @[<2>[%a]@]", Fmt::list(num, Fmt::any<Fmt::unit>(";@ ")), xs);
  });
  EXPECT_EQ(out,
            "xs = [0; 11; 22; 33;\n"
            "       44; 55; 66;\n"
            "       77; 88; 99;\n"
            "       110; 121]");
}

TEST(Engine, IndentationIsCappedAtTheMaximum) {
  // A box opened at column 75 gets the maximum indentation as its margin.
  EXPECT_EQ(render(78, [](formatter& f) { Format::fprintf(f, "%s@[<2>ab@ cdefgh@]", dashes(75)); }),
            dashes(75) + "ab\n" + std::string(68, ' ') + "cdefgh");
  // So does a forced break in a box whose offset goes beyond it.
  EXPECT_EQ(render(78, [](formatter& f) { Format::fprintf(f, "@[<v 80>a@ b@\nc@]"); }),
            "a\n" + std::string(68, ' ') + "b\n" + std::string(68, ' ') + "c");
  std::string lower = render(78, [](formatter& f) {
    f.set_max_indent(4);
    Format::fprintf(f, "@[<8>a@\nb@]");
  });
  EXPECT_EQ(lower, "a\n    b");
}

TEST(Engine, ForcedBreakBeforeABoxClosesLeavesALineOfSpaces) {
  EXPECT_EQ(render(78, [](formatter& f) { Format::fprintf(f, "  @[ab@\n@]@\nc"); }), "  ab\n  \nc");
}

TEST(Engine, PlainNewlineKeepsTheColumnCount) {
  // After "abcdefghij\n" the column is 11, not 0: "klmnop" ends at 17 and
  // " qrstu" no longer fits within 20 columns.
  EXPECT_EQ(render(20, [](formatter& f) { Format::fprintf(f, "@[abcdefghij\nklmnop@ qrstu@]"); }),
            "abcdefghij\nklmnop\nqrstu");
  // The same words without the newline character fit.
  EXPECT_EQ(render(20, [](formatter& f) { Format::fprintf(f, "@[klmnop@ qrstu@]"); }),
            "klmnop qrstu");
  // A newline in printed text behaves the same and is not indented.
  EXPECT_EQ(render(20,
                   [](formatter& f) {
                     Format::fprintf(f, "  @[%s@ qrstu@]", std::string("abcdefgh\nklmnop"));
                   }),
            "  abcdefgh\nklmnop\n  qrstu");
}

TEST(Engine, HorizontalBoxNeverBreaks) {
  const std::string out =
      render(10, [](formatter& f) { Format::fprintf(f, "@[<h 0>aaaa@ bbbb@ cccc@,dddd@]"); });
  EXPECT_EQ(out, "aaaa bbbb ccccdddd");
}

TEST(Engine, UnlimitedMarginNeverBreaks) {
  std::string long_list;
  const std::string out = render(10, [&](formatter& f) {
    f.set_unlimited_margin();
    f.open_box(2);
    for (int i = 0; i < 500; ++i) {
      f.print_string("word");
      f.print_space();
      long_list += "word ";
    }
    f.close_box();
  });
  EXPECT_EQ(out, long_list);
}

TEST(Engine, VerticalAndAllOrNothingBoxes) {
  EXPECT_EQ(render(78, [](formatter& f) { Format::fprintf(f, "@[<v 2>a@ b@,c@]"); }),
            "a\n  b\n  c");
  EXPECT_EQ(render(20, [](formatter& f) { Format::fprintf(f, "@[<hv 1>(a@ b@ c)@]"); }), "(a b c)");
  EXPECT_EQ(render(8, [](formatter& f) { Format::fprintf(f, "@[<hv 1>(aa@ bb@ c)@]"); }),
            "(aa\n bb\n c)");
}

TEST(Engine, EndOfTextClosesBoxesAndEndsTheLine) {
  // After "@." the boxes are gone: a forced break goes back to column 0.
  EXPECT_EQ(render(78, [](formatter& f) { Format::fprintf(f, "  @[<2>a@[b@.c@\nd"); }),
            "  ab\nc\nd");
}

TEST(Engine, StylesWriteNothingWithoutARenderer) {
  const auto body = [](formatter& f) {
    Format::fprintf(f, "a%ab", Fmt::styled(Format::style::bold, Fmt::string()), std::string("X"));
  };
  EXPECT_EQ(render(78, body), "aXb");
  EXPECT_EQ(render(78,
                   [&](formatter& f) {
                     EXPECT_FALSE(f.styles_enabled());
                     f.set_style_renderer(Format::ansi_style);
                     EXPECT_TRUE(f.styles_enabled());
                     body(f);
                   }),
            "a\x1b[1mX\x1b[22mb");
}

TEST(Engine, StyleEscapesTakeNoColumns) {
  const auto red = Fmt::styled(Format::style::red, Fmt::string());
  const std::string out = render(10, [&](formatter& f) {
    f.set_style_renderer([](Format::style, bool on) { return on ? "<<<<<" : ">>>>>"; });
    Format::fprintf(f, "@[%a@ %a@]", red, std::string("aaaa"), red, std::string("bbbbb"));
  });
  EXPECT_EQ(out, "<<<<<aaaa>>>>> <<<<<bbbbb>>>>>");
}

TEST(Engine, CommaListOfQuotedNamesBreaksAtACommaToTheBoxMargin) {
  const std::vector<std::string> names = {"Invalid_argument", "Failure",        "Not_found",
                                          "Division_by_zero", "Stack_overflow", "Out_of_memory",
                                          "End_of_file",      "Sys_error"};
  const Fmt::t<std::string> quoted = [](formatter& f, const std::string& s) {
    Format::fprintf(f, "`%s'", s);
  };
  const std::string out = render(78, [&](formatter& f) {
    Format::fprintf(f, "declared:@\n  @[%a@]", Fmt::list(quoted, Fmt::comma()), names);
  });
  EXPECT_EQ(out,
            "declared:\n"
            "  `Invalid_argument', `Failure', `Not_found', `Division_by_zero',\n"
            "  `Stack_overflow', `Out_of_memory', `End_of_file', `Sys_error'");
}

TEST(Engine, LongStreamKeepsEveryLineWithinTheMargin) {
  // Thousands of hints in one box: the engine streams them out line by line.
  std::string expected_words;
  const std::string out = render(40, [&](formatter& f) {
    f.open_box(1);
    for (int i = 0; i < 5000; ++i) {
      // Appended rather than "w" + ...: g++ 12 at -O3 reports a false
      // -Wrestrict overlap in the inlined operator+.
      std::string w = "w";
      w += std::to_string(i);
      f.print_string(w);
      f.print_space();
      expected_words += w + " ";
    }
    f.close_box();
  });
  std::istringstream lines(out);
  std::string line, words;
  int count = 0;
  while (std::getline(lines, line)) {
    EXPECT_LE(line.size(), 40u) << line;
    words += (count++ == 0 ? line : line.substr(1)) + " ";
  }
  EXPECT_GT(count, 100);
  // The words come out in order, one space apart.
  std::string collapsed;
  for (std::size_t i = 0; i < words.size(); ++i)
    if (!(words[i] == ' ' && (collapsed.empty() || collapsed.back() == ' '))) collapsed += words[i];
  EXPECT_EQ(collapsed, expected_words);
}

TEST(Engine, FlushDecidesPendingHintsOnWhatCameSoFar) {
  std::string out;
  formatter f = formatter::into(out);
  f.set_margin(10);
  Format::fprintf(f, "@[abc@ def");
  EXPECT_EQ(out, "abc");  // the hint waits for what follows it
  f.flush();
  EXPECT_EQ(out, "abc def");
  Format::fprintf(f, "@ ghijk@]");
  f.flush();
  EXPECT_EQ(out, "abc def\nghijk");
}

TEST(Engine, SinkReceivesTextInChunks) {
  std::vector<std::string> chunks;
  {
    formatter f([&](std::string_view s) { chunks.emplace_back(s); });
    for (int i = 0; i < 100; ++i) Format::fprintf(f, "%d,@ ", i);
    EXPECT_TRUE(chunks.empty());
    f.print_newline();
    EXPECT_EQ(chunks.size(), 1u);
    f.print_string("tail");
  }  // destruction writes out the rest
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[1], "tail");
  EXPECT_EQ(chunks[0].substr(0, 12), "0, 1, 2, 3, ");
  EXPECT_EQ(chunks[0].back(), '\n');
}

TEST(Engine, ResetForgetsPendingTextAndBoxes) {
  std::string out;
  formatter f = formatter::into(out);
  f.set_margin(10);
  Format::fprintf(f, "  @[<4>abc@ def");
  f.reset();
  out.clear();
  Format::fprintf(f, "x@\ny@]@]z");
  f.flush();
  EXPECT_EQ(out, "x\nyz");
  EXPECT_EQ(f.margin(), 10);
}

TEST(Engine, RedirectedOutput) {
  std::string a, b;
  formatter f = formatter::into(a);
  f.print_string("one");
  f.set_buffer(b);
  f.print_string("two");
  std::string c;
  f.set_sink([&](std::string_view s) { c += s; });
  f.print_string("three");
  f.flush();
  EXPECT_EQ(a + "|" + b + "|" + c, "one|two|three");
}

TEST(Engine, ErrFormatterWritesToStandardError) {
  const Support::outcome r = Support::run_in_child([] {
    Format::fprintf(Fmt::stderr_formatter(), "@[<2>to@ stderr@]@.");
    return 0;
  });
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "to stderr\n");
}

}  // namespace
