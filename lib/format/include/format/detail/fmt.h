// Internals of the formatting combinators ("format/fmt.h"). Not for users.
#pragma once

#include <string_view>
#include <utility>

#include "format/formatter.h"
#include "values/function.h"
#include "values/unit.h"

namespace Format::detail {

/// Prints `text`, interpreting its layout hints; '%' is an ordinary character.
void print_hints(formatter& out, std::string_view text);

/// The printer of any container of T behind `Fmt::list` and `Fmt::plist`.
template <class C, class T>
std::function<void(formatter&, const C&)> separated(
    std::function<void(formatter&, const T&)> elem,
    std::function<void(formatter&, const Values::unit&)> sep) {
  return [elem = std::move(elem), sep = std::move(sep)](formatter& out, const C& xs) {
    bool first = true;
    for (const T& x : xs) {
      if (!first) sep(out, Values::unit{});
      first = false;
      elem(out, x);
    }
  };
}

}  // namespace Format::detail
