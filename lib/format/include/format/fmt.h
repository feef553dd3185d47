// Formatting combinators over the engine: printers of values that compose.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "format/detail/fmt.h"
#include "format/formatter.h"
#include "plist/plist.h"
#include "values/function.h"
#include "values/unit.h"

namespace Fmt {

/// A printer of values of type T.
template <class T>
using t = std::function<void(Format::formatter&, const T&)>;

/// The value printed by printers that print no value (separators, constants).
using unit = Values::unit;

/// Prints a string as it is.
t<std::string> string();
/// Prints the constant `text`, interpreting its layout hints (@[ @] @  @, @;
/// @\n @. @?), whatever the value.
template <class T = unit>
t<T> any(std::string_view text) {
  return [text = std::string(text)](Format::formatter& out, const T&) {
    Format::detail::print_hints(out, text);
  };
}
/// Prints ",", then a break hint.
t<unit> comma();
/// Prints the elements with `elem`, `sep` between two consecutive ones;
/// nothing for an empty list.
template <class T>
t<std::vector<T>> list(t<T> elem, t<unit> sep) {
  return Format::detail::separated<std::vector<T>>(std::move(elem), std::move(sep));
}
template <class T>
t<Plist::plist<T>> plist(t<T> elem, t<unit> sep) {
  return Format::detail::separated<Plist::plist<T>>(std::move(elem), std::move(sep));
}
/// Prints `f(x)` with `p`.
template <class T, class U>
t<T> using_(std::function<U(const T&)> f, t<U> p) {
  return [f = std::move(f), p = std::move(p)](Format::formatter& out, const T& x) { p(out, f(x)); };
}
/// Prints with `p` inside the style `s` (written only on formatters whose
/// style renderer is enabled).
template <class T>
t<T> styled(Format::style s, t<T> p) {
  return [s, p = std::move(p)](Format::formatter& out, const T& x) {
    out.open_style(s);
    p(out, x);
    out.close_style(s);
  };
}

/// The formatter on standard error.
Format::formatter& stderr_formatter();

}  // namespace Fmt
