/*
 * Builds graphs through the free functions of Path and compares the two linked lists a graph
 * holds, its vertices and its edge entries, with their expected contents, newest first. A
 * parameterised suite runs short build steps on an empty graph and checks both lists whole.
 * Further tests cover lookup, the sharing of cells between older and newer lists, and the
 * exception raised by check_path. The last one makes lists long enough that freeing them by
 * recursion would exhaust the stack. Each test creates its own graphs, so the tests may run in any
 * order.
 */
#include "path/path.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Graph = Path::t<int>;
using Plist::plist;
using Edges = std::vector<std::pair<int, std::vector<int>>>;

// Flattens the entries into vectors in list order. Shadowed entries are kept, so a comparison sees
// the whole list and not just what a lookup would find.
Edges edges_of(const Graph& g) {
  Edges out;
  for (const auto& [v, succ] : g.edges) out.emplace_back(v, succ.to_vector());
  return out;
}

// `build` receives an empty graph, and the two lists are what it must hold afterwards. `name`
// becomes part of the GoogleTest name, so it must be unique within the suite and made of letters
// and digits.
struct graph_case {
  std::string name;
  std::function<void(Graph&)> build;
  std::vector<int> vertices;
  Edges edges;
};

// Without it GoogleTest prints a case as its raw bytes, which read the
// uninitialised padding of the `std::function`.
void PrintTo(const graph_case& c, std::ostream* os) {
  *os << c.name << ": vertices " << testing::PrintToString(c.vertices) << ", edges "
      << testing::PrintToString(c.edges);
}

class PathCases : public testing::TestWithParam<graph_case> {};

TEST_P(PathCases, ListsMostRecentFirst) {
  const graph_case& c = GetParam();
  Graph g = Path::empty<int>();
  c.build(g);
  EXPECT_EQ(g.vertices.to_vector(), c.vertices);
  EXPECT_EQ(edges_of(g), c.edges);
}

INSTANTIATE_TEST_SUITE_P(
    Path, PathCases,
    testing::Values(graph_case{"Empty", [](Graph&) {}, {}, {}},
                    graph_case{"VertexTwice",
                               [](Graph& g) {
                                 Path::add_vertex(7, g);
                                 Path::add_vertex(7, g);
                               },
                               {7, 7},
                               {}},
                    graph_case{
                        "SelfLoop", [](Graph& g) { Path::add_edge(5, 5, g); }, {5, 5}, {{5, {5}}}},
                    graph_case{"SecondEdgeShadowsFirst",
                               [](Graph& g) {
                                 // The second call finds 1 -> {2}, puts 3 in front of those
                                 // successors and adds the result as a new first entry; the old
                                 // entry stays behind it.
                                 Path::add_edge(1, 2, g);
                                 Path::add_edge(1, 3, g);
                               },
                               {1, 3, 1, 2},
                               {{1, {3, 2}}, {1, {2}}}},
                    graph_case{"EdgesOfTwoVertices",
                               [](Graph& g) {
                                 // Vertices grow from {9} to {1, 2, 9}, then {2, 1, 1, 2, 9}, then
                                 // {1, 4, 2, 1, 1, 2, 9}. The last call has to look past the entry
                                 // of 2 to find 1 -> {2}, which it extends to {4, 2}.
                                 Path::add_vertex(9, g);
                                 Path::add_edge(1, 2, g);
                                 Path::add_edge(2, 1, g);
                                 Path::add_edge(1, 4, g);
                               },
                               {1, 4, 2, 1, 1, 2, 9},
                               {{1, {4, 2}}, {2, {1}}, {1, {2}}}}),
    [](const testing::TestParamInfo<graph_case>& info) { return info.param.name; });

TEST(Path, AssocFindsTheFirstEntryOrNothing) {
  Graph g = Path::empty<int>();
  EXPECT_TRUE(Path::assoc(1, g.edges).empty());
  Path::add_edge(1, 2, g);
  Path::add_edge(3, 4, g);
  Path::add_edge(1, 3, g);
  EXPECT_EQ(Path::assoc(1, g.edges), (plist<int>{3, 2}));
  EXPECT_EQ(Path::assoc(3, g.edges), (plist<int>{4}));
  // Vertex 2 is in the graph but just as a successor, so it has no entry of its own and is
  // answered like the unknown vertex 8.
  EXPECT_TRUE(Path::assoc(2, g.edges).empty());
  EXPECT_TRUE(Path::assoc(8, g.edges).empty());
}

