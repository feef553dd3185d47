// A typed front for the engine: format strings in the notation of the
// box-based pretty-printer, checked at compile time against their arguments.
//
//   %s  a string (anything convertible to std::string_view)
//   %d  an integer (any integral type but bool and char)
//   %a  two arguments: a callback callable as p(formatter&, value), then the value
//   %%  a percent sign
//   @[  @[<n>  @[<h n>  @[<v n>  @[<hv n>  @[<b n>  @[<hov n>   open a box
//       (b and hov are the same packing box as "@[<n>"; n may be left out)
//   @]  close a box          @\n  forced line break     @.  end of text
//   @   (at-space) break hint     @,  cut hint    @;  break hint    @;<n m>  break(n, m)
//   @?  flush                @@  an at sign
// Any other character, a newline included, is printed as it is; so is an at
// sign before any other character. A malformed box or break specification,
// a '%' before another character, or arguments of the wrong number or kind
// fail to compile.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "format/detail/printf.h"
#include "format/formatter.h"

namespace Format {

/// A format string whose directives match the argument types `Args`.
template <class... Args>
struct format_string {
  consteval format_string(const char* s) : text(s) {  // NOLINT: implicit on purpose
    detail::check_format<Args...>(text);
  }
  std::string_view text;
};

/// Prints `format` with `args` on `out`.
template <class... Args>
void fprintf(formatter& out, format_string<std::type_identity_t<Args>...> format, Args&&... args) {
  detail::print_checked(out, format.text, args...);
}

/// Renders `format` with `args` into a fresh string with the default margins.
template <class... Args>
std::string sprintf(format_string<std::type_identity_t<Args>...> format, Args&&... args) {
  std::string text;
  {
    formatter out = formatter::into(text);
    detail::print_checked(out, format.text, args...);
    out.flush();
  }
  return text;
}

}  // namespace Format
