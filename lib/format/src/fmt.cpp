#include "format/fmt.h"

namespace Fmt {

void detail::print_hints(Format::formatter& out, std::string_view text) {
  Format::detail::run(out, text, nullptr, nullptr);
}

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
