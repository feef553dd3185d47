// One run of a triple on two threads over the table of a specification, and
// the message of a run no interleaving explains.
#include "STM/detail/triple_run.h"

#include <errno.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "STM/rtype_show.h"
#include "STM/sequential.h"
#include "erased_model.h"
#include "parallel_walks.h"
#include "qcheck/seed.h"
#include "run_messages.h"
#include "triple_access.h"
#include "util/vertical.h"

namespace STM::detail {
namespace {

/// The prefix's calls up to the first whose result breaks its
/// postcondition from the initial state, with the model state before that
/// call when the table shows states; nothing when every result of the
/// prefix holds. `next_state` failures propagate, as in the search.
struct prefix_failure {
  std::size_t failing;  // 1-based
  std::optional<std::string> state_before;
};
std::optional<prefix_failure> failing_prefix_call(const erased_spec& spec,
                                                  const erased_trace& prefix) {
  state_box s = state_box::initial(spec);
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const auto& [c, r] = prefix[i];
    if (!spec.postcond(c.get(), s.get(), r)) {
      prefix_failure f{i + 1, std::nullopt};
      if (spec.show_state != nullptr) f.state_before = spec.show_state(s.get());
      return f;
    }
    spec.step(c.get(), s.get());
  }
  return std::nullopt;
}

}  // namespace

erased_observation run_triple(const erased_spec& spec, const erased_triple& t,
                              std::chrono::milliseconds limit) {
  return Internal::walk::run_triple(erased_access(spec), t, limit);
}

std::optional<std::string> prefix_alone_message(const erased_spec& spec, const erased_trace& prefix,
                                                std::size_t later, const std::string& lists,
                                                const std::string& whole, const std::string& run) {
  const std::optional<prefix_failure> f = failing_prefix_call(spec, prefix);
  if (!f) return std::nullopt;
  // No interleaving is involved: the prefix, run alone on one thread,
  // already breaks the model.
  std::vector<std::pair<std::string, std::string>> calls;
  for (std::size_t i = 0; i < f->failing; ++i)
    calls.emplace_back(spec.show_cmd(prefix[i].first.get()), show_res(prefix[i].second));
  std::string m = "the prefix fails on its own, before " + lists + " run in parallel " + run +
                  "\n\n" + STM::failure_message(calls, f->failing, f->state_before);
  const std::size_t after = prefix.size() - f->failing + later;
  if (after > 0) {
    m += "\n" + std::to_string(after) + (after == 1 ? " later command" : " later commands") +
         " of " + whole + " ran too; " + (after == 1 ? "its result was" : "their results were") +
         " not judged\n";
  }
  // As the other messages, it ends without a newline unless a replay line follows.
  m.pop_back();
  return m;
}

std::string run_of(std::int64_t run, std::int64_t repeat, const std::string& whole) {
  return "(run " + std::to_string(run) + " of " + std::to_string(repeat) + " of " + whole + ")";
}

std::string with_replay_line(std::string m) {
  if (const std::string replay = QCheck_base_runner::replay_line(program_invocation_name);
      !replay.empty()) {
    m += "\n" + replay;
  }
  return m;
}

std::string failure_message(const erased_spec& spec, const erased_observation& o, std::int64_t run,
                            std::int64_t repeat) {
  std::string m;
  if (std::optional<std::string> alone =
          prefix_alone_message(spec, o.prefix, o.left.size() + o.right.size(), "the two lists",
                               "the triple", run_of(run, repeat, "this triple"))) {
    m = std::move(*alone);
  } else {
    auto show = [&spec](const std::pair<cmd_ref, res>& p) {
      return spec.show_cmd(p.first.get()) + " : " + show_res(p.second);
    };
    m = "Results observed in the parallel run:\n\n";
    m += Util::print_triple_vertical(show, o.prefix, o.left, o.right);
    m += "\nno interleaving of the two columns explains these results " +
         run_of(run, repeat, "this triple");
  }
  return with_replay_line(std::move(m));
}

}  // namespace STM::detail
