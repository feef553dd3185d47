// The property-testing core and its console runner in one include: random
// state, generators, candidate streams, shrinkers, printers, arbitraries,
// the property's signals, tests with their check loop, and the runner. The
// throw hook behind "-bt" is its own library and is included on its own
// ("qcheck/throw_hook.h").
#pragma once

#include "qcheck/random.h"  // IWYU pragma: export

#include "qcheck/gen.h"  // IWYU pragma: export

#include "qcheck/iter.h"  // IWYU pragma: export

#include "qcheck/shrink.h"  // IWYU pragma: export

#include "qcheck/print.h"  // IWYU pragma: export

#include "qcheck/arbitrary.h"  // IWYU pragma: export

#include "qcheck/failure.h"  // IWYU pragma: export

#include "qcheck/settings.h"  // IWYU pragma: export

#include "qcheck/test_result.h"  // IWYU pragma: export

#include "qcheck/test.h"  // IWYU pragma: export

#include "qcheck/parse_int.h"  // IWYU pragma: export

#include "qcheck/backtrace.h"  // IWYU pragma: export

#include "qcheck/seed.h"  // IWYU pragma: export

#include "qcheck/runner.h"  // IWYU pragma: export

#include "qcheck/statistics.h"  // IWYU pragma: export
