// The sequential members of `STM::Internal::Make<S>` defined (validity,
// generation and shrinking of command sequences, the lock-step checks),
// without the parallel ones "STM/internal.h" adds: for a file that
// instantiates the engine for sequential tests only, at the cost of those.
#pragma once

#include "STM/detail/make_sequential.h"  // IWYU pragma: export
#include "STM/internal_make.h"           // IWYU pragma: export
