// An allocator that runs out of memory on request: a program that links
// failing_alloc.cpp has malloc, calloc, realloc and the aligned allocation
// functions replaced by ones that fail, per thread, once a budget is spent.
// Every library of the process allocates through them, the C library's own
// bookkeeping and a loaded plug-in included, as under a memory limit.
#pragma once

namespace Path_test {

/// Lets the calling thread make `n` more allocations; every later one fails
/// (returns null with ENOMEM) until `allow_all` is called.
void allow(long n) noexcept;

/// Lifts the limit of the calling thread.
void allow_all() noexcept;

/// The allocations refused on the calling thread since the last `allow`.
long refused() noexcept;

}  // namespace Path_test
