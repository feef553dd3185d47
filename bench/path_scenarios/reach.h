// The pieces of the Path benchmark that the engine runs and the plain loop
// runs alike: the command draw over vertices 0..9, the correct graph whose
// check_path searches depth first, and the model's reachability.
#pragma once

#include <cstdint>

#include "main/cmd.h"
#include "main/model.h"
#include "path/path.h"
#include "qcheck/random.h"

namespace Bench {

/// Draws one command in the model state with vertex list `vertices`: the
/// kind uniformly (among Add_vertex and Add_edge while there is no vertex,
/// among all three otherwise), every integer uniform in 0..9, except the
/// first vertex of a Check_path, uniform among the distinct vertices of the
/// model. Draws: the kind, then the integers from the first to the last.
Main::cmd draw_cmd(QCheck::Random_state& st, const Main::vertex_list& vertices);

/// A graph whose `check_path` answers the question correctly.
struct reach_graph {
  Path::t<std::int64_t> g;
};
void add_vertex(reach_graph& r, std::int64_t v);
void add_edge(reach_graph& r, std::int64_t a, std::int64_t b);
/// Whether `b` is reachable from `a` (`a` itself counts), depth first along
/// the current successor lists of the graph.
bool check_path(const reach_graph& r, std::int64_t a, std::int64_t b);

/// The same answer over the model's edge list (its successor lists read with
/// the model's `assoc`).
bool model_reaches(const Main::state& s, std::int64_t a, std::int64_t b);

}  // namespace Bench
