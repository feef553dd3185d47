// Text styles of the engine: what can be requested, and how a renderer turns
// a style into control text. A formatter writes styles only when it has a
// renderer.
#pragma once

#include <string>

#include "values/function.h"

namespace Format {

/// The text styles that can be requested; they are written only when the
/// formatter has a style renderer (see `set_style_renderer`).
enum class style { bold, underline, red, green, yellow, blue, magenta, cyan };

/// Turns a style into the control text that starts (`on` true) or ends it.
using style_renderer = std::function<std::string(style, bool on)>;

/// A renderer writing ANSI terminal escapes: each style ends with the escape
/// that resets only that attribute, so nested styles survive an inner end.
std::string ansi_style(style s, bool on);

}  // namespace Format
