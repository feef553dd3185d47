// The specification runtime that checking code generated from an annotated
// interface links against: source locations, violation reports and their
// printers, the exception that wraps a failing specification term, the
// standard library and the integer quantifiers. Each include below is its
// own block, so that formatting keeps them in dependency order: locations
// first, then what is built on them.
// Call `Vetra_runtime::initialise()` once at start-up before using them.
#pragma once

#include "vetra_runtime/init.h"

// text_position, location, pp_loc
#include "vetra_runtime/location.h"

// term_kind, error, error_report
#include "vetra_runtime/violation.h"

// pp_error_report, Error, Errors
#include "vetra_runtime/errors.h"

// Partial_function, guard
#include "vetra_runtime/partial_function.h"

// Quorelstdlib
#include "vetra_runtime/quorelstdlib.h"

// Z: exists, forall
#include "vetra_runtime/quantifiers.h"
