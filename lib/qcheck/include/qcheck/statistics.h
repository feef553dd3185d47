// The statistics section of a test's result, as the console runner prints it
// (QCHECK_STATS=1) and the GoogleTest integration too.
#pragma once

#include <string>

#include "qcheck/test.h"

namespace QCheck_base_runner {

/// The statistics section of the result `r` of the test `name`, as the runner
/// prints it after the test's outcome when statistics are asked for: the
/// inputs generated, discarded and passed; per integer statistic (the
/// length of command sequences) a summary and a histogram of up to ten
/// bins; the parts per class (command kinds) and the `collect` classes,
/// each with its count and share; after the parts, a warning for each
/// class whose parts all came in discarded inputs (a command kind that was
/// generated but never ran). `r` must come from `QCheck::Test::check`
/// with statistics on.
std::string statistics_text(const std::string& name, const QCheck::Test::result& r);

}  // namespace QCheck_base_runner
