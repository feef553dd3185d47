// The plug-in when memory runs out. Every entry point is made the first call
// of a fresh thread, with that thread's allocations refused from the k-th on,
// for k = 0, 1, ... until the call succeeds. A call that runs out must say so
// (PATH_VETRA_NO_MEMORY or a null handle) and leave the graph as it was; no
// call may end the process, and freeing must need no memory at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "failing_alloc.h"
#include "path/path.h"
#include "path/path_vetra.h"
#include "vetra_api.h"

namespace {

using Path_test::Edges;
using Path_test::read;
using Path_test::vetra_api;

Edges edges_of(const Path::edge_list<std::int64_t>& l) {
  Edges out;
  for (const auto& [v, succ] : l) out.emplace_back(v, succ.to_vector());
  return out;
}

// A graph with two edges and a vertex, the same graph linked into this
// program, handles to its lists, and whatever the call under test returned.
struct fixture {
  fixture() : g(api.empty()) {
    for (auto [a, b] : {std::pair<std::int64_t, std::int64_t>{1, 2}, {1, 3}}) {
      EXPECT_EQ(api.add_edge(a, b, g), PATH_VETRA_OK);
      Path::add_edge(a, b, model);
    }
    EXPECT_EQ(api.add_vertex(7, g), PATH_VETRA_OK);
    Path::add_vertex(7, model);
    vertices = api.vertices(g);
    edges = api.edges(g);
    vertices_before = model.vertices.to_vector();
    edges_before = edges_of(model.edges);
  }
  fixture(const fixture&) = delete;
  fixture& operator=(const fixture&) = delete;
  ~fixture() {
    api.free(g);
    api.free(new_graph);
    api.vlist_free(vertices);
    api.vlist_free(vlist_out);
    api.elist_free(edges);
    api.elist_free(elist_out);
  }

  const vetra_api& api = vetra_api::get();
  path_vetra_graph* g;
  Path::t<std::int64_t> model;
  path_vetra_vlist* vertices;
  path_vetra_elist* edges;
  std::vector<std::int64_t> vertices_before;
  Edges edges_before;

