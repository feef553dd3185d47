// The process-wide seed cell of the runner. It lives with the core so that
// code reporting how to repeat a run (a replay line) can read it without
// the console runner; the runner sets it from "--seed".
#pragma once

#include <cstdint>

namespace QCheck_base_runner {

/// The seed given to the runner: -1 until a seed is given.
std::int64_t seed() noexcept;
/// Sets the seed cell (-1 for not given).
void set_seed(std::int64_t s) noexcept;

}  // namespace QCheck_base_runner
