// Util: the helpers that the engine and the tests lean on: repetition and
// time limits (repeat, Timeout, prop_timeout, fork_prop_with_timeout), the
// vertical layout of command sequences, protect, the value printers Util::Pp
// and the equalities Util::Equal; then concat, which joins a text from
// pieces. Each include is its own block, so that formatting keeps them in
// that order, the order in which a reader of the engine meets them.
#pragma once

#include "util/repeat.h"  // IWYU pragma: export

#include "util/timeout.h"  // IWYU pragma: export

#include "util/vertical.h"  // IWYU pragma: export

#include "util/protect.h"  // IWYU pragma: export

#include "util/pp.h"  // IWYU pragma: export

#include "util/equal.h"  // IWYU pragma: export

#include "util/concat.h"  // IWYU pragma: export
#include "util/init.h"    // IWYU pragma: export
