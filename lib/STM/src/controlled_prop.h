// The parallel test's property in the controlled mode: the schedules of one
// triple as the strategy chooses them, a failing schedule shrunk and
// replayed, and the failure's text.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "STM/detail/spec_table.h"
#include "STM/detail/triple_engine.h"
#include "STM/detail/triple_run.h"
#include "STM/parallel_options.h"
#include "picture_file.h"
#include "qcheck/test.h"
#include "values/function.h"

namespace STM::detail {

/// What the exhaustive strategy covered over a test's triples.
struct exhaustive_tally {
  std::atomic<std::int64_t> triples{0}, schedules{0};
};

/// Runs `t` under the schedules `opts.schedule` asks for; true when every
/// run is explained (`explained`, the model's verdict on one observation),
/// else the user failure with the triple, its results and the interleaving
/// (or the deadlock), whose picture goes to `pictures`. `tally` and
/// `pictures` may be null.
bool controlled_prop(const erased_spec& spec, const erased_triple& t, const parallel_options& opts,
                     const std::function<bool(const erased_observation&)>& explained,
                     exhaustive_tally* tally, picture_sink* pictures);

/// `test`, which after a run in which every triple passed prints (on the
/// standard output) what the exhaustive search covered: "no schedule with at
/// most k preemptions fails".
QCheck::Test::t with_exhaustive_claim(const QCheck::Test::t& test,
                                      std::shared_ptr<exhaustive_tally> tally,
                                      std::int64_t max_preemptions);

}  // namespace STM::detail
