// Loads the plug-in the way an outside program would, drives it through its
// C symbols, and compares it with the graph linked into this program.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "path/path.h"
#include "path/path_vetra.h"
#include "vetra_api.h"

namespace {

using Path_test::Edges;
using Path_test::elist_ptr;
using Path_test::read;
using Path_test::vetra_api;
using Path_test::vlist_ptr;

// A failed expectation is recorded and the test goes on, so a refused update also shows up in the
// list comparisons that follow it.
void expect_ok(int status) {
  EXPECT_EQ(status, PATH_VETRA_OK);
}

// The plug-in graph behind the operations of path.h; a not-found status from
// check_path becomes Exn::Not_found again.
class vetra_graph {
 public:
  // A null handle means the plug-in could not make a graph. Throwing here keeps the other members
  // from working on null, and the destructor does not run for an object whose constructor threw.
  vetra_graph() : g_(vetra_api::get().empty()) {
    if (g_ == nullptr) throw std::bad_alloc();
  }
  // The object owns its handle; a copy would free the same graph twice.
  vetra_graph(const vetra_graph&) = delete;
  vetra_graph& operator=(const vetra_graph&) = delete;
  ~vetra_graph() { vetra_api::get().free(g_); }

  void add_vertex(std::int64_t v) { expect_ok(vetra_api::get().add_vertex(v, g_)); }
  void add_edge(std::int64_t a, std::int64_t b) { expect_ok(vetra_api::get().add_edge(a, b, g_)); }
  bool check_path(std::int64_t a, std::int64_t b) {
    // -1 stands for neither answer, so a write by the plug-in can be told from an untouched
    // variable.
    int answer = -1;
    switch (vetra_api::get().check_path(a, b, g_, &answer)) {
      case PATH_VETRA_OK:
        return answer != 0;
      case PATH_VETRA_NOT_FOUND:
        EXPECT_EQ(answer, -1) << "the answer was written although none was given";
        throw Exn::Not_found();
      // Covers a null graph and lack of memory. These must not look like Not_found, which the
      // tests expect as a normal outcome.
      default:
        throw std::runtime_error("check_path failed");
    }
  }
  // Each call makes a new handle that the caller owns; the smart pointer frees it. Used as a
  // temporary, as in `read(g.vertices().get())`, the handle lives until the end of that full
  // expression.
  vlist_ptr vertices() const { return vlist_ptr(vetra_api::get().vertices(g_)); }
  elist_ptr edges() const { return elist_ptr(vetra_api::get().edges(g_)); }

