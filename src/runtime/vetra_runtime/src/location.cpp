/*
 * Builds source locations and prints them. pp_loc fetches the shared printer, which
 * location_printer makes on its first call by handing unstyled, the plain text, to styled_list
 * with underline and bold.
 */
#include "vetra_runtime/location.h"

#include "format/printf.h"
#include "internal.h"
#include "vetra_runtime/detail/styles.h"

namespace Vetra_runtime {
namespace {

void unstyled(Format::formatter& out, const location& loc) {
  const text_position& s = loc.start_pos;
  const text_position& e = loc.end_pos;
  // Both columns count from the start position's line_start: with line_start 100 and offsets 104
  // and 109 this prints characters 4-9.
  Format::fprintf(out, "File \"%s\", line %d, characters %d-%d:", s.file_name, s.line,
                  s.offset - s.line_start, e.offset - s.line_start);
}

}  // namespace

location span_on_line(std::string_view file, std::int64_t line, std::int64_t line_start,
                      std::int64_t first_column, std::int64_t end_column) {
  return {{std::string(file), line, line_start, line_start + first_column},
          {std::string(file), line, line_start, line_start + end_column}};
}

const Fmt::t<location>& detail::location_printer() {
  static const Fmt::t<location> styled =
      detail::styled_list<location>({Format::style::underline, Format::style::bold}, unstyled);
  return styled;
}

void pp_loc(Format::formatter& out, const location& loc) {
  detail::location_printer()(out, loc);
}

}  // namespace Vetra_runtime
