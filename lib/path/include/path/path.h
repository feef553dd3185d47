// A minimal mutable directed graph: the vertices and the successor lists are
// two persistent lists, most recent entry first. Updates put new cells in
// front and reassign a field, so a list read out of a graph keeps its
// contents after later updates.
#pragma once

#include <type_traits>
#include <utility>

#include "exn/exn.h"
#include "plist/plist.h"

namespace Path {

/// One entry of the edge list: a vertex and its successor list.
template <class V>
using edge = std::pair<V, Plist::plist<V>>;

/// The edge list: the first entry for a vertex holds its current successors;
/// older entries for the same vertex stay behind it, shadowed.
template <class V>
using edge_list = Plist::plist<edge<V>>;

/// A graph over vertices of type `V`, compared with `==`. Duplicates are kept.
/// The operations take `V` from the graph (or the list), so a vertex argument
/// may be anything that converts to `V`.
template <class V>
struct t {
  Plist::plist<V> vertices;
  edge_list<V> edges;
};

/// A fresh graph with no vertices and no edges.
template <class V>
t<V> empty();

/// Puts `v` in front of the vertices (no check for an equal vertex).
template <class V>
void add_vertex(std::type_identity_t<V> v, t<V>& g);

/// Records both endpoints again in front of the vertices (`a`, then `b`), and
/// puts the entry (a, b followed by the current successors of `a`) in front
/// of the edges.
template <class V>
void add_edge(std::type_identity_t<V> a, std::type_identity_t<V> b, t<V>& g);

/// Raises `Exn::Not_found` for every input and changes nothing; it never
/// returns. The graph exists to be tested, and this is the fault it carries
/// on purpose: the test program requires that a path query never raise
/// Not_found, so the first valid query it makes shows the violation.
template <class V>
bool check_path(const std::type_identity_t<V>& a, const std::type_identity_t<V>& b, const t<V>& g);

/// The successors held by the first entry of `l` whose vertex equals `x`; the
/// empty list when there is none (never signals not-found).
template <class V>
Plist::plist<V> assoc(const std::type_identity_t<V>& x, const edge_list<V>& l);

// ---------------------------------------------------------------------------

template <class V>
t<V> empty() {
  return t<V>{};
}

template <class V>
void add_vertex(std::type_identity_t<V> v, t<V>& g) {
  g.vertices = Plist::cons(std::move(v), g.vertices);
}

template <class V>
void add_edge(std::type_identity_t<V> a, std::type_identity_t<V> b, t<V>& g) {
  // Both new lists are built before either field is reassigned, so a failed
  // allocation leaves the graph as it was.
  Plist::plist<V> vertices = Plist::cons(a, Plist::cons(b, g.vertices));
  Plist::plist<V> succ = assoc(a, g.edges);
  edge_list<V> edges =
      Plist::cons(edge<V>(std::move(a), Plist::cons(std::move(b), std::move(succ))), g.edges);
  g.vertices = std::move(vertices);
  g.edges = std::move(edges);
}

template <class V>
bool check_path(const std::type_identity_t<V>&, const std::type_identity_t<V>&, const t<V>&) {
  throw Exn::Not_found();
}

template <class V>
Plist::plist<V> assoc(const std::type_identity_t<V>& x, const edge_list<V>& l) {
  for (const edge<V>& e : l) {
    if (e.first == x) return e.second;
  }
  return {};
}

}  // namespace Path
