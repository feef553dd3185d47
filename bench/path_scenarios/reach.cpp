/*
 * Draws random graph commands over the vertices 0..9 and answers reachability for two graph
 * representations with one depth-first search. The search takes the successor lookup as a
 * function, so check_path and model_reaches differ only in the edges they read and in whose assoc
 * reads them. Vertices must stay below 64, since each is a bit position in a 64-bit set.
 */
#include "reach.h"

#include <array>

namespace Bench {
namespace {

constexpr std::uint64_t vertex_count = 10;

// Depth first from `a`, the successors of a vertex given by `succ`; the
// vertices are 0..9, so a bit set records the visited ones.
template <class Succ>
bool reaches(std::int64_t a, std::int64_t b, const Succ& succ) {
  if (a == b) return true;
  // A vertex is pushed only when its bit is first set, so with vertices 0..9 the stack holds at
  // most ten entries.
  std::array<std::int64_t, 64> stack;
  std::size_t top = 0;
  std::uint64_t seen = std::uint64_t{1} << a;
  stack[top++] = a;
  while (top > 0) {
    const std::int64_t v = stack[--top];
    for (std::int64_t w : succ(v)) {
      if (w == b) return true;
      const std::uint64_t bit = std::uint64_t{1} << w;
      if ((seen & bit) == 0) {
        seen |= bit;
        stack[top++] = w;
      }
    }
  }
  return false;
}

}  // namespace

Main::cmd draw_cmd(QCheck::Random_state& st, const Main::vertex_list& vertices) {
  if (vertices.empty()) {
    if (st.below(2) == 0) return Main::Add_vertex{static_cast<std::int64_t>(st.below(10))};
    const auto a = static_cast<std::int64_t>(st.below(10));
    return Main::Add_edge{a, static_cast<std::int64_t>(st.below(10))};
  }
  switch (st.below(3)) {
    case 0:
      return Main::Add_vertex{static_cast<std::int64_t>(st.below(10))};
    case 1: {
      const auto a = static_cast<std::int64_t>(st.below(10));
      return Main::Add_edge{a, static_cast<std::int64_t>(st.below(10))};
    }
    default: {
      // The distinct vertices, read until all ten have been seen.
      std::uint64_t present = 0;
      std::uint64_t distinct = 0;
      for (std::int64_t v : vertices) {
        const std::uint64_t bit = std::uint64_t{1} << v;
        if ((present & bit) == 0) {
          present |= bit;
          if (++distinct == vertex_count) break;
        }
      }
      std::uint64_t pick = st.below(distinct);
      std::int64_t a = 0;
      // Walks the set bits upward to the one numbered `pick`: with 2, 5 and 7 present and pick 1,
      // bit 2 lowers pick to 0 and bit 5 stops the loop with a = 5. `pick` starts below
      // `distinct`, so the loop ends by the break.
      for (; a < static_cast<std::int64_t>(vertex_count); ++a) {
        if ((present >> a & 1) != 0 && pick-- == 0) break;
      }
      return Main::Check_path{a, static_cast<std::int64_t>(st.below(10))};
    }
  }
}

void add_vertex(reach_graph& r, std::int64_t v) {
  Path::add_vertex<std::int64_t>(v, r.g);
}

void add_edge(reach_graph& r, std::int64_t a, std::int64_t b) {
  Path::add_edge<std::int64_t>(a, b, r.g);
}

bool check_path(const reach_graph& r, std::int64_t a, std::int64_t b) {
  return reaches(a, b, [&](std::int64_t v) { return Path::assoc<std::int64_t>(v, r.g.edges); });
}

bool model_reaches(const Main::state& s, std::int64_t a, std::int64_t b) {
  return reaches(a, b, [&](std::int64_t v) { return Main::assoc(v, s.edges); });
}

}  // namespace Bench
