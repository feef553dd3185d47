// Util: the helpers that the engine and the tests lean on, in this order:
// repeat, Timeout, prop_timeout, fork_prop_with_timeout, print_vertical,
// print_triple_vertical, protect, the value printers Util::Pp and the
// equalities Util::Equal.
#pragma once

#include "util/repeat.h"  // IWYU pragma: export

#include "util/timeout.h"  // IWYU pragma: export

#include "util/vertical.h"  // IWYU pragma: export

#include "util/protect.h"  // IWYU pragma: export

#include "util/pp.h"  // IWYU pragma: export

#include "util/equal.h"  // IWYU pragma: export
#include "util/init.h"   // IWYU pragma: export
