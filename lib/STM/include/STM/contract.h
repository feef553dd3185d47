// The contract between the engine and a tested component: the
// specification concept, the type witnesses, their printers and packed
// results.
#pragma once

#include "STM/res.h"         // IWYU pragma: export
#include "STM/rtype.h"       // IWYU pragma: export
#include "STM/rtype_show.h"  // IWYU pragma: export
#include "STM/spec.h"        // IWYU pragma: export
