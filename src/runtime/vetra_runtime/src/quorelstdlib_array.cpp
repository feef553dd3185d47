// The length checks of new arrays.
#include "vetra_runtime/detail/quorelstdlib_array.h"

#include <new>

#include "exn/exn.h"
#include "vetra_runtime/quorelstdlib_misc.h"

namespace Vetra_runtime::detail {

// to_int runs first, so an n outside the native range throws Overflow; Invalid_argument covers the
// other negative or too large lengths.
std::size_t checked_length(const Quorelstdlib::integer& n, const char* what) {
  std::int64_t count = ::Z::to_int(n);
  if (count < 0 || n > Quorelstdlib::Platform::max_array_length())
    throw Exn::Invalid_argument(what);
  return static_cast<std::size_t>(count);
}

// Tests the maximum before converting, so a huge n gives Invalid_argument, not Overflow. A
// negative native n is returned unchanged.
std::int64_t make_length(const Quorelstdlib::integer& n) {
  if (n > Quorelstdlib::Platform::max_array_length())
    throw Exn::Invalid_argument("Array length too big");
  return ::Z::to_int(n);
}

void out_of_memory() {
  throw Exn::Out_of_memory();
}

}  // namespace Vetra_runtime::detail
