// Template definitions of the formatting combinators (see fmt.h).
#pragma once

#include <utility>

#include "format/fmt.h"
#include "format/printf.h"

namespace Fmt {
namespace detail {
/// Prints `text`, interpreting its layout hints; '%' is an ordinary character.
void print_hints(Format::formatter& out, std::string_view text);
}  // namespace detail

template <class T>
t<T> any(std::string_view text) {
  return [text = std::string(text)](Format::formatter& out, const T&) {
    detail::print_hints(out, text);
  };
}

namespace detail {
/// The printer of any container of T behind `list` and `plist`.
template <class C, class T>
t<C> separated(t<T> elem, t<unit> sep) {
  return [elem = std::move(elem), sep = std::move(sep)](Format::formatter& out, const C& xs) {
    bool first = true;
    for (const T& x : xs) {
      if (!first) sep(out, unit{});
      first = false;
      elem(out, x);
    }
  };
}
}  // namespace detail

template <class T>
t<std::vector<T>> list(t<T> elem, t<unit> sep) {
  return detail::separated<std::vector<T>>(std::move(elem), std::move(sep));
}

template <class T>
t<Plist::plist<T>> plist(t<T> elem, t<unit> sep) {
  return detail::separated<Plist::plist<T>>(std::move(elem), std::move(sep));
}

template <class T, class U>
t<T> using_(std::function<U(const T&)> f, t<U> p) {
  return [f = std::move(f), p = std::move(p)](Format::formatter& out, const T& x) { p(out, f(x)); };
}

template <class T>
t<T> styled(Format::style s, t<T> p) {
  return [s, p = std::move(p)](Format::formatter& out, const T& x) {
    out.open_style(s);
    p(out, x);
    out.close_style(s);
  };
}

}  // namespace Fmt
