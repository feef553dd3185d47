#include "util/vertical.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using texts = std::vector<std::string>;
const auto same = [](const std::string& s) { return s; };

std::string n(int count, char c = ' ') {
  return std::string(static_cast<std::size_t>(count), c);
}

TEST(PrintVertical, OneIndentedLinePerCommand) {
  EXPECT_EQ(Util::print_vertical(same, texts{}), "");
  EXPECT_EQ(Util::print_vertical(same, texts{"c1", "c2"}), "   c1\n   c2\n");
  EXPECT_EQ(Util::print_vertical(same, texts{"c1", "c2"}, 0), "c1\nc2\n");
  EXPECT_EQ(
      Util::print_vertical([](int i) { return std::to_string(i * 2); }, std::vector<int>{1, -3}, 1),
      " 2\n -6\n");
}

TEST(PrintTripleVertical, ThreeEmptyListsWithTheDefaults) {
  // A = 0, W = 20, P = 0, Q = 11.
  const std::string bar = "|" + n(19);
  const std::string expected = n(10) + n(11) + bar + "\n" +  // prefix: bar
                               n(10) + n(11) + bar + "\n" +  // prefix: bar
                               n(10) + "." + n(21, '-') + ".\n" + n(10) + bar + "  " + bar + "\n";
  EXPECT_EQ(Util::print_triple_vertical(same, std::make_tuple(texts{}, texts{}, texts{})),
            expected);
}

TEST(PrintTripleVertical, ASmallTripleLaidOutByHand) {
  // Texts: prefix "a", "bbb"; left "cc"; right "d", "eeeee".
  // A = 5, W = max(5, 8) = 8, P = (5 - 1) / 2 = 2, Q = (8 + 3) / 2 = 5.
  // bar = "  |" padded to 8; centre("a") = 2 spaces + "a"; centre("bbb") =
  // 1 space + "bbb"; centre("cc") = 1 space + "cc"; centre("d") = 2 spaces
  // + "d"; centre("eeeee") = "eeeee"; every cell padded to 8.
  Util::triple_layout layout{.line_indent = 1, .min_column_width = 8, .prefix_centered = true};
  const std::string bar = "  |     ";
  const std::string expected = " " + n(5) + bar + "\n" +         //
                               " " + n(5) + "  a     " + "\n" +  //
                               " " + n(5) + " bbb    " + "\n" +  //
                               " " + n(5) + bar + "\n" +         //
                               " " + "  " + "." + n(9, '-') + ".\n" + " " + bar + "  " + bar +
                               "\n" +                                         //
                               " " + " cc     " + "  " + "  d     " + "\n" +  //
                               " " + n(8) + "  " + "eeeee   " + "\n";
  EXPECT_EQ(Util::print_triple_vertical(same, texts{"a", "bbb"}, texts{"cc"}, texts{"d", "eeeee"},
                                        layout),
            expected);
}

TEST(PrintTripleVertical, PrefixNotCentredAndTextsWiderThanTheMinimum) {
  // Texts: prefix "xy"; left "long-text" (9), "p"; right empty.
  // A = 9, W = 9, P = 4, Q = 6 (unused): the prefix lines are the cell, two
  // spaces and an empty cell; the left column outlasts the right one.
  Util::triple_layout layout{.line_indent = 0, .min_column_width = 3, .prefix_centered = false};
  const std::string bar = "    |    ";
  const std::string empty = n(9);
  const std::string expected = bar + "  " + empty + "\n" +          //
                               "   xy    " + "  " + empty + "\n" +  //
                               bar + "  " + empty + "\n" +          //
                               "    ." + n(10, '-') + ".\n" +       //
                               bar + "  " + bar + "\n" +            //
                               "long-text" + "  " + empty + "\n" +  //
                               "    p    " + "  " + empty + "\n";
  EXPECT_EQ(
      Util::print_triple_vertical(same, texts{"xy"}, texts{"long-text", "p"}, texts{}, layout),
      expected);
}

TEST(PrintTripleVertical, ShowIsAppliedToEveryElement) {
  std::vector<int> seen;
  auto show = [&](int i) {
    seen.push_back(i);
    return std::to_string(i);
  };
  std::string text = Util::print_triple_vertical(
      show, std::make_tuple(std::vector<int>{1}, std::vector<int>{2, 3}, std::vector<int>{4}));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
  // Each line is as wide as the indentation and the geometry make it.
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 3u + 1u + 3u);
}

}  // namespace

TEST(PrintColumnsVertical, ThreeColumnsLaidOutByHand) {
  // Texts: prefix "a"; columns "bb" / "c", "d" / "eeee".
  // A = 4, W = max(4, 6) = 6, P = (4 - 1) / 2 = 1, a text of one or two
  // characters centred by one space, the centred prefix shifted by
  // ((3 - 1) x (6 + 2) + 1) / 2 = 8: the prefix sits above the middle bar.
  Util::triple_layout layout{.line_indent = 1, .min_column_width = 6, .prefix_centered = true};
  const std::string bar = " |    ";
  const std::string expected = " " + n(8) + bar + "\n" +       //
                               " " + n(8) + " a    " + "\n" +  //
                               " " + n(8) + bar + "\n" +       //
                               " " + " " + "." + n(7, '-') + "." + n(7, '-') + ".\n" + " " + bar +
                               "  " + bar + "  " + bar + "\n" +  //
                               " " + " bb   " + "  " + " c    " + "  " + "eeee  " + "\n" + " " +
                               n(6) + "  " + " d    " + "  " + n(6) + "\n";
  const std::vector<texts> columns{{"bb"}, {"c", "d"}, {"eeee"}};
  EXPECT_EQ(Util::print_columns_vertical(same, texts{"a"}, columns, layout), expected);
}
