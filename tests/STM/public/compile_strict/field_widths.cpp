// Command fields of every integer width, the character types, bool and
// enumerations, each given `STM::Arb::int_range`: compiled with a
// consumer's strictest conversion warnings as errors, by each compiler.
#include <cstdint>
#include <string>
#include <variant>

#include "STM/arbitraries.h"
#include "STM/commands.h"

namespace field_widths {

// The enumerators are 0 to 2, the same span as the `int_range(0, 2)` given to the `colour` field.
enum class colour : std::uint8_t { red, green, blue };
// Zero has no enumerator, yet `int_range(-1, 1)` can draw it; the fixed underlying type makes it a
// valid value all the same.
enum class level : std::int64_t { low = -1, high = 1 };
// With no fixed underlying type, converting a number outside 0 to 3 would be undefined, so its
// range must stay within that.
enum plain { first, second, third };

struct signed_widths {
  std::int8_t a;
  std::int16_t b;
  int c;
  long long d;
};
struct unsigned_widths {
  std::uint8_t a;
  std::uint16_t b;
  unsigned c;
  std::uint64_t d;
};
// Whether plain `char` is signed depends on the platform; ' ' to '~' fits both ways in ASCII.
struct characters {
  char a;
  signed char b;
  char8_t c;
  wchar_t d;
};
struct others {
  bool a;
  colour b;
  level c;
  plain d;
};
struct wide_characters {
  char16_t a;
  char32_t b;
  short c;
  std::int64_t d;
};
using cmd = std::variant<signed_widths, unsigned_widths, characters, others, wide_characters>;

// Declared before its definition because strict warnings reject an external function that has no
// earlier declaration.
std::string show(const cmd&);
std::string show(const cmd&) {
  return "cmd";
}

QCheck::arbitrary<cmd> arbitrary();
QCheck::arbitrary<cmd> arbitrary() {
  using STM::Arb::int_range;
  // The ranges follow the order of the struct's fields, so reordering fields means reordering
  // ranges. The one for the `std::uint64_t` field stops at INT64_MAX, leaving the upper half of
  // that type undrawn.
  return STM::commands<cmd>(
      {STM::command_case<signed_widths>(1, int_range(-128, 127), int_range(-5, 5), int_range(-9, 9),
                                        int_range(INT64_MIN, INT64_MAX)),
       STM::command_case<unsigned_widths>(1, int_range(0, 255), int_range(0, 65535),
                                          int_range(0, 9), int_range(0, INT64_MAX)),
       STM::command_case<characters>(1, int_range(' ', '~'), int_range(-128, 127),
                                     int_range(0, 255), int_range('a', 'z')),
       STM::command_case<others>(1, int_range(0, 1), int_range(0, 2), int_range(-1, 1),
                                 int_range(0, 2)),
       STM::command_case<wide_characters>(1, int_range(0, 65535), int_range(0, 0x10FFFF),
                                          int_range(-300, 300), int_range(-9, 9))},
      show);
}

}  // namespace field_widths