TEST(Path, ListsReadBeforeAnUpdateKeepTheirContents) {
  Graph g = Path::empty<int>();
  Path::add_edge(1, 2, g);
  // These copies are taken between two updates. They must go on showing the graph with a single
  // edge, so an update may put new cells in front but must not write to existing ones.
  plist<int> vertices = g.vertices;
  Path::edge_list<int> edges = g.edges;
  plist<int> succ = Path::assoc(1, g.edges);
  Path::add_edge(1, 3, g);
  Path::add_vertex(4, g);
  EXPECT_EQ(vertices, (plist<int>{1, 2}));
  EXPECT_EQ(succ, (plist<int>{2}));
  ASSERT_EQ(edges.size(), 1u);
  EXPECT_EQ(edges.head().first, 1);
  EXPECT_EQ(edges.head().second, (plist<int>{2}));
  // The new lists share the old cells behind their new fronts.
  EXPECT_TRUE(g.vertices.tail().tail().tail().same(vertices));
  // `same` asks for the identical cells, not for equal contents. One tail suffices here because
  // add_vertex leaves the edges alone, whereas the vertices gained three cells: 1 and 3 from the
  // edge, then 4.
  EXPECT_TRUE(g.edges.tail().same(edges));
}

TEST(Path, CheckPathRaisesNotFoundAndChangesNothing) {
  Graph fresh = Path::empty<int>();
  EXPECT_THROW(Path::check_path(1, 2, fresh), Exn::Not_found);
  EXPECT_TRUE(fresh.vertices.empty());
  EXPECT_TRUE(fresh.edges.empty());

  Graph g = Path::empty<int>();
  Path::add_edge(1, 2, g);
  plist<int> vertices = g.vertices;
  Path::edge_list<int> edges = g.edges;
  // The pairs are an existing edge, its reverse, a vertex with itself and two unknown vertices;
  // each raises Not_found, the existing edge included.
  for (auto [a, b] : std::vector<std::pair<int, int>>{{1, 2}, {2, 1}, {1, 1}, {5, 6}}) {
    EXPECT_THROW(Path::check_path(a, b, g), Exn::Not_found) << a << " " << b;
  }
  // Identity is stricter than equality: a failed check may not even rebuild a list with the same
  // contents.
  EXPECT_TRUE(g.vertices.same(vertices));
  EXPECT_TRUE(g.edges.same(edges));
}

TEST(Path, GraphsAreIndependent) {
  Graph a = Path::empty<int>();
  Graph b = Path::empty<int>();
  Path::add_vertex(1, a);
  EXPECT_TRUE(b.vertices.empty());
}

TEST(Path, GenericOverTheVertexType) {
  Path::t<std::string> g = Path::empty<std::string>();
  Path::add_edge(std::string("a"), std::string("b"), g);
  Path::add_edge(std::string("a"), std::string("c"), g);
  EXPECT_EQ(Path::assoc(std::string("a"), g.edges), (plist<std::string>{"c", "b"}));
  EXPECT_EQ(g.vertices, (plist<std::string>{"a", "c", "a", "b"}));
}

TEST(Path, AMillionVerticesAndEdgesAreFreedWithoutRecursion) {
  {
    // The inner block destroys the graph before the test ends, so a stack overflow while freeing
    // would show here.
    Path::t<std::int64_t> g = Path::empty<std::int64_t>();
    for (std::int64_t i = 0; i < 1'000'000; ++i) Path::add_vertex(i, g);
    EXPECT_EQ(g.vertices.size(), 1'000'000u);
    EXPECT_EQ(g.vertices.head(), 999'999);
  }
  {
    // One vertex with a million successors, and a million shadowed entries.
    Path::t<std::int64_t> g = Path::empty<std::int64_t>();
    // The k-th entry lists k successors, about 5 * 10^11 in total. They fit in memory because each
    // successor list shares the cells of the one before it.
    for (std::int64_t i = 0; i < 1'000'000; ++i) Path::add_edge(0, i, g);
    // The vertex type is named because the literal 0 is an int, not a std::int64_t.
    EXPECT_EQ(Path::assoc<std::int64_t>(0, g.edges).size(), 1'000'000u);
    EXPECT_EQ(g.edges.size(), 1'000'000u);
  }
}

}  // namespace
