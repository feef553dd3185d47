// The ring buffer example's sequential test as a fuzz target: its planted
// wrap-around fault is found from the fuzzer's bytes, shrunk, printed, and
// the process aborts.
#include <cstddef>
#include <cstdint>

#include "STM/fuzz.h"
#include "ring_buffer_spec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return STM::fuzz_sequential<Ring_buffer_spec>(data, size, "Ring buffer");
}
