/*
 * Prints a source location, underlined and bold, through one shared printer built on first use.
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
  // Both columns count from the beginning of the start line, even when the end lies on a later
  // one: line_start 100 with offsets 104 and 130 prints 4-30.
  Format::fprintf(out, "File \"%s\", line %d, characters %d-%d:", s.file_name, s.line,
                  s.offset - s.line_start, e.offset - s.line_start);
}

}  // namespace

const Fmt::t<location>& detail::location_printer() {
  static const Fmt::t<location> styled =
      detail::styled_list<location>({Format::style::underline, Format::style::bold}, unstyled);
  return styled;
}

void pp_loc(Format::formatter& out, const location& loc) {
  detail::location_printer()(out, loc);
}

}  // namespace Vetra_runtime
