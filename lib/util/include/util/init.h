// The start-up of Util.
#pragma once

namespace Util {

/// Reads PLXUTILS_TRUNCATE, the truncation limit of `Util::Pp::to_show`,
/// once; later calls do nothing. Programs call it at start-up, so that the
/// environment is read before any test runs.
void initialise();

}  // namespace Util
