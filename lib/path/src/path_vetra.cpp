// The plug-in path_vetra: the graph of path.h instantiated with 64-bit
// integer vertices behind a C interface. Exceptions stop at this boundary
// and become status codes; only the path_vetra_ functions are exported.
#include "path/path_vetra.h"

#include <cstdint>
#include <new>

#include "path/path.h"

// Default visibility exports a function even in a build that hides symbols by default, and C
// linkage gives it the unmangled name C callers link against.
#define PATH_VETRA_EXPORT extern "C" __attribute__((visibility("default")))

// Completes the type that the C header only declares, so C callers hold it by pointer alone.
struct path_vetra_graph {
  Path::t<std::int64_t> g;
};
struct path_vetra_vlist {
  Plist::plist<std::int64_t> l;
};
struct path_vetra_elist {
  Path::edge_list<std::int64_t> l;
};

namespace {

// Runs `f`, turning every exception into its status code.
template <class F>
int guarded(F f) noexcept {
  // The specific handlers must precede the catch-all. As the function is noexcept, an exception
  // that got past them would end the process.
  try {
    f();
    return PATH_VETRA_OK;
  } catch (const Exn::Not_found&) {
    return PATH_VETRA_NOT_FOUND;
  } catch (const std::bad_alloc&) {
    return PATH_VETRA_NO_MEMORY;
  } catch (...) {
    return PATH_VETRA_FAILURE;
  }
}

// A new handle holding `list`, or null when memory runs out.
template <class Handle, class List>
Handle* handle(const List& list) noexcept {
  // nothrow covers only the allocation of the handle itself. Since this function is noexcept,
  // copying the list must not throw, or the process would end instead of the caller getting null.
  return new (std::nothrow) Handle{list};
}

// Shared empty lists let list_of return a reference for a null handle too, without allocating.
const Plist::plist<std::int64_t> no_vertices;
const Path::edge_list<std::int64_t> no_edges;

const Plist::plist<std::int64_t>& list_of(const path_vetra_vlist* l) noexcept {
  return l != nullptr ? l->l : no_vertices;
}
const Path::edge_list<std::int64_t>& list_of(const path_vetra_elist* l) noexcept {
  return l != nullptr ? l->l : no_edges;
}
// Stands in for a null graph in the read-only accessors; operations that return a status go
// through on_graph, which refuses null.
const Path::t<std::int64_t> no_graph;

const Path::t<std::int64_t>& graph_of(const path_vetra_graph* g) noexcept {
  return g != nullptr ? g->g : no_graph;
}

// Runs `f` on the graph of `g`, refusing a null graph.
template <class F>
int on_graph(path_vetra_graph* g, F f) noexcept {
  // Checked before `f` runs, because the lambda dereferences g.
  if (g == nullptr) return PATH_VETRA_NULL_GRAPH;
  return guarded([&] { f(g->g); });
}

}  // namespace

PATH_VETRA_EXPORT path_vetra_graph* path_vetra_empty(void) {
  return new (std::nothrow) path_vetra_graph{Path::empty<std::int64_t>()};
}

PATH_VETRA_EXPORT void path_vetra_free(path_vetra_graph* g) {
  delete g;
}

PATH_VETRA_EXPORT int path_vetra_add_vertex(int64_t v, path_vetra_graph* g) {
  return on_graph(g, [&](Path::t<std::int64_t>& graph) { Path::add_vertex(v, graph); });
}

PATH_VETRA_EXPORT int path_vetra_add_edge(int64_t a, int64_t b, path_vetra_graph* g) {
  // Both new lists are built before either field changes, so a no-memory status leaves the graph
  // as it was. Starting empty, edge 1 to 2 gives vertices 1, 2 and the entry (1, [2]); edge 1 to 3
  // then gives vertices 1, 3, 1, 2 and a front entry (1, [3, 2]).
  return on_graph(g, [&](Path::t<std::int64_t>& graph) { Path::add_edge(a, b, graph); });
}

PATH_VETRA_EXPORT int path_vetra_check_path(int64_t a, int64_t b, path_vetra_graph* g,
                                            int* result) {
  return on_graph(g, [&](const Path::t<std::int64_t>& graph) {
    // check_path throws Not_found, which guarded turns into the status, so the store to *result
    // below is not reached.
    const bool answer = Path::check_path(a, b, graph);
    if (result != nullptr) *result = answer ? 1 : 0;
  });
}

PATH_VETRA_EXPORT path_vetra_vlist* path_vetra_assoc(int64_t x, const path_vetra_elist* l) {
  return handle<path_vetra_vlist>(Path::assoc(x, list_of(l)));
}

PATH_VETRA_EXPORT path_vetra_vlist* path_vetra_vertices(const path_vetra_graph* g) {
  return handle<path_vetra_vlist>(graph_of(g).vertices);
}

PATH_VETRA_EXPORT path_vetra_elist* path_vetra_edges(const path_vetra_graph* g) {
  return handle<path_vetra_elist>(graph_of(g).edges);
}

PATH_VETRA_EXPORT size_t path_vetra_vlist_length(const path_vetra_vlist* l) {
  return list_of(l).size();
}

PATH_VETRA_EXPORT size_t path_vetra_vlist_copy(const path_vetra_vlist* l, int64_t* out,
                                               size_t capacity) {
  size_t n = 0;
  // A null out counts as capacity 0, so the loop still measures the list but writes nothing.
  if (out == nullptr) capacity = 0;
  for (std::int64_t v : list_of(l)) {
    if (n < capacity) out[n] = v;
    // Counting goes on past capacity: with 5 vertices and capacity 3, three are stored and 5 is
    // returned, so a caller can detect truncation.
    ++n;
  }
  return n;
}

PATH_VETRA_EXPORT void path_vetra_vlist_free(path_vetra_vlist* l) {
  delete l;
}

PATH_VETRA_EXPORT int path_vetra_elist_is_empty(const path_vetra_elist* l) {
  return list_of(l).empty() ? 1 : 0;
}

PATH_VETRA_EXPORT size_t path_vetra_elist_length(const path_vetra_elist* l) {
  return list_of(l).size();
}

PATH_VETRA_EXPORT int64_t path_vetra_elist_key(const path_vetra_elist* l) {
  const Path::edge_list<std::int64_t>& list = list_of(l);
  // 0 is also a valid vertex; path_vetra_elist_is_empty tells the two cases apart.
  return list.empty() ? 0 : list.head().first;
}

PATH_VETRA_EXPORT path_vetra_vlist* path_vetra_elist_succ(const path_vetra_elist* l) {
  const Path::edge_list<std::int64_t>& list = list_of(l);
  // The empty check comes first so that head is not taken from an empty list.
  return handle<path_vetra_vlist>(list.empty() ? no_vertices : list.head().second);
}

PATH_VETRA_EXPORT path_vetra_elist* path_vetra_elist_tail(const path_vetra_elist* l) {
  const Path::edge_list<std::int64_t>& list = list_of(l);
  // The tail gets a handle of its own, to be freed separately from l, so a caller walking the list
  // must release one handle per step.
  return handle<path_vetra_elist>(list.empty() ? no_edges : list.tail());
}

PATH_VETRA_EXPORT void path_vetra_elist_free(path_vetra_elist* l) {
  delete l;
}
