// Native integers from text, as the command line and the environment write
// them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace QCheck::Test {

/// The native integer that `text` denotes (decimal, or 0x/0o/0b prefixed,
/// optional sign, '_' between digits), or nothing.
std::optional<std::int64_t> parse_int(std::string_view text);

}  // namespace QCheck::Test
