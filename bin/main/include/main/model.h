// The pure model of the graph derived from the annotations of "path": its
// state, its initial value, how each command changes it, and which commands
// may be issued. Every annotation-derived expression is evaluated under a
// guard that turns a failure into Partial_function with its location.
#pragma once

#include <cstdint>
#include <utility>

#include "main/cmd.h"
#include "plist/plist.h"

namespace Main {

using vertex_list = Plist::plist<std::int64_t>;
using edge_list = Plist::plist<std::pair<std::int64_t, vertex_list>>;

/// The model of a graph: the same two lists as the graph, most recent first.
struct state {
  vertex_list vertices;
  edge_list edges;
  friend bool operator==(const state&, const state&) = default;
};

/// The successors in the first pair of `l` whose key is `x`, or the empty list.
vertex_list assoc(std::int64_t x, const edge_list& l);

/// The initial state, both lists empty (built on first use: the edges first,
/// then the vertices, each under its guard).
const state& init_state();

/// The state after `c`; `s` is not changed.
state next_state(const cmd& c, const state& s);

/// Whether `c` may be issued in `s`: a `Check_path` needs its first vertex
/// among the model's vertices; the other commands always may.
bool precond(const cmd& c, const state& s);

}  // namespace Main