 private:
  path_vetra_graph* g_;
};

// Brings the linked graph's entries into the form `read` gives for a plug-in list, so the two can
// be compared directly.
Edges edges_of(const Path::edge_list<std::int64_t>& l) {
  Edges out;
  for (const auto& [v, succ] : l) out.emplace_back(v, succ.to_vector());
  return out;
}

TEST(PathVetra, LoadsAndShowsTheEdgeCasesOfTheLinkedGraph) {
  vetra_graph g;
  EXPECT_TRUE(read(g.vertices().get()).empty());
  EXPECT_TRUE(read(g.edges().get()).empty());
  g.add_edge(1, 2);
  // Both handles are taken before the second edge is added, so that they can be checked against
  // the older graph at the end.
  vlist_ptr old_vertices = g.vertices();
  elist_ptr old_edges = g.edges();
  g.add_edge(1, 3);
  EXPECT_EQ(read(g.vertices().get()), (std::vector<std::int64_t>{1, 3, 1, 2}));
  EXPECT_EQ(read(g.edges().get()), (Edges{{1, {3, 2}}, {1, {2}}}));
  // The edge handle passed in is a temporary, freed at the end of this line, while `succ` is read
  // afterwards. The returned handle must therefore keep its list alive by itself.
  vlist_ptr succ(vetra_api::get().assoc(1, g.edges().get()));
  EXPECT_EQ(read(succ.get()), (std::vector<std::int64_t>{3, 2}));
  // Handles keep the lists they were made from.
  EXPECT_EQ(read(old_vertices.get()), (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(read(old_edges.get()), (Edges{{1, {2}}}));
}

TEST(PathVetra, AssocOfNoEntryIsTheEmptyList) {
  const vetra_api& api = vetra_api::get();
  // A null edge list counts as one without entries.
  vlist_ptr none(api.assoc(4, nullptr));
  EXPECT_EQ(api.vlist_length(none.get()), 0u);
  vetra_graph g;
  g.add_edge(5, 5);
  // Here the list has an entry, but for 5 and not for 4, so the lookup runs to the end of the
  // list.
  vlist_ptr other(api.assoc(4, g.edges().get()));
  EXPECT_EQ(api.vlist_length(other.get()), 0u);
  EXPECT_EQ(read(g.vertices().get()), (std::vector<std::int64_t>{5, 5}));
}

TEST(PathVetra, NullIsAnErrorStatusOrTheEmptyList) {
  const vetra_api& api = vetra_api::get();
  // The operations that return a status refuse a null graph.
  int answer = -1;
  struct status_case {
    const char* name;
    int status;
  };
  // The three calls are made while the array is built, before the first expectation; the loop just
  // compares the stored statuses.
  for (const status_case& c : {
           status_case{"add_vertex", api.add_vertex(1, nullptr)},
           status_case{"add_edge", api.add_edge(1, 2, nullptr)},
           status_case{"check_path", api.check_path(1, 2, nullptr, &answer)},
       }) {
    EXPECT_EQ(c.status, PATH_VETRA_NULL_GRAPH) << c.name;
  }
  // The null graph is refused before the output is written.
  EXPECT_EQ(answer, -1);

  // Lists read from a null graph, a null list or an empty one are empty
  // handles; the first entry of no entry is vertex 0.
  vetra_graph empty_graph;
  elist_ptr no_entries = empty_graph.edges();
  // Both rounds must give the same answers: a null list and a real handle to an empty list are
  // interchangeable for these readers.
  for (const path_vetra_elist* l : {static_cast<const path_vetra_elist*>(nullptr),
                                    static_cast<const path_vetra_elist*>(no_entries.get())}) {
    SCOPED_TRACE(l == nullptr ? "null list" : "empty list");
    struct list_case {
      const char* name;
      // A row fills one of the two handles, according to the kind of list its call returns; the
      // other stays null and is skipped below.
      vlist_ptr vertices;
      elist_ptr edges;
    };
    list_case cases[] = {
        {"vertices", vlist_ptr(api.vertices(nullptr)), nullptr},
        {"edges", nullptr, elist_ptr(api.edges(nullptr))},
        {"elist_succ", vlist_ptr(api.elist_succ(l)), nullptr},
        {"elist_tail", nullptr, elist_ptr(api.elist_tail(l))},
    };
    for (const list_case& c : cases) {
      // A null handle is how these calls report lack of memory, so an empty list has to come back
      // as a real handle. The assertion also stops a row with no handle from passing unchecked.
      ASSERT_TRUE(c.vertices != nullptr || c.edges != nullptr) << c.name << ": no handle";
      if (c.vertices != nullptr) {
        EXPECT_EQ(api.vlist_length(c.vertices.get()), 0u) << c.name;
      }
      if (c.edges != nullptr) {
        EXPECT_TRUE(api.elist_is_empty(c.edges.get())) << c.name;
      }
    }
    // Since 0 is also a valid vertex, the key alone cannot tell an empty list from an entry for
    // vertex 0; elist_is_empty can.
    EXPECT_EQ(api.elist_key(l), 0);
  }

  // A null output array takes no vertex; the length is still given.
  vetra_graph g;
  g.add_vertex(3);
  // The capacity of 5 is ignored when there is no array. The returned 1 is the length of the list,
  // so a caller can ask for the size first and allocate afterwards.
  EXPECT_EQ(api.vlist_copy(g.vertices().get(), nullptr, 5), 1u);
  api.free(nullptr);
}

TEST(PathVetra, CheckPathReportsNotFoundAndChangesNothing) {
  vetra_graph g;
  EXPECT_THROW(g.check_path(1, 2), Exn::Not_found);
  g.add_edge(1, 2);
  // The edge 1 -> 2 now exists, and the answer is still Not_found.
  EXPECT_THROW(g.check_path(1, 2), Exn::Not_found);
  EXPECT_EQ(read(g.vertices().get()), (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(read(g.edges().get()), (Edges{{1, {2}}}));
}

TEST(PathVetra, CopyStopsAtTheCapacityAndGivesTheLength) {
  vetra_graph g;
  for (std::int64_t v : {4, 5, 6}) g.add_vertex(v);
  std::vector<std::int64_t> out(2, 0);
  // The list is {6, 5, 4}, newest first, and two places take 6 and 5. A returned length above the
  // capacity, 3 against 2, tells the caller that the copy is partial.
  EXPECT_EQ(vetra_api::get().vlist_copy(g.vertices().get(), out.data(), out.size()), 3u);
  EXPECT_EQ(out, (std::vector<std::int64_t>{6, 5}));
}

TEST(PathVetra, BehavesAsTheLinkedGraphUnderRandomOperations) {
  // The fixed seed repeats the same operations on each run, so a mismatch can be reproduced.
  std::mt19937_64 random(20240611);
  for (int round = 0; round < 50; ++round) {
    vetra_graph plugged;
    Path::t<std::int64_t> linked = Path::empty<std::int64_t>();
    for (int step = 0; step < 60; ++step) {
      // The remainder is taken on the unsigned value and converted before 3 is subtracted, which
      // gives -3 to 3. With seven possible vertices, duplicates and shadowed entries come up often
      // within 60 steps.
      auto a = static_cast<std::int64_t>(random() % 7) - 3;
      auto b = static_cast<std::int64_t>(random() % 7) - 3;
      switch (random() % 3) {
        case 0:
          plugged.add_vertex(a);
          Path::add_vertex(a, linked);
          break;
        case 1:
          plugged.add_edge(a, b);
          Path::add_edge(a, b, linked);
          break;
        default:
          EXPECT_THROW(plugged.check_path(a, b), Exn::Not_found);
          EXPECT_THROW(Path::check_path(a, b, linked), Exn::Not_found);
      }
      // The comparison follows each step and is fatal, so the test stops at the first operation
      // where the two graphs part and not at later consequences.
      ASSERT_EQ(read(plugged.vertices().get()), linked.vertices.to_vector());
      ASSERT_EQ(read(plugged.edges().get()), edges_of(linked.edges));
      // `a` may have no entry yet, so this also compares the empty answer of both lookups.
      vlist_ptr succ(vetra_api::get().assoc(a, plugged.edges().get()));
      ASSERT_EQ(read(succ.get()), Path::assoc(a, linked.edges).to_vector());
    }
  }
}

TEST(PathVetra, ExportsOnlyItsCInterface) {
  void* handle = vetra_api::get().handle;
  // The C++ code compiled into the plug-in (the graph, the exception and text
  // foundations) stays hidden behind the C interface.
  for (const char* name :
       {"_ZN3Exn9to_stringB5cxx11ERKNS_5valueE",
        "_ZN4Text12quote_stringB5cxx11ESt17basic_string_viewIcSt11char_traitsIcEE",
        "_ZTIN3Exn9Not_foundE", "_ZN3Exn9Not_foundD1Ev"}) {
    // A search through this handle covers the plug-in and the libraries it depends on, not the
    // test program, whose own copies of this code therefore do not affect the result. Null means
    // that the name is not exported.
    EXPECT_EQ(dlsym(handle, name), nullptr) << name;
  }
}

}  // namespace
