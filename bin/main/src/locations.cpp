/*
 * Holds the source positions that the model and the checker attach to the expressions they
 * evaluate. Each accessor builds its location on first use and then returns the same object, so
 * callers may keep the reference.
 */
#include "main/locations.h"

namespace Main::Locations {
namespace {

// Offsets count from the start of the text, not of the line; a column is the offset minus its
// line's start. For initial_vertices, 564 - 542 = 22 and 566 - 542 = 24, so the span covers
// columns 22 to 24.
Vetra_runtime::location span(std::int64_t start_line, std::int64_t start_line_start,
                             std::int64_t start_offset, std::int64_t end_line,
                             std::int64_t end_line_start, std::int64_t end_offset) {
  return {{"path", start_line, start_line_start, start_offset},
          {"path", end_line, end_line_start, end_offset}};
}

}  // namespace

const Vetra_runtime::location& assoc_body() {
  // The one span that crosses lines, hence two different line starts.
  static const Vetra_runtime::location loc = span(3, 120, 126, 5, 158, 215);
  return loc;
}
const Vetra_runtime::location& initial_vertices() {
  static const Vetra_runtime::location loc = span(13, 542, 564, 13, 542, 566);
  return loc;
}
const Vetra_runtime::location& initial_edges() {
  static const Vetra_runtime::location loc = span(14, 567, 590, 14, 567, 592);
  return loc;
}
const Vetra_runtime::location& add_vertex_vertices() {
  static const Vetra_runtime::location loc = span(19, 742, 764, 19, 742, 780);
  return loc;
}
const Vetra_runtime::location& add_edge_vertices() {
  static const Vetra_runtime::location loc = span(24, 958, 980, 24, 958, 1003);
  return loc;
}
const Vetra_runtime::location& add_edge_edges() {
  static const Vetra_runtime::location loc = span(25, 1004, 1027, 25, 1004, 1078);
  return loc;
}
const Vetra_runtime::location& check_path_precondition() {
  static const Vetra_runtime::location loc = span(43, 1820, 1835, 43, 1820, 1852);
  return loc;
}
const Vetra_runtime::location& check_path_not_found() {
  static const Vetra_runtime::location loc = span(44, 1853, 1879, 44, 1853, 1884);
  return loc;
}

}  // namespace Main::Locations
