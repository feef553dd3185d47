// Running the commands on the real graph, and the annotation-derived
// postcondition check of every call.
#pragma once

#include <optional>

#include "STM/res.h"
#include "STM/rtype_show.h"
#include "main/model.h"
#include "path/path.h"
#include "vetra_runtime_qcheck_stm/report.h"

namespace Main {

/// The system under test: one graph with integer vertices.
using sut = Path::t<std::int64_t>;

/// The outcome of a protected `check_path`: its answer or what it raised.
using check_result = Values::result<bool, Exn::value>;
/// The witness and printer of every `Check_path` result, built once
/// (`STM::result STM::bool_ STM::exn`).
const STM::rtype_show<check_result>& check_path_result();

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
