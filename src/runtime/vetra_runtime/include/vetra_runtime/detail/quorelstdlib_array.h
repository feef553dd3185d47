// Internals of `Array` ("vetra_runtime/quorelstdlib_array.h"): the length
// checks of new arrays. Not for users.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vetra_runtime/quorelstdlib_integers.h"

namespace Vetra_runtime::detail {
/// The native length of a new array: Invalid_argument `what` when negative
/// or past the largest array length, ::Z::Overflow outside the native range.
std::size_t checked_length(const Quorelstdlib::integer& n, const char* what);
/// Invalid_argument "Array length too big" when n > 2^54 - 1; otherwise n
/// as a native integer (::Z::Overflow below the native range).
std::int64_t make_length(const Quorelstdlib::integer& n);
/// Rethrows a failed allocation of an array as Exn::Out_of_memory.
[[noreturn]] void out_of_memory();
}  // namespace Vetra_runtime::detail