  int status = -1;
  std::size_t number = 0;
  path_vetra_graph* new_graph = nullptr;
  path_vetra_vlist* vlist_out = nullptr;
  path_vetra_elist* elist_out = nullptr;
};

// What an entry point asks of the allocator.
enum class memory {
  needed,    // it cannot succeed without
  optional,  // it asks, and succeeds without (a thrown exception falls back
             // on the runtime's emergency reserve)
  unused,    // it never asks
};

struct entry_point {
  const char* name;
  memory uses;
  // Made under the allocation budget: calls the entry point, keeps what it
  // returned in the fixture, and says whether it succeeded.
  bool (*call)(fixture&);
  // Made with memory again: checks what the call returned and, after a
  // success, applies its effect to the linked graph.
  void (*check)(fixture&, bool succeeded);
};

bool status_ok(fixture& f, int status) {
  f.status = status;
  return status == PATH_VETRA_OK;
}
void expect_ok_or_no_memory(fixture& f, bool) {
  EXPECT_TRUE(f.status == PATH_VETRA_OK || f.status == PATH_VETRA_NO_MEMORY) << f.status;
}
void nothing_to_check(fixture&, bool) {}

const entry_point entry_points[] = {
    {"empty", memory::needed, [](fixture& f) { return (f.new_graph = f.api.empty()) != nullptr; },
     [](fixture& f, bool ok) {
       if (ok) {
         EXPECT_EQ(read(Path_test::vlist_ptr(f.api.vertices(f.new_graph)).get()).size(), 0u);
       }
     }},
    {"free", memory::unused,
     [](fixture& f) {
       f.api.free(std::exchange(f.g, nullptr));
       return true;
     },
     nothing_to_check},
    {"add_vertex", memory::needed,
     [](fixture& f) { return status_ok(f, f.api.add_vertex(9, f.g)); },
     [](fixture& f, bool ok) {
       expect_ok_or_no_memory(f, ok);
       if (ok) Path::add_vertex(9, f.model);
     }},
    {"add_edge", memory::needed, [](fixture& f) { return status_ok(f, f.api.add_edge(1, 4, f.g)); },
     [](fixture& f, bool ok) {
       expect_ok_or_no_memory(f, ok);
       if (ok) Path::add_edge(1, 4, f.model);
     }},
    {"check_path", memory::optional,
     [](fixture& f) {
       int answer = -1;
       f.status = f.api.check_path(1, 2, f.g, &answer);
       return f.status == PATH_VETRA_NOT_FOUND;
     },
     [](fixture& f, bool) {
       EXPECT_TRUE(f.status == PATH_VETRA_NOT_FOUND || f.status == PATH_VETRA_NO_MEMORY)
           << f.status;
     }},
    {"assoc", memory::needed,
     [](fixture& f) { return (f.vlist_out = f.api.assoc(1, f.edges)) != nullptr; },
     [](fixture& f, bool ok) {
       if (ok) {
         EXPECT_EQ(read(f.vlist_out), (std::vector<std::int64_t>{3, 2}));
       }
     }},
    {"vertices", memory::needed,
     [](fixture& f) { return (f.vlist_out = f.api.vertices(f.g)) != nullptr; },
     [](fixture& f, bool ok) {
       if (ok) {
         EXPECT_EQ(read(f.vlist_out), f.vertices_before);
       }
     }},
    {"edges", memory::needed,
     [](fixture& f) { return (f.elist_out = f.api.edges(f.g)) != nullptr; },
     [](fixture& f, bool ok) {
       if (ok) {
         EXPECT_EQ(read(f.elist_out), f.edges_before);
       }
     }},
    {"vlist_length", memory::unused,
     [](fixture& f) {
       f.number = f.api.vlist_length(f.vertices);
       return true;
     },
     [](fixture& f, bool) { EXPECT_EQ(f.number, f.vertices_before.size()); }},
    {"vlist_copy", memory::unused,
     [](fixture& f) {
       std::int64_t out[1] = {0};
       f.number = f.api.vlist_copy(f.vertices, out, 1);
       f.status = static_cast<int>(out[0]);
       return true;
     },
     [](fixture& f, bool) {
       EXPECT_EQ(f.number, f.vertices_before.size());
       EXPECT_EQ(f.status, f.vertices_before.front());
     }},
    {"vlist_free", memory::unused,
     [](fixture& f) {
       f.api.vlist_free(std::exchange(f.vertices, nullptr));
       return true;
     },
     nothing_to_check},
    {"elist_is_empty", memory::unused,
     [](fixture& f) {
       f.number = static_cast<std::size_t>(f.api.elist_is_empty(f.edges));
       return true;
     },
     [](fixture& f, bool) { EXPECT_EQ(f.number, 0u); }},
    {"elist_length", memory::unused,
     [](fixture& f) {
       f.number = f.api.elist_length(f.edges);
       return true;
     },
     [](fixture& f, bool) { EXPECT_EQ(f.number, f.edges_before.size()); }},
    {"elist_key", memory::unused,
     [](fixture& f) {
       f.number = static_cast<std::size_t>(f.api.elist_key(f.edges));
       return true;
     },
     [](fixture& f, bool) { EXPECT_EQ(f.number, 1u); }},
    {"elist_succ", memory::needed,
     [](fixture& f) { return (f.vlist_out = f.api.elist_succ(f.edges)) != nullptr; },
     [](fixture& f, bool ok) {
       if (ok) {
         EXPECT_EQ(read(f.vlist_out), f.edges_before.front().second);
       }
     }},
    {"elist_tail", memory::needed,
     [](fixture& f) { return (f.elist_out = f.api.elist_tail(f.edges)) != nullptr; },
     [](fixture& f, bool ok) {
       if (ok) {
         EXPECT_EQ(read(f.elist_out), Edges(f.edges_before.begin() + 1, f.edges_before.end()));
       }
     }},
    {"elist_free", memory::unused,
     [](fixture& f) {
       f.api.elist_free(std::exchange(f.edges, nullptr));
       return true;
     },
     nothing_to_check},
};

TEST(PathVetraOutOfMemory, EveryEntryPointReportsItAndChangesNothing) {
  vetra_api::get();  // loaded with memory to spare
  for (const entry_point& e : entry_points) {
    SCOPED_TRACE(e.name);
    bool succeeded = false;
    for (long k = 0; k < 64 && !succeeded; ++k) {
      SCOPED_TRACE("allocations allowed: " + std::to_string(k));
      fixture f;
      long refusals = 0;
      std::thread([&] {
        Path_test::allow(k);
        succeeded = e.call(f);
        refusals = Path_test::refused();
        Path_test::allow_all();
      }).join();
      // The allocator really failed: a call that needs memory cannot have
      // succeeded with none.
      if (k == 0 && e.uses == memory::needed) {
        EXPECT_FALSE(succeeded);
        EXPECT_GT(refusals, 0);
      }
      if (e.uses == memory::unused) {
        EXPECT_EQ(refusals, 0) << "needed no memory, yet asked for some";
      }
      e.check(f, succeeded);
      // The graph is unchanged after a failure and changed as the linked
      // graph after a success; handles read before keep their lists.
      if (f.g != nullptr) {
        EXPECT_EQ(read(Path_test::vlist_ptr(f.api.vertices(f.g)).get()),
                  f.model.vertices.to_vector());
        EXPECT_EQ(read(Path_test::elist_ptr(f.api.edges(f.g)).get()), edges_of(f.model.edges));
      }
      if (f.vertices != nullptr) {
        EXPECT_EQ(read(f.vertices), f.vertices_before);
      }
      if (f.edges != nullptr) {
        EXPECT_EQ(read(f.edges), f.edges_before);
      }
    }
    EXPECT_TRUE(succeeded) << "never succeeded";
  }
}

}  // namespace
