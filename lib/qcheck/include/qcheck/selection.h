// Choosing tests by name: a user program runs one of its tests, or those
// whose names match a pattern, instead of all of them.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "qcheck/test.h"

namespace QCheck::Test {

/// Whether `name` matches the pattern: '*' stands for any run of characters
/// (none included), '?' for any one character, every other character for
/// itself.
bool name_matches(std::string_view pattern, std::string_view name) noexcept;

/// The positions in `tests` of the tests that `selector` picks: those named
/// exactly `selector` when there are any (so that a name holding '*' or '?'
/// still picks its own test alone), else those whose names match it as a
/// pattern. Empty when none does.
std::vector<std::size_t> select(const std::vector<t>& tests, std::string_view selector);

}  // namespace QCheck::Test
