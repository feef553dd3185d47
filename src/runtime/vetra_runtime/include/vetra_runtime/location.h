// Source locations of specification terms and their printed text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "format/formatter.h"

namespace Vetra_runtime {

/// A point in an annotated source file.
struct text_position {
  std::string file_name;        ///< the file's name as written in reports
  std::int64_t line = 1;        ///< line number, the first line being 1
  std::int64_t line_start = 0;  ///< offset of the first character of that line
  std::int64_t offset = 0;      ///< offset of the point from the start of the file

  friend bool operator==(const text_position&, const text_position&) = default;
};

/// The span of a specification term: its first character and the point just
/// after its last one.
struct location {
  text_position start_pos;
  text_position end_pos;

  friend bool operator==(const location&, const location&) = default;
};

/// The span of columns `first_column` up to (not including) `end_column` of
/// line `line` of `file`, a line whose first character is at offset
/// `line_start`. Built in the library, so that a checker naming clauses by
/// hand compiles none of its strings.
location span_on_line(std::string_view file, std::int64_t line, std::int64_t line_start,
                      std::int64_t first_column, std::int64_t end_column);

/// Prints `File "<file>", line <l>, characters <c1>-<c2>:`, underlined and
/// bold, where both columns are counted from the start of the start line
/// (also when the span ends on a later line).
void pp_loc(Format::formatter& out, const location& loc);

}  // namespace Vetra_runtime
