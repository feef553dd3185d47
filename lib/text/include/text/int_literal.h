// Reading an integer literal, as the command line and the environment
// variables of the system write them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Text {

/// The native integer (-2^62 .. 2^62-1) that `text` denotes, or nothing: an
/// optional sign, then decimal digits or digits after a 0x, 0o or 0b prefix;
/// underscores after the first digit are ignored. A value outside the native
/// range does not parse.
std::optional<std::int64_t> parse_int_literal(std::string_view text);

}  // namespace Text
