// The controlled example's racy bounded counter as a fuzz target: the
// fuzzer's bytes draw the triples, the controlled mode's schedules find the
// check-then-act race, and the shrunk triple and its interleaving are
// printed before the process aborts.
#include <cstddef>
#include <cstdint>

#include "STM/fuzz.h"
#include "STM/sched.h"
#include "bounded_counter.h"
#include "counter_spec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Counter = Bounded_counter<STM::sched::primitives>;
  return STM::fuzz_parallel<Bounded_counter_spec<Counter>>(data, size, "bounded counter");
}
