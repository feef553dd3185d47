// Styling of printers by a list of text styles, shared by the location
// printer and the report printers of this library.
#pragma once

#include <vector>

#include "format/fmt.h"
#include "format/formatter.h"

namespace Vetra_runtime::detail {

/// Wraps `p` in `Fmt::styled` once per style of `styles`, the first style
/// innermost: {underline, bold} gives bold(underline(p)).
template <class T>
Fmt::t<T> styled_list(const std::vector<Format::style>& styles, Fmt::t<T> p) {
  for (Format::style s : styles) p = Fmt::styled(s, std::move(p));
  return p;
}

}  // namespace Vetra_runtime::detail
