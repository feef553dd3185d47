// The platform constants of the specification standard library.
#include "vetra_runtime/quorelstdlib_misc.h"

namespace Vetra_runtime::Quorelstdlib::Platform {

const integer& int_size() {
  // Matches the native range -2^62 .. 2^62-1 that Z::to_int enforces.
  static const integer value = ::Z::of_int(63);
  return value;
}
// The upper bound that checked_length and make_length compare against; a length equal to it is
// accepted. The static lets callers keep the reference.
const integer& max_array_length() {
  static const integer value = ::Z::of_int((std::int64_t{1} << 54) - 1);
  return value;
}
const integer& max_string_length() {
  static const integer value = ::Z::of_int((std::int64_t{1} << 57) - 9);
  return value;
}
const integer& word_size() {
  static const integer value = ::Z::of_int(64);
  return value;
}

}  // namespace Vetra_runtime::Quorelstdlib::Platform
