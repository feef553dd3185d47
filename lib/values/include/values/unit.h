// The type with one value: what an operation returns when it returns nothing.
#pragma once

#include <compare>

namespace Values {

struct unit {
  friend constexpr bool operator==(unit, unit) { return true; }
  friend constexpr auto operator<=>(unit, unit) = default;
};

}  // namespace Values
