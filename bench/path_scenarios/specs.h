// The two specifications of the Path benchmark: the program's own Path test
// with the benchmark's command draw (its check_path raises Not_found), and
// the correct graph checked against the model's reachability.
#pragma once

#include <cstdint>
#include <optional>

#include "STM/res.h"
#include "main/spec.h"
#include "reach.h"
#include "vetra_runtime_qcheck_stm/report.h"

namespace Bench {

/// The commands of `draw_cmd` in the model state `s`, printed by `show_cmd`.
QCheck::arbitrary<Main::cmd> arb_cmd(const Main::state& s);

/// The Path test of the program, commands drawn by `Bench::arb_cmd`, which
/// reads the state (the program's declaration that its arbitrary ignores the
/// state names `Main::Spec` alone, so it does not reach this type).
struct Buggy : Main::Spec {
  static QCheck::arbitrary<cmd> arb_cmd(const state& s) { return Bench::arb_cmd(s); }
};

/// The same model and commands over `reach_graph`; `run` counts the commands
/// executed in `Correct::executed`. The model members are the program's.
struct Correct : Main::Spec {
  using sut = reach_graph;

  static inline std::int64_t executed = 0;

  static QCheck::arbitrary<cmd> arb_cmd(const state& s) { return Bench::arb_cmd(s); }
  static sut init_sut() { return sut{}; }
  static void cleanup(sut&) {}
  /// `Check_path` under `Util::protect`, packed as a result of a boolean or
  /// an exception; the unit value for the other commands.
  static STM::res run(const cmd& c, sut& g);
  static bool postcond(const cmd&, const state&, const STM::res&) { return true; }
};
static_assert(STM::Spec<Correct>);

/// The report of a `Check_path` that raised, or whose answer is not the
/// model's reachability in `s`; nothing for the other commands.
std::optional<Vetra_runtime_qcheck_stm::report> correct_postcond(const Main::cmd& c,
                                                                 const Main::state& s,
                                                                 const STM::res& r);

}  // namespace Bench
