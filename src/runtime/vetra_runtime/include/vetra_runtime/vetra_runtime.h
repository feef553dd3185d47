// The specification runtime that checking code generated from an annotated
// interface links against. Its public items, in order: pp_loc,
// pp_error_report, Error, Errors, Partial_function, Quorelstdlib, Z (each
// include below is its own block so that the order stays as listed).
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
