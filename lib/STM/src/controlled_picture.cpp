// The picture of a controlled run's failure, from the run's trace: a
// thread's command spans the steps during which it ran, from the switch
// point where the thread went on into it to the last one it reached in it.
#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "STM/detail/lists_engine.h"
#include "controlled_text.h"

namespace STM::detail {

using sched::detail::op_kind;
using sched::detail::thread_end;

picture controlled_picture(const erased_spec& spec, const erased_lists& l,
                           const schedule_outcome& o, const std::string& verdict) {
  picture p;
  p.verdict = verdict;
  p.axis = "step";
  const std::vector<sched::detail::step>& trace = o.run.trace;
  // Before the lists' steps, the prefix's commands one column each: the
  // prefix ran alone, so its own order is all there is to show.
  std::size_t first = 0;
  if (!o.in_prefix && !l.prefix.empty()) {
    p.lanes.emplace_back("prefix");
    std::vector<shown_command> prefix = shown_list(spec, l, o, 0);
    first = prefix.size();
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      prefix[i].lane = 0;
      prefix[i].begin = i;
      prefix[i].end = i + 1;
      p.spans.push_back(std::move(prefix[i]));
      p.ticks.push_back("p" + std::to_string(i + 1));
    }
    p.note = "The prefix ran alone before " + lists_phrase(l.lists.size(), o.names) +
             " (p1, p2, ...); the steps are the switch points of the lists' run in the order "
             "they ran.";
  }
  for (std::size_t i = 0; i < trace.size(); ++i) p.ticks.push_back(std::to_string(i + 1));
  const std::size_t steps_end = first + trace.size();
  const std::size_t threads = o.in_prefix ? 1 : l.lists.size();
  const std::size_t lane0 = p.lanes.size();
  std::size_t not_run_columns = 0;
  for (std::size_t th = 0; th < threads; ++th) {
    const int thread = static_cast<int>(th);
    p.lanes.emplace_back(thread_name(o, thread));
    std::vector<shown_command> cmds = shown_list(spec, l, o, list_index(o, thread));
    // The columns of the thread's steps, and the command each was in.
    std::vector<std::pair<std::size_t, std::size_t>> mine;
    for (std::size_t i = 0; i < trace.size(); ++i)
      if (trace[i].thread == thread) mine.emplace_back(first + i, trace[i].command);
    // After its last step the thread ran to its end, or to the switch point
    // at which the deadlock left it.
    const thread_end* end = th < o.run.threads.size() ? &o.run.threads[th] : nullptr;
    const std::size_t last = end != nullptr && !end->finished ? end->command
                             : cmds.empty()                   ? 0
                                                              : cmds.size() - 1;
    std::vector<std::size_t> begin(cmds.size(), steps_end), stop(cmds.size(), 0);
    for (std::size_t j = 0; j < mine.size(); ++j) {
      const std::size_t to = j + 1 < mine.size() ? mine[j + 1].second : last;
      for (std::size_t c = mine[j].second; c <= to && c < cmds.size(); ++c) {
        begin[c] = std::min(begin[c], mine[j].first);
        stop[c] = std::max(stop[c], mine[j].first + 1);
      }
    }
    std::size_t unplaced = 0;
    for (std::size_t c = 0; c < cmds.size(); ++c) {
      shown_command& s = cmds[c];
      s.lane = lane0 + th;
      if (s.state == picture::span::kind::not_run || begin[c] >= stop[c]) {
        // Never started: after the run's last step, in the thread's order.
        s.begin = steps_end + unplaced;
        s.end = s.begin + 1;
        ++unplaced;
      } else {
        s.begin = begin[c];
        // A blocked command waited until the run ended.
        s.end = s.state == picture::span::kind::blocked ? steps_end : stop[c];
      }
      p.spans.push_back(std::move(s));
    }
    not_run_columns = std::max(not_run_columns, unplaced);
  }
  for (std::size_t i = 0; i < not_run_columns; ++i) p.ticks.emplace_back("");
  for (std::size_t i = 0; i < trace.size(); ++i) {
    const sched::detail::step& s = trace[i];
    p.steps.push_back({lane0 + static_cast<std::size_t>(s.thread), first + i,
                       sched::detail::describe(s), s.preemption,
                       i > 0 && trace[i - 1].thread != s.thread});
  }
  for (std::size_t th = 0; th < o.run.threads.size(); ++th) {
    const thread_end& e = o.run.threads[th];
    if (e.finished) continue;
    picture::blocked_thread b;
    b.thread = thread_name(o, static_cast<int>(th));
    for (std::size_t h = 0; h < e.holds.size(); ++h)
      b.holds.push_back(object_text(e.hold_names[h], "mutex", e.holds[h]));
    if (e.blocked_on == op_kind::lock) {
      b.waits_for = object_text(e.name, "mutex", e.object);
      if (e.holder >= 0) b.holder = thread_name(o, e.holder);
    } else if (e.blocked_on == op_kind::wait) {
      b.waits_for = object_text(e.name, "condition", e.object);
      b.condition = true;
    }
    p.blocked.push_back(std::move(b));
  }
  return p;
}

}  // namespace STM::detail
