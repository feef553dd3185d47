// The one run of a prefix and lists on threads of their own over the table
// of a specification, and the message of a run no order explains; the run
// of a triple (triple_run.cpp) is this run of two lists.
#include <errno.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "STM/detail/lists_engine.h"
#include "STM/detail/parallel_timeout.h"
#include "STM/rtype_show.h"
#include "STM/sequential.h"
#include "exn/exn.h"
#include "qcheck/seed.h"
#include "run_messages.h"
#include "util/vertical.h"
#include "worker_threads.h"

namespace STM::detail {
namespace {

using run_clock = std::chrono::steady_clock;

/// Everything the workers touch, shared with them so that it outlives an
/// abandoned run.
struct shared_lists_run {
  shared_lists_run(const erased_spec& s, erased_lists l, bool with_times)
      : spec(&s),
        sut(s),
        prefix(std::move(l.prefix)),
        lists(std::move(l.lists)),
        timed(with_times),
        done(lists.size()) {
    prefix_obs.reserve(prefix.size());
    obs.resize(lists.size());
    if (timed) times.resize(lists.size());
    for (std::size_t k = 0; k < lists.size(); ++k) {
      obs[k].reserve(lists[k].size());
      if (timed) times[k].reserve(lists[k].size());
    }
  }

  const erased_spec* spec;
  sut_box sut;
  const erased_list prefix;
  const std::vector<erased_list> lists;
  const bool timed;
  erased_trace prefix_obs;
  std::vector<erased_trace> obs;
  std::vector<std::vector<call_time>> times;
  /// The time the calls are measured from.
  run_clock::time_point origin = run_clock::now();
  /// Commands returned so far in the prefix and each list, readable while
  /// the workers run.
  std::atomic<std::size_t> prefix_done{0};
  std::vector<std::atomic<std::size_t>> done;

  std::int64_t now() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(run_clock::now() - origin).count();
  }
  res run(const cmd_ref& c) {
    try {
      return spec->run(c.get(), sut.get());
    } catch (...) {
      return res(STM::exn, Exn::value::current());
    }
  }
  void run_prefix() {
    for (const cmd_ref& c : prefix) {
      res r = run(c);
      prefix_obs.emplace_back(c, std::move(r));
      prefix_done.fetch_add(1, std::memory_order_release);
    }
  }
  void run_list(std::size_t k) {
    // Untimed, the commands follow each other with nothing between them.
    if (!timed) {
      for (const cmd_ref& c : lists[k]) {
        res r = run(c);
        obs[k].emplace_back(c, std::move(r));
        done[k].fetch_add(1, std::memory_order_release);
      }
      return;
    }
    for (const cmd_ref& c : lists[k]) {
      const std::int64_t begin = now();
      res r = run(c);
      const std::int64_t end = now();
      obs[k].emplace_back(c, std::move(r));
      times[k].push_back({begin, end});
      done[k].fetch_add(1, std::memory_order_release);
    }
  }
};

std::string timeout_text(const shared_lists_run& st, std::chrono::milliseconds limit,
                         list_names names) {
  auto done = [](const std::atomic<std::size_t>& n, const erased_list& cmds) {
    return std::to_string(n.load()) + " of " + std::to_string(cmds.size()) + " returned";
  };
  std::string m = "the commands did not return within " + std::to_string(limit.count()) +
                  " ms (prefix: " + done(st.prefix_done, st.prefix);
  for (std::size_t k = 0; k < st.lists.size(); ++k)
    m += ", " + list_name(k, names) + ": " + done(st.done[k], st.lists[k]);
  return m + "); their threads were abandoned and the system was not cleaned up";
}

/// The words of a run's messages for `n` lists.
struct run_words {
  std::string lists;  // "the two lists", "the 3 lists"
  std::string whole;  // "the triple", "the lists"
  std::string run;    // "(run 2 of 5 of this triple)"
};
run_words words_of(list_names names, std::size_t n, std::int64_t run, std::int64_t repeat) {
  return {lists_phrase(n, names), names == list_names::triple ? "the triple" : "the lists",
          run_of(run, repeat, case_phrase(names))};
}

std::size_t list_calls(const lists_observation& o) {
  std::size_t n = 0;
  for (const erased_trace& l : o.lists) n += l.size();
  return n;
}

/// "1.234" for 1234 nanoseconds: microseconds with three decimals.
std::string micros(std::int64_t ns) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(ns) / 1000.0);
  return buf;
}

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

