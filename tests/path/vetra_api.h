// The plug-in path_vetra loaded the way an outside program would, its C
// symbols looked up once, owning handles for its lists, and readers that turn
// its lists back into vectors.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "path/path_vetra.h"

namespace Path_test {

using Edges = std::vector<std::pair<std::int64_t, std::vector<std::int64_t>>>;

// The plug-in's symbols, looked up once.
struct vetra_api {
  // Nothing here calls dlclose, so the pointers looked up through this handle stay usable once
  // bound.
  void* handle = nullptr;
  // The types come from the header's declarations, and decltype does not evaluate its operand, so
  // naming the functions here creates no link-time need for them.
  decltype(&path_vetra_empty) empty;
  decltype(&path_vetra_free) free;
  decltype(&path_vetra_add_vertex) add_vertex;
  decltype(&path_vetra_add_edge) add_edge;
  decltype(&path_vetra_check_path) check_path;
  decltype(&path_vetra_assoc) assoc;
  decltype(&path_vetra_vertices) vertices;
  decltype(&path_vetra_edges) edges;
  decltype(&path_vetra_vlist_length) vlist_length;
  decltype(&path_vetra_vlist_copy) vlist_copy;
  decltype(&path_vetra_vlist_free) vlist_free;
  decltype(&path_vetra_elist_is_empty) elist_is_empty;
  decltype(&path_vetra_elist_length) elist_length;
  decltype(&path_vetra_elist_key) elist_key;
  decltype(&path_vetra_elist_succ) elist_succ;
  decltype(&path_vetra_elist_tail) elist_tail;
  decltype(&path_vetra_elist_free) elist_free;

  // F is deduced from the member passed in, so the cast follows the declared signature, while
  // dlsym matches by name alone. A missing name throws here, before a null pointer could be
  // called.
  template <class F>
  void bind(F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(handle, name));
    if (f == nullptr) throw std::runtime_error(std::string("missing symbol ") + name);
  }

  // The static is built on the first call, and concurrent first calls wait for it. If loading or a
  // lookup throws, it stays unset and the next call tries again.
  static const vetra_api& get() {
    static const vetra_api api = [] {
      vetra_api a;
      // RTLD_NOW makes unresolved functions fail at this line instead of at a later call, and
      // RTLD_LOCAL keeps the plug-in's symbols out of lookups by libraries loaded afterwards.
      a.handle = dlopen(PATH_VETRA_FILE, RTLD_NOW | RTLD_LOCAL);
      if (a.handle == nullptr) throw std::runtime_error(dlerror());
      a.bind(a.empty, "path_vetra_empty");
      a.bind(a.free, "path_vetra_free");
      a.bind(a.add_vertex, "path_vetra_add_vertex");
      a.bind(a.add_edge, "path_vetra_add_edge");
      a.bind(a.check_path, "path_vetra_check_path");
      a.bind(a.assoc, "path_vetra_assoc");
      a.bind(a.vertices, "path_vetra_vertices");
      a.bind(a.edges, "path_vetra_edges");
      a.bind(a.vlist_length, "path_vetra_vlist_length");
      a.bind(a.vlist_copy, "path_vetra_vlist_copy");
      a.bind(a.vlist_free, "path_vetra_vlist_free");
      a.bind(a.elist_is_empty, "path_vetra_elist_is_empty");
      a.bind(a.elist_length, "path_vetra_elist_length");
      a.bind(a.elist_key, "path_vetra_elist_key");
      a.bind(a.elist_succ, "path_vetra_elist_succ");
      a.bind(a.elist_tail, "path_vetra_elist_tail");
      a.bind(a.elist_free, "path_vetra_elist_free");
      return a;
    }();
    return api;
  }
};

// A unique_ptr skips its deleter when it holds null, so these handles pass on non-null lists only.
struct vlist_deleter {
  void operator()(path_vetra_vlist* l) const { vetra_api::get().vlist_free(l); }
};
struct elist_deleter {
  void operator()(path_vetra_elist* l) const { vetra_api::get().elist_free(l); }
};
using vlist_ptr = std::unique_ptr<path_vetra_vlist, vlist_deleter>;
using elist_ptr = std::unique_ptr<path_vetra_elist, elist_deleter>;

inline std::vector<std::int64_t> read(const path_vetra_vlist* l) {
  const vetra_api& api = vetra_api::get();
  std::vector<std::int64_t> out(api.vlist_length(l));
  EXPECT_EQ(api.vlist_copy(l, out.data(), out.size()), out.size());
  return out;
}

inline Edges read(const path_vetra_elist* l) {
  const vetra_api& api = vetra_api::get();
  Edges out;
  elist_ptr cur;
  // The first list is borrowed from the caller; from the second round on, e points at the tail
  // that cur owns.
  for (const path_vetra_elist* e = l; !api.elist_is_empty(e); e = cur.get()) {
    vlist_ptr succ(api.elist_succ(e));
    out.emplace_back(api.elist_key(e), read(succ.get()));
    // The new tail is fetched before reset frees the list that e still points to.
    cur.reset(api.elist_tail(e));
  }
  EXPECT_EQ(api.elist_length(l), out.size());
  return out;
}

}  // namespace Path_test
