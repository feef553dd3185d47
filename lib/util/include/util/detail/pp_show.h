// Internals of `Util::Pp::to_show`: the one-line rendering with its
// truncation limit (PLXUTILS_TRUNCATE). Not for users.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "format/formatter.h"

namespace Util::detail {
/// Parses an integer literal: optional sign, then decimal digits or digits
/// after 0x, 0o or 0b; underscores after the first digit are ignored. Nothing
/// when it is malformed or outside -2^62 .. 2^62-1.
std::optional<std::int64_t> parse_int_literal(std::string_view text);
/// The truncation limit for the variable's text (null when unset).
std::optional<std::int64_t> truncation_limit_of(const char* text);
/// The limit read from PLXUTILS_TRUNCATE at first use.
std::optional<std::int64_t> truncation_limit();
/// Adds `chunk` to `buffer` under the limit (at least 14): whole while it
/// fits, then the marker "... (truncated)" once.
void truncating_write(std::string& buffer, std::int64_t limit, std::string_view chunk);
/// Runs `body(ctx, f)` on a one-line formatter, with `limit` (none when
/// nothing) applied, and returns the text.
std::string render(void (*body)(const void* ctx, Format::formatter&), const void* ctx,
                   std::optional<std::int64_t> limit);
}  // namespace Util::detail
