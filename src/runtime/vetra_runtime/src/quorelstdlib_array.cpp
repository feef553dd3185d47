// The length checks of new arrays.
#include <new>

#include "vetra_runtime/quorelstdlib_array.h"
#include "vetra_runtime/quorelstdlib_misc.h"

namespace Vetra_runtime::Quorelstdlib::Array::detail {

std::size_t checked_length(const integer& n, const char* what) {
  std::int64_t count = ::Z::to_int(n);
  if (count < 0 || n > Platform::max_array_length()) throw Exn::Invalid_argument(what);
  return static_cast<std::size_t>(count);
}

std::int64_t make_length(const integer& n) {
  if (n > Platform::max_array_length()) throw Exn::Invalid_argument("Array length too big");
  return ::Z::to_int(n);
}

void out_of_memory() {
  throw Exn::Out_of_memory();
}

}  // namespace Vetra_runtime::Quorelstdlib::Array::detail
