// One run of a triple under the controlled scheduler.
#include "controlled_run.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "STM/parallel_options.h"
#include "exn/exn.h"

namespace STM::detail {
namespace {

using sched::detail::run_end;

/// Everything the worker threads touch, shared with them so that it
/// outlives an abandoned run.
struct shared_schedule_run {
  shared_schedule_run(const erased_spec& s, const erased_triple& t)
      : spec(&s), sut(s), lists{std::get<0>(t), std::get<1>(t), std::get<2>(t)} {}
  const erased_spec* spec;
  sut_box sut;
  const erased_list lists[3];
  erased_trace obs[3];
};

void run_list(shared_schedule_run& st, int which) {
  const erased_list& cmds = st.lists[which];
  erased_trace& out = st.obs[which];
  for (std::size_t i = 0; i < cmds.size(); ++i) {
    sched::detail::begin_command(i);
    res r = [&] {
      try {
        return st.spec->run(cmds[i].get(), st.sut.get());
      } catch (...) {
        return res(STM::exn, Exn::value::current());
      }
    }();
    // A command cut short when the run ended has no result.
    if (sched::detail::aborted()) return;
    out.emplace_back(cmds[i], std::move(r));
  }
}

/// Chooses the default thread: the prefix's one thread.
struct default_chooser final : sched::detail::chooser {
  int choose(std::size_t, std::uint32_t enabled, int running) override {
    return sched::detail::default_choice(enabled, running);
  }
};

std::string timeout_text(const shared_schedule_run& st, const sched::detail::run_settings& s) {
  auto done = [&](int w) {
    return std::to_string(st.obs[w].size()) + " of " + std::to_string(st.lists[w].size()) +
           " returned";
  };
  return "the commands did not return within " + std::to_string(s.time_limit.count()) +
         " ms in the controlled mode (prefix: " + done(0) + ", left: " + done(1) +
         ", right: " + done(2) +
         "): a command ran on without reaching an instrumented primitive; its threads were "
         "abandoned and the system was not cleaned up";
}

}  // namespace

schedule_outcome run_schedule(const erased_spec& spec, const erased_triple& t,
                              sched::detail::chooser& choose,
                              const sched::detail::run_settings& settings) {
  auto st = std::make_shared<shared_schedule_run>(spec, t);
  schedule_outcome out;
  try {
    default_chooser alone;
    out.run = sched::detail::run_controlled({[st] { run_list(*st, 0); }}, alone, settings);
    if (out.run.end == run_end::finished) {
      out.run = sched::detail::run_controlled(
          {[st] { run_list(*st, 1); }, [st] { run_list(*st, 2); }}, choose, settings);
    } else {
      out.in_prefix = true;
    }
  } catch (...) {
    spec.cleanup(st->sut.get());
    throw;
  }
  if (out.run.end == run_end::timeout) throw Parallel_timeout(timeout_text(*st, settings));
  spec.cleanup(st->sut.get());
  out.obs.prefix = std::move(st->obs[0]);
  out.obs.left = std::move(st->obs[1]);
  out.obs.right = std::move(st->obs[2]);
  return out;
}

}  // namespace STM::detail
