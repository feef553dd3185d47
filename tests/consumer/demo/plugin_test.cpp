// The demo package as a user gets it: loads the installed plug-in path_vetra
// with dlopen, builds one graph with it and one with the header-only Path,
// and checks that both hold the same vertices and that the plug-in's path
// query reports Not_found, as Path raises it.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "path/path.h"
#include "path/path_vetra.h"

namespace {

// F is spelled by the callers as decltype of the address of the function declared in the header.
// That operand is never evaluated, so the signature is taken from the header without linking
// against the function itself. A missing name ends the program, so callers may use the result
// without a null check.
template <class F>
F symbol(void* plugin, const char* name) {
  void* s = dlsym(plugin, name);
  if (s == nullptr) {
    std::fprintf(stderr, "path_vetra lacks %s\n", name);
    std::exit(1);
  }
  return reinterpret_cast<F>(s);
}

}  // namespace

int main() {
  // RTLD_NOW resolves the plug-in's undefined functions at load time, so an unmet dependency shows
  // up here and not at a later call. RTLD_LOCAL keeps its symbols out of the global scope, hence
  // the lookups by handle below.
  void* plugin = dlopen(PATH_VETRA_FILE, RTLD_NOW | RTLD_LOCAL);
  if (plugin == nullptr) {
    std::fprintf(stderr, "dlopen: %s\n", dlerror());
    return 1;
  }
  auto empty = symbol<decltype(&path_vetra_empty)>(plugin, "path_vetra_empty");
  auto free_graph = symbol<decltype(&path_vetra_free)>(plugin, "path_vetra_free");
  auto add_vertex = symbol<decltype(&path_vetra_add_vertex)>(plugin, "path_vetra_add_vertex");
  auto add_edge = symbol<decltype(&path_vetra_add_edge)>(plugin, "path_vetra_add_edge");
  auto check_path = symbol<decltype(&path_vetra_check_path)>(plugin, "path_vetra_check_path");
  auto vertices = symbol<decltype(&path_vetra_vertices)>(plugin, "path_vetra_vertices");
  auto vlist_copy = symbol<decltype(&path_vetra_vlist_copy)>(plugin, "path_vetra_vlist_copy");
  auto vlist_free = symbol<decltype(&path_vetra_vlist_free)>(plugin, "path_vetra_vlist_free");

  path_vetra_graph* g = empty();
  Path::t<std::int64_t> p = Path::empty<std::int64_t>();
  // The chain stops at the first failure, so a null graph is never handed to add_vertex. The calls
  // below repeat the same steps on Path, in the same order.
  bool ok = g != nullptr && add_vertex(1, g) == PATH_VETRA_OK &&
            add_edge(1, 2, g) == PATH_VETRA_OK && add_vertex(3, g) == PATH_VETRA_OK;
  Path::add_vertex<std::int64_t>(1, p);
  Path::add_edge<std::int64_t>(1, 2, p);
  Path::add_vertex<std::int64_t>(3, p);

  const std::vector<std::int64_t> expected = p.vertices.to_vector();
  // The spare element leaves room for one vertex too many, which then shows as a difference
  // instead of being cut off to a match.
  std::vector<std::int64_t> got(expected.size() + 1);
  path_vetra_vlist* vs = ok ? vertices(g) : nullptr;
  const std::size_t n = vs != nullptr ? vlist_copy(vs, got.data(), got.size()) : 0;
  got.resize(n);
  vlist_free(vs);
  int reachable = 0;
  const int query = ok ? check_path(1, 2, g, &reachable) : PATH_VETRA_FAILURE;
  // The graph has to be freed before dlclose, because free_graph points into the plug-in. What is
  // compared afterwards lives in this program's own vectors and integers.
  free_graph(g);
  dlclose(plugin);

  if (!ok || got != expected || query != PATH_VETRA_NOT_FOUND) {
    std::fprintf(stderr, "path_vetra disagrees with Path (%zu vertices, %zu expected; query %d)\n",
                 got.size(), expected.size(), query);
    return 1;
  }
  std::printf("path_vetra agrees with Path: %zu vertices, check_path Not_found\n", got.size());
  return 0;
}
