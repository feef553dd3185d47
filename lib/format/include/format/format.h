// The box-based pretty-printing engine in one include: the formatter with its
// text styles, the typed format front and the formatting combinators.
#pragma once

#include "format/formatter.h"  // IWYU pragma: export

#include "format/style.h"  // IWYU pragma: export

#include "format/printf.h"  // IWYU pragma: export

#include "format/fmt.h"  // IWYU pragma: export
