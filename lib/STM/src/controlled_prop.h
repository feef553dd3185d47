// The parallel test's property in the controlled mode: the schedules of one
// case (a prefix and its lists) as the strategy chooses them, a failing schedule shrunk and
// replayed, and the failure's text.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "STM/detail/lists_engine.h"
#include "STM/detail/spec_table.h"
#include "STM/parallel_options.h"
#include "picture_file.h"
#include "qcheck/test.h"
#include "values/function.h"

namespace STM::detail {

/// What the exhaustive strategy covered over a test's cases.
struct exhaustive_tally {
  std::atomic<std::int64_t> cases{0}, schedules{0};
};

/// Runs `l` under the schedules `opts.schedule` asks for; true when every
/// run is explained (`explained`, the model's verdict on one observation),
/// else the user failure with the lists (named as `names` says), their
/// results and the interleaving (or the deadlock), whose picture goes to
/// `pictures`. `tally` and `pictures` may be null.
bool controlled_prop(const erased_spec& spec, const erased_lists& l, list_names names,
                     const parallel_options& opts,
                     const std::function<bool(const lists_observation&)>& explained,
                     exhaustive_tally* tally, picture_sink* pictures);

/// `test`, which after a run in which every case passed prints (on the
/// standard output) what the exhaustive search covered: "no schedule with at
/// most k preemptions fails", counting triples or, for numbered lists, cases.
QCheck::Test::t with_exhaustive_claim(const QCheck::Test::t& test,
                                      std::shared_ptr<exhaustive_tally> tally,
                                      std::int64_t max_preemptions, list_names names);

}  // namespace STM::detail
