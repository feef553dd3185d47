/*
 * Computes the model of the graph: a list of vertices and a list of pairs of a vertex and its
 * successors. next_state puts new entries at the front and leaves the given state as it was, while
 * lookups scan from the front. Each model expression is evaluated through guard with its own
 * location.
 */
#include "main/model.h"

#include "main/locations.h"
#include "vetra_runtime/partial_function.h"

namespace Main {

using Vetra_runtime::guard;

// The first match wins, so a newer pair hides older ones with the same key; an unknown key gives
// an empty list.
vertex_list assoc(std::int64_t x, const edge_list& l) {
  return guard(Locations::assoc_body(), [&]() -> vertex_list {
    for (const auto& [key, successors] : l) {
      if (key == x) return successors;
    }
    return {};
  });
}

const state& init_state() {
  static const state initial = [] {
    edge_list edges = guard(Locations::initial_edges(), [] { return edge_list(); });
    vertex_list vertices = guard(Locations::initial_vertices(), [] { return vertex_list(); });
    return state{std::move(vertices), std::move(edges)};
  }();
  return initial;
}

state next_state(const cmd& c, const state& s) {
  if (const auto* add = std::get_if<Add_vertex>(&c)) {
    vertex_list vertices =
        guard(Locations::add_vertex_vertices(), [&] { return Plist::cons(add->v, s.vertices); });
    return state{std::move(vertices), s.edges};
  }
  if (const auto* add = std::get_if<Add_edge>(&c)) {
    edge_list edges = guard(Locations::add_edge_edges(), [&] {
      // Adding 1-2 and then 1-3 gives [(1, [3, 2]), (1, [2])], and assoc of 1 finds [3, 2].
      return Plist::cons(std::pair{add->a, Plist::cons(add->b, assoc(add->a, s.edges))}, s.edges);
    });
    vertex_list vertices = guard(Locations::add_edge_vertices(), [&] {
      return Plist::cons(add->a, Plist::cons(add->b, s.vertices));
    });
    return state{std::move(vertices), std::move(edges)};
  }
  return s;
}

bool precond(const cmd& c, const state& s) {
  if (const auto* check = std::get_if<Check_path>(&c)) {
    return guard(Locations::check_path_precondition(), [&] {
      for (std::int64_t v : s.vertices) {
        if (v == check->a) return true;
      }
      return false;
    });
  }
  return true;
}

}  // namespace Main
