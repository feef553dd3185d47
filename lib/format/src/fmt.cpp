/*
 * Builds small printers as callables over a formatter, and runs format text that takes no
 * arguments.
 */
#include "format/fmt.h"

#include "format/detail/printf.h"

namespace Format::detail {

void print_hints(formatter& out, std::string_view text) {
  // With a null arg, run treats percent signs as ordinary text.
  run(out, text, nullptr, nullptr);
}

}  // namespace Format::detail

namespace Fmt {

t<std::string> string() {
  return [](Format::formatter& out, const std::string& s) { out.print_string(s); };
}

t<unit> comma() {
  return [](Format::formatter& out, const unit&) {
    out.print_char(',');
    out.print_space();
  };
}

Format::formatter& stderr_formatter() {
  return Format::err_formatter();
}

}  // namespace Fmt
