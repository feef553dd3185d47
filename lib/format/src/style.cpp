/*
 * Maps a style and an on/off flag to its ANSI escape sequence. The colours share the off code 39,
 * which selects the default foreground, while bold and underline each have their own.
 */
#include "format/style.h"

namespace Format {

std::string ansi_style(style s, bool on) {
  switch (s) {
    case style::bold:
      return on ? "\x1b[1m" : "\x1b[22m";
    case style::underline:
      return on ? "\x1b[4m" : "\x1b[24m";
    case style::red:
      return on ? "\x1b[31m" : "\x1b[39m";
    case style::green:
      return on ? "\x1b[32m" : "\x1b[39m";
    case style::yellow:
      return on ? "\x1b[33m" : "\x1b[39m";
    case style::blue:
      return on ? "\x1b[34m" : "\x1b[39m";
    case style::magenta:
      return on ? "\x1b[35m" : "\x1b[39m";
    case style::cyan:
      return on ? "\x1b[36m" : "\x1b[39m";
  }
  // A value that matches no case gives an empty string.
  return {};
}

}  // namespace Format
