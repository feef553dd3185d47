// The engine instance for one specification, `Internal::Make<S>`
// ("STM/internal_make.h"), with the definitions of its members: the
// sequential ones, typed calls of the engine compiled in the library, and
// those of command triples.
#pragma once

#include "STM/detail/make_triple.h"   // IWYU pragma: export
#include "STM/internal_make.h"        // IWYU pragma: export
#include "STM/internal_sequential.h"  // IWYU pragma: export
