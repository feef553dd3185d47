// The state-machine testing engine in one include: the specification
// interface and its declarations, typed results, command arbitraries, the
// engine instance, the sequential and parallel tests with their explicit
// examples, and the judge of one given list. Files that want
// a shorter compile include only the headers they use.
#pragma once

#include "STM/agrees.h"       // IWYU pragma: export
#include "STM/arbitraries.h"  // IWYU pragma: export
#include "STM/commands.h"     // IWYU pragma: export
#include "STM/contract.h"     // IWYU pragma: export
#include "STM/cpp_source.h"   // IWYU pragma: export
#include "STM/examples.h"     // IWYU pragma: export
#include "STM/expect.h"       // IWYU pragma: export
#include "STM/internal.h"     // IWYU pragma: export
#include "STM/parallel.h"     // IWYU pragma: export
#include "STM/res.h"          // IWYU pragma: export
#include "STM/rtype.h"        // IWYU pragma: export
#include "STM/rtype_show.h"   // IWYU pragma: export
#include "STM/sequential.h"   // IWYU pragma: export
#include "STM/spec.h"         // IWYU pragma: export
