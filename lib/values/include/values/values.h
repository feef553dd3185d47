// The small value types in one include: unit and result.
#pragma once

#include "values/unit.h"  // IWYU pragma: export

#include "values/result.h"  // IWYU pragma: export
