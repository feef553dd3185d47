// The texts of the controlled mode's failures.
#include "controlled_text.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "STM/rtype_show.h"
#include "util/vertical.h"

namespace STM::detail {
namespace {

using sched::detail::op_kind;
using sched::detail::run_end;
using sched::detail::thread_end;

// List numbers start with the prefix: 0 is the prefix and 2 is `lists[1]`. The caller keeps
// `which` between 0 and the number of lists, as nothing here checks it.
const erased_list& list_of(const erased_lists& l, int which) {
  return which == 0 ? l.prefix : l.lists[static_cast<std::size_t>(which - 1)];
}

const erased_trace& obs_of(const schedule_outcome& o, int which) {
  return which == 0 ? o.obs.prefix : o.obs.lists[static_cast<std::size_t>(which - 1)];
}

/// Whether the thread that ran list `which` was left blocked by a deadlock.
bool blocked(const schedule_outcome& o, int which) {
  if (o.run.end != run_end::deadlock) return false;
  // The reverse of `list_index`, with -1 for a list that had no thread in this run. In a run of
  // the prefix only list 0 has one; in a run of the lists the prefix gives 0 - 1 = -1, so it never
  // counts as blocked.
  const int thread = o.in_prefix ? (which == 0 ? 0 : -1) : which - 1;
  if (thread < 0 || static_cast<std::size_t>(thread) >= o.run.threads.size()) return false;
  return !o.run.threads[static_cast<std::size_t>(thread)].finished;
}

}  // namespace

int list_index(const schedule_outcome& o, int thread) {
  // In a run of the lists, thread 1 ran list 2, that is `lists[1]`; a run of the prefix has only
  // list 0.
  return o.in_prefix ? 0 : thread + 1;
}

std::vector<shown_command> shown_list(const erased_spec& spec, const erased_lists& l,
                                      const schedule_outcome& o, int which) {
  const erased_list& cmds = list_of(l, which);
  const erased_trace& done = obs_of(o, which);
  std::vector<shown_command> out;
  for (std::size_t i = 0; i < cmds.size(); ++i) {
    shown_command c;
    c.command = spec.show_cmd(cmds[i].get());
    // The number of results divides the list. With 4 commands, 2 results and the thread stuck in a
    // deadlock, commands 0 and 1 show their results, 2 is "blocked" and 3 is "not run"; if the
    // thread was not stuck, 2 is "not run" as well.
    if (i < done.size()) {
      c.result = show_res(done[i].second);
    } else if (i == done.size() && blocked(o, which)) {
      c.result = "blocked";
      c.state = shown_command::kind::blocked;
    } else {
      c.result = "not run";
      c.state = shown_command::kind::not_run;
    }
    out.push_back(std::move(c));
  }
  return out;
}

std::string object_text(const char* name, const char* kind, int number) {
  return name != nullptr ? std::string(name) : std::string(kind) + " " + std::to_string(number);
}

std::string command_text(const erased_spec& spec, const erased_lists& l, int which, std::size_t i) {
  const erased_list& cmds = list_of(l, which);
  // A step may carry an index past the end of its list, and gets this text instead of a read out
  // of range.
  if (i >= cmds.size()) return "(after its last command)";
  return std::to_string(i + 1) + ". " + spec.show_cmd(cmds[i].get());
}

namespace {

/// Each command of list `which` with its result, or why it has none.
std::vector<std::string> column(const erased_spec& spec, const erased_lists& l,
                                const schedule_outcome& o, int which) {
  std::vector<std::string> out;
  for (shown_command& c : shown_list(spec, l, o, which))
    out.push_back(std::move(c.command) + " : " + std::move(c.result));
  return out;
}

/// Per thread of a deadlocked run: its command, what it holds and waits for.
std::string deadlock_text(const erased_spec& spec, const erased_lists& l,
                          const schedule_outcome& o) {
  // The widest name is found first, so that the texts after the names line up.
  std::size_t width = 0;
  for (std::size_t i = 0; i < o.run.threads.size(); ++i)
    width = std::max(width, thread_name(o, static_cast<int>(i)).size());
  std::string m;
  for (std::size_t i = 0; i < o.run.threads.size(); ++i) {
    const thread_end& e = o.run.threads[i];
    std::string name = thread_name(o, static_cast<int>(i));
    name.resize(width, ' ');
    m += "  " + name + "  ";
    if (e.finished) {
      m += "finished\n";
      continue;
    }
    m += "in " + command_text(spec, l, list_index(o, static_cast<int>(i)), e.command) + ": ";
    if (e.holds.empty()) {
      m += "holds nothing";
    } else {
      m += "holds ";
      for (std::size_t h = 0; h < e.holds.size(); ++h) {
        if (h > 0) m += ", ";
        // `hold_names` runs parallel to `holds`: entry h of both describes the same mutex, and a
        // null name falls back to the number.
        m += object_text(e.hold_names[h], "mutex", e.holds[h]);
      }
    }
    if (e.blocked_on == op_kind::lock) {
      m += "; waits for " + object_text(e.name, "mutex", e.object);
      // A thread that waits for its own mutex is told apart, since naming it as the holder would
      // read like another thread. A negative `holder` means that none is known, and the line then
      // ends after the mutex.
      if (e.holder == static_cast<int>(i)) {
        m += " (which it holds itself)";
      } else if (e.holder >= 0) {
        m += " (held by " + thread_name(o, e.holder) + ")";
      }
    } else if (e.blocked_on == op_kind::wait) {
      m += "; waits on " + object_text(e.name, "condition", e.object) + " (not notified)";
    }
    m += "\n";
  }
  return m;
}

}  // namespace

std::string thread_name(const schedule_outcome& o, int thread) {
  // Checked first because the thread number means a list only in a run of the lists; thread 0 of a
  // prefix run would otherwise get the name of the first list.
  if (o.in_prefix) return "prefix";
  return list_name(static_cast<std::size_t>(thread), o.names);
}

std::string controlled_results(const erased_spec& spec, const erased_lists& l,
                               const schedule_outcome& o, const std::string& verdict) {
  // The cells are finished text already, so the printer gets a function that returns them
  // unchanged.
  const auto show = [](const std::string& s) { return s; };
  std::string m = "Results observed in the controlled run:\n\n";
  std::vector<std::vector<std::string>> columns;
  // Starts at 1 because list 0, the prefix, is passed on its own and printed above the columns.
  for (std::size_t k = 1; k <= l.lists.size(); ++k)
    columns.push_back(column(spec, l, o, static_cast<int>(k)));
  m += Util::print_columns_vertical(show, column(spec, l, o, 0), columns);
  m += "\n" + verdict + "\n";
  if (o.run.end == run_end::deadlock) m += "\n" + deadlock_text(spec, l, o);
  return m;
}

std::string interleaving_text(const erased_spec& spec, const erased_lists& l,
                              const schedule_outcome& o) {
  struct row {
    std::string step, thread, command, op;
    bool preemption;
  };
  std::vector<row> rows;
  std::size_t preempted = 0;
  for (std::size_t i = 0; i < o.run.trace.size(); ++i) {
    const sched::detail::step& s = o.run.trace[i];
    rows.push_back({std::to_string(i + 1), thread_name(o, s.thread),
                    command_text(spec, l, list_index(o, s.thread), s.command),
                    sched::detail::describe(s), s.preemption});
    if (s.preemption) ++preempted;
  }
  // The lengths of the headings "step", "thread" and "command", so that a column is never narrower
  // than its title. The operation comes last and needs no width.
  std::size_t w_step = 4, w_thread = 6, w_cmd = 7;
  for (const row& r : rows) {
    w_step = std::max(w_step, r.step.size());
    w_thread = std::max(w_thread, r.thread.size());
    w_cmd = std::max(w_cmd, r.command.size());
  }
  auto pad = [](std::string s, std::size_t w) {
    // The larger of the two sizes, since `resize` with a smaller one would cut the text.
    s.resize(std::max(w, s.size()), ' ');
    return s;
  };
  auto pad_left = [](const std::string& s, std::size_t w) {
    // Compared before subtracting: the sizes are unsigned, and a text wider than `w` would wrap
    // around to a huge count.
    return std::string(w > s.size() ? w - s.size() : 0, ' ') + s;
  };
  std::string m = "Interleaving";
  if (o.in_prefix) m += " of the prefix";
  m += ", " + std::to_string(preempted) + (preempted == 1 ? " preemption" : " preemptions");
  m += preempted > 0 ? " (marked *):\n\n" : ":\n\n";
  // The two leading spaces stand over the "* " or blank mark that starts each row.
  m += "  " + pad_left("step", w_step) + "  " + pad("thread", w_thread) + "  " +
       pad("command", w_cmd) + "  operation\n";
  for (const row& r : rows) {
    m += (r.preemption ? "* " : "  ") + pad_left(r.step, w_step) + "  " + pad(r.thread, w_thread) +
         "  " + pad(r.command, w_cmd) + "  " + r.op + "\n";
  }
  return m;
}

}  // namespace STM::detail
