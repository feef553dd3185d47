// The commands of the Path test: one per graph operation, their one-line
// texts (also the lines of a reproduction program) and their generator.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "qcheck/arbitrary.h"
#include "qcheck/gen.h"

namespace Main {

struct Add_vertex {
  std::int64_t v;
  friend bool operator==(const Add_vertex&, const Add_vertex&) = default;
};
struct Add_edge {
  std::int64_t a, b;  ///< source, target
  friend bool operator==(const Add_edge&, const Add_edge&) = default;
};
struct Check_path {
  std::int64_t a, b;  ///< from, to
  friend bool operator==(const Check_path&, const Check_path&) = default;
};

/// A command on the graph under test.
using cmd = std::variant<Add_vertex, Add_edge, Check_path>;

struct state;

/// The text of a command: "add_vertex 3 sut", "add_edge (-7) 0 sut",
/// "protect (fun () -> check_path 4 5 sut)".
std::string show_cmd(const cmd& c);

/// The name of a command's operation: "add_vertex", "add_edge" or
/// "check_path" (the statistics' command kinds; `show_cmd` wraps a
/// check_path in `protect`).
std::string cmd_kind(const cmd& c);

/// The generator of one command: the case uniformly among the three, then its
/// vertices from `vertex`, the second one drawn before the first; printed by
/// `show_cmd`, no shrinker.
QCheck::arbitrary<cmd> arb_cmd_of_vertices(const QCheck::Gen::gen<std::int64_t>& vertex);

/// `arb_cmd_of_vertices` with vertices uniform over the native range. The
/// state is ignored: the arbitrary is built once, and every call hands out
/// the same one.
const QCheck::arbitrary<cmd>& arb_cmd(const state& s);

}  // namespace Main
