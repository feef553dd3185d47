// Where each annotation-derived expression of the Path specification stands
// in the annotated interface file "path". The generated checks carry these
// locations into their reports and into Partial_function.
#pragma once

#include "vetra_runtime/location.h"

namespace Main::Locations {

/// The body of the model's `assoc`: lines 3 to 5.
const Vetra_runtime::location& assoc_body();
/// The initial vertices: line 13.
const Vetra_runtime::location& initial_vertices();
/// The initial edges: line 14.
const Vetra_runtime::location& initial_edges();
/// The vertices after `add_vertex`: line 19.
const Vetra_runtime::location& add_vertex_vertices();
/// The vertices after `add_edge`: line 24.
const Vetra_runtime::location& add_edge_vertices();
/// The edges after `add_edge`: line 25.
const Vetra_runtime::location& add_edge_edges();
/// The precondition of `check_path`: line 43.
const Vetra_runtime::location& check_path_precondition();
/// The clause "false" attached to `check_path` raising Not_found: line 44.
const Vetra_runtime::location& check_path_not_found();

}  // namespace Main::Locations