std::string list_name(std::size_t k, list_names names) {
  if (names == list_names::triple) return k == 0 ? "left" : "right";
  return "list " + std::to_string(k + 1);
}

std::string lists_phrase(std::size_t n, list_names names) {
  if (names == list_names::triple) return "the two lists";
  return "the " + std::to_string(n) + " lists";
}

std::string unexplained_words(std::size_t n, bool real_time, list_names names) {
  if (names == list_names::triple)
    return "no interleaving of the two columns explains these results";
  std::string m = "no order of the calls of the " + std::to_string(n) +
                  " columns that keeps the order of each column ";
  if (real_time) m += "and puts every call after the calls that returned before it began ";
  return m + "explains these results";
}

std::string case_phrase(list_names names) {
  return names == list_names::triple ? "this triple" : "these lists";
}

lists_observation run_lists(const erased_spec& spec, erased_lists l,
                            std::chrono::milliseconds limit, lists_run_options options) {
  const std::size_t n = l.lists.size();
  auto st = std::make_shared<shared_lists_run>(spec, std::move(l), options.timed);
  std::vector<std::function<void()>> bodies;
  bodies.reserve(n);
  for (std::size_t k = 0; k < n; ++k) bodies.emplace_back([st, k] { st->run_list(k); });
  bool finished = false;
  try {
    finished = run_threads([st] { st->run_prefix(); }, std::move(bodies), limit);
  } catch (...) {
    // Every worker has returned (or never started): the system is ours.
    spec.cleanup(st->sut.get());
    throw;
  }
  if (!finished) throw Parallel_timeout(timeout_text(*st, limit, options.names));
  spec.cleanup(st->sut.get());
  return {std::move(st->prefix_obs), std::move(st->obs), std::move(st->times)};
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

std::string lists_failure_message(const erased_spec& spec, const lists_observation& o,
                                  bool real_time, std::int64_t run, std::int64_t repeat,
                                  list_names names) {
  const std::size_t n = o.lists.size();
  const run_words w = words_of(names, n, run, repeat);
  if (std::optional<std::string> alone =
          prefix_alone_message(spec, o.prefix, list_calls(o), w.lists, w.whole, w.run))
    return with_replay_line(std::move(*alone));
  auto show = [&spec](const std::pair<cmd_ref, res>& p) {
    return spec.show_cmd(p.first.get()) + " : " + show_res(p.second);
  };
  std::vector<std::vector<std::string>> columns(n);
  for (std::size_t k = 0; k < n; ++k) {
    for (std::size_t c = 0; c < o.lists[k].size(); ++c) {
      std::string cell = show(o.lists[k][c]);
      // With real time judged, when each call ran tells why an order is ruled out.
      if (real_time) {
        const call_time& t = o.times[k][c];
        cell += " @" + micros(t.begin) + "-" + micros(t.end);
      }
      columns[k].push_back(std::move(cell));
    }
  }
  std::vector<std::string> prefix;
  for (const auto& c : o.prefix) prefix.push_back(show(c));
  std::string m = "Results observed in the parallel run";
  if (real_time) m += " (each call with when it began and returned, in microseconds)";
  m += ":\n\n";
  m += Util::print_columns_vertical([](const std::string& s) { return s; }, prefix, columns);
  m += "\n" + unexplained_words(n, real_time, names) + " " + w.run;
  return with_replay_line(std::move(m));
}

std::string lists_verdict(const erased_spec& spec, const lists_observation& o, bool real_time,
                          std::int64_t run, std::int64_t repeat, list_names names) {
  const run_words w = words_of(names, o.lists.size(), run, repeat);
  if (prefix_alone_message(spec, o.prefix, list_calls(o), w.lists, w.whole, w.run))
    return "the prefix's own results break the model " + w.run;
  return unexplained_words(o.lists.size(), real_time, names) + " " + w.run;
}

}  // namespace STM::detail
