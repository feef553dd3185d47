// Util: the helpers that the engine and the tests lean on, in this order:
// repeat, Timeout, prop_timeout, fork_prop_with_timeout, print_vertical,
// print_triple_vertical, protect, the value printers Util::Pp and the
// equalities Util::Equal.
#pragma once

#include "util/repeat.h"  // IWYU pragma: export

#include "util/timeout.h"  // IWYU pragma: export

#include "util/vertical.h"  // IWYU pragma: export

#include "util/protect.h"  // IWYU pragma: export

#if __has_include("util/pp.h")
#include "util/pp.h"  // IWYU pragma: export
#endif

#include "util/equal.h"  // IWYU pragma: export
