// Running the commands on the real graph, and the annotation-derived
// postcondition check of every call.
#pragma once

#include <optional>

#include "STM/res.h"
#include "main/model.h"
#include "path/path.h"
#include "vetra_runtime_qcheck_stm/report.h"

namespace Main {

/// The system under test: one graph with integer vertices.
using sut = Path::t<std::int64_t>;

/// A fresh, empty graph.
sut init_sut();
/// Nothing to release: the graph is dropped with its owner.
void cleanup(sut& g);
/// Executes `c` on `g`: `Add_vertex` and `Add_edge` give the unit value;
/// `Check_path` runs under `Util::protect`, its outcome packed as a result of
/// a boolean or an exception.
STM::res run(const cmd& c, sut& g);
/// The engine's own postcondition: accepts everything (the annotations are
/// checked by `vetra_postcond`).
bool postcond(const cmd& c, const state& s, const STM::res& r);
/// The annotations put no condition on the initial state.
void check_init_state();
/// The report of a `Check_path` that raised `Not_found` (the annotations
/// forbid it); no report for anything else.
std::optional<Vetra_runtime_qcheck_stm::report> vetra_postcond(const cmd& c, const state& s,
                                                               const STM::res& r);

}  // namespace Main
