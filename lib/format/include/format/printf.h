// A typed front for the engine: format strings in the notation of the
// box-based pretty-printer, checked at compile time against their arguments.
//
//   %s  a string (anything convertible to std::string_view)
//   %d  an integer
//   %a  two arguments: a printer callable as p(formatter&, value), then the value
//   %%  a percent sign
//   @[  @[<n>  @[<h n>  @[<v n>  @[<hv n>  @[<b n>  @[<hov n>   open a box
//   @]  close a box          @\n  forced line break     @.  end of text
//   @   (at-space) break hint     @,  cut hint    @;  break hint    @;<n m>  break(n, m)
//   @?  flush                @@  an at sign
// Any other character, a newline included, is printed as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "format/formatter.h"

namespace Format {
namespace detail {

/// The number of arguments a format string takes, or -1 if it is malformed.
consteval int count_arguments(std::string_view f) {
  int n = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') continue;
    if (++i == f.size()) return -1;
    switch (f[i]) {
      case 's':
      case 'd': n += 1; break;
      case 'a': n += 2; break;
      case '%': break;
      default: return -1;
    }
  }
  return n;
}

/// Interprets `f` on `out`, calling `arg(k, out)` for the k-th directive
/// (counting %a as one directive). Defined in the engine's library.
void run(formatter& out, std::string_view f, void (*arg)(const void*, int, formatter&),
         const void* args);

}  // namespace detail

/// A format string whose directives match the argument types `Args`.
template <class... Args>
struct fmt {
  consteval fmt(const char* s) : text(s) {  // NOLINT: implicit on purpose
    if (detail::count_arguments(text) != static_cast<int>(sizeof...(Args))) throw "bad format";
  }
  std::string_view text;
};

/// Prints `format` with `args` on `out`.
template <class... Args>
void fprintf(formatter& out, fmt<std::type_identity_t<Args>...> format, Args&&... args);

/// Renders `format` with `args` into a fresh string with the default margins.
template <class... Args>
std::string sprintf(fmt<std::type_identity_t<Args>...> format, Args&&... args);

}  // namespace Format

#include "format/printf_impl.h"
