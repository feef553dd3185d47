#include <gtest/gtest.h>

#include <string>

#include "fixture.h"
#include "format/printf.h"
#include "vetra_runtime/location.h"

namespace {

using Vetra_runtime::location;
using Vetra_runtime::text_position;

TEST(PpLoc, ColumnsCountFromTheStartLine) {
  struct row {
    location loc;
    const char* text;
  };
  const row rows[] = {
      {vetra_test::line_44(), "File \"path\", line 44, characters 26-31:"},
      // The end column of a span over several lines is still relative to
      // the start line.
      {vetra_test::lines_3_to_5(), "File \"path\", line 3, characters 6-95:"},
      {{{"path", 1, 0, 0}, {"path", 1, 0, 0}}, "File \"path\", line 1, characters 0-0:"},
      // The file name is printed as it is, not escaped.
      {{{"dir/a b.mli", 7, 10, 12}, {"dir/a b.mli", 7, 10, 20}},
       "File \"dir/a b.mli\", line 7, characters 2-10:"},
  };
  for (const row& r : rows) {
    const std::string text = Format::sprintf("%a", Vetra_runtime::pp_loc, r.loc);
    EXPECT_EQ(text, r.text);
    EXPECT_FALSE(vetra_test::has_escape(text));
  }
}

TEST(PpLoc, KeepsItsLineInsideBoxes) {
  // The layout in which violated clauses are listed: the location, then the
  // clause text two columns further in, inside a box at column 2.
  const std::string text = Format::sprintf("  @[@[%a@\n  @[%s@]@]@\n@]", Vetra_runtime::pp_loc,
                                           vetra_test::line_44(), "false");
  EXPECT_EQ(text, "  File \"path\", line 44, characters 26-31:\n    false\n  ");
}

// A span on one line, from its columns: both points on that line, their
// offsets counted from the start of the file.
TEST(Location, SpanOnLineCountsColumnsFromTheLineStart) {
  EXPECT_EQ(Vetra_runtime::span_on_line("path", 44, 1000, 26, 31),
            (location{{"path", 44, 1000, 1026}, {"path", 44, 1000, 1031}}));
  EXPECT_EQ(Vetra_runtime::span_on_line("", 1, 0, 0, 0), (location{{"", 1, 0, 0}, {"", 1, 0, 0}}));
  const std::string text = Format::sprintf(
      "%a", Vetra_runtime::pp_loc, Vetra_runtime::span_on_line("phone_book", 12, 310, 12, 53));
  EXPECT_EQ(text, "File \"phone_book\", line 12, characters 12-53:");
}

TEST(Location, StructuralEquality) {
  const location a = vetra_test::line_44();
  location b = a;
  EXPECT_EQ(a, b);
  b.end_pos.offset += 1;
  EXPECT_NE(a, b);
  b = a;
  b.start_pos.file_name = "other";
  EXPECT_NE(a, b);
  EXPECT_NE(vetra_test::line_44(), vetra_test::lines_3_to_5());
  EXPECT_EQ((text_position{"path", 3, 120, 126}), vetra_test::lines_3_to_5().start_pos);
}

}  // namespace
