// One run of a prefix and lists under the controlled scheduler.
#include "controlled_run.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "STM/detail/parallel_timeout.h"
#include "exn/exn.h"

namespace STM::detail {
namespace {

using sched::detail::run_end;

/// Everything the worker threads touch, shared with them so that it
/// outlives an abandoned run.
struct shared_schedule_run {
  shared_schedule_run(const erased_spec& s, const erased_lists& l)
      : spec(&s), sut(s), prefix(l.prefix), lists(l.lists), obs(l.lists.size()) {}
  // Only a pointer, unlike the lists below: the table has to outlive even the threads abandoned
  // after a timeout.
  const erased_spec* spec;
  sut_box sut;
  const erased_list prefix;
  const std::vector<erased_list> lists;
  erased_trace prefix_obs;
  // One trace per list, sized in the constructor and not resized while the threads run, so each
  // thread appends to its own element only.
  std::vector<erased_trace> obs;
};

void run_list(shared_schedule_run& st, const erased_list& cmds, erased_trace& out) {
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
    // Results are appended in command order without gaps, so the size of `out` is also the index
    // of the first command without a result. `timeout_text` and `shown_list` count on that.
    out.emplace_back(cmds[i], std::move(r));
  }
}

/// Chooses the default thread: the prefix's one thread.
struct default_chooser final : sched::detail::chooser {
  int choose(std::size_t, std::uint32_t enabled, int running) override {
    return sched::detail::default_choice(enabled, running);
  }
};

std::string timeout_text(const shared_schedule_run& st, const sched::detail::run_settings& s,
                         list_names names) {
  auto done = [](const erased_trace& obs, const erased_list& cmds) {
    return std::to_string(obs.size()) + " of " + std::to_string(cmds.size()) + " returned";
  };
  std::string m = "the commands did not return within " + std::to_string(s.time_limit.count()) +
                  " ms in the controlled mode (prefix: " + done(st.prefix_obs, st.prefix);
  for (std::size_t k = 0; k < st.lists.size(); ++k)
    m += ", " + list_name(k, names) + ": " + done(st.obs[k], st.lists[k]);
  return m +
         "): a command ran on without reaching an instrumented primitive; its threads were "
         "abandoned and the system was not cleaned up";
}

}  // namespace

schedule_outcome run_schedule(const erased_spec& spec, const erased_lists& l,
                              sched::detail::chooser& choose,
                              const sched::detail::run_settings& settings, list_names names) {
  // Each thread body holds a copy of this pointer, so an abandoned thread still finds its system,
  // lists and traces after this function has thrown.
  auto st = std::make_shared<shared_schedule_run>(spec, l);
  schedule_outcome out;
  out.names = names;
  try {
    // The prefix gets a chooser of its own, so that `choose` is asked only about the threads of
    // the lists.
    default_chooser alone;
    out.run = sched::detail::run_controlled({[st] { run_list(*st, st->prefix, st->prefix_obs); }},
                                            alone, settings);
    if (out.run.end == run_end::finished) {
      std::vector<std::function<void()>> bodies;
      for (std::size_t k = 0; k < st->lists.size(); ++k)
        bodies.emplace_back([st, k] { run_list(*st, st->lists[k], st->obs[k]); });
      // Replaces the run of the prefix, trace included: from here on thread k of `out.run` is list
      // k, which `list_index` relies on when `in_prefix` is false.
      out.run = sched::detail::run_controlled(std::move(bodies), choose, settings);
    } else {
      // The lists are not started after a prefix that did not finish, so their traces stay empty
      // and their commands show as "not run".
      out.in_prefix = true;
    }
  } catch (...) {
    spec.cleanup(st->sut.get());
    throw;
  }
  // Has to come before the cleanup below: an abandoned thread may still be using the system.
  if (out.run.end == run_end::timeout) throw Parallel_timeout(timeout_text(*st, settings, names));
  spec.cleanup(st->sut.get());
  out.obs.prefix = std::move(st->prefix_obs);
  out.obs.lists = std::move(st->obs);
  return out;
}

}  // namespace STM::detail
