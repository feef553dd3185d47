// One run of lists on several threads over the table of a specification,
// and the message of a run no order explains.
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
#include "STM/parallel.h"
#include "STM/rtype_show.h"
#include "erased_model.h"
#include "exn/exn.h"
#include "run_messages.h"
#include "two_threads.h"
#include "util/vertical.h"

namespace STM::detail {
namespace {

using run_clock = std::chrono::steady_clock;

/// Everything the workers touch, shared with them so that it outlives an
/// abandoned run.
struct shared_lists_run {
  shared_lists_run(const erased_spec& s, const erased_lists& l)
      : spec(&s), sut(s), prefix(l.prefix), lists(l.lists), done(l.lists.size()) {
    prefix_obs.reserve(prefix.size());
    obs.resize(lists.size());
    times.resize(lists.size());
    for (std::size_t k = 0; k < lists.size(); ++k) {
      obs[k].reserve(lists[k].size());
      times[k].reserve(lists[k].size());
    }
  }

  const erased_spec* spec;
  sut_box sut;
  const erased_list prefix;
  const std::vector<erased_list> lists;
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

std::string lists_named(std::size_t n) {
  return "the " + std::to_string(n) + " lists";
}

/// "1.234" for 1234 nanoseconds: microseconds with three decimals.
std::string micros(std::int64_t ns) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(ns) / 1000.0);
  return buf;
}

}  // namespace

lists_observation run_lists(const erased_spec& spec, const erased_lists& l,
                            std::chrono::milliseconds limit) {
  auto st = std::make_shared<shared_lists_run>(spec, l);
  std::vector<std::function<void()>> bodies;
  bodies.reserve(l.lists.size());
  for (std::size_t k = 0; k < l.lists.size(); ++k)
    bodies.emplace_back([st, k] { st->run_list(k); });
  bool finished = false;
  try {
    finished = run_threads([st] { st->run_prefix(); }, std::move(bodies), limit);
  } catch (...) {
    // Every worker has returned (or never started): the system is ours.
    spec.cleanup(st->sut.get());
    throw;
  }
  if (!finished) {
    auto done = [](const std::atomic<std::size_t>& n, const erased_list& cmds) {
      return std::to_string(n.load()) + " of " + std::to_string(cmds.size()) + " returned";
    };
    std::string m = "the commands did not return within " + std::to_string(limit.count()) +
                    " ms (prefix: " + done(st->prefix_done, st->prefix);
    for (std::size_t k = 0; k < st->lists.size(); ++k)
      m += ", list " + std::to_string(k + 1) + ": " + done(st->done[k], st->lists[k]);
    throw Parallel_timeout(m + "); their threads were abandoned and the system was not cleaned up");
  }
  spec.cleanup(st->sut.get());
  return {std::move(st->prefix_obs), std::move(st->obs), std::move(st->times)};
}

std::string lists_failure_message(const erased_spec& spec, const lists_observation& o,
                                  bool real_time, std::int64_t run, std::int64_t repeat) {
  const std::size_t n = o.lists.size();
  std::size_t later = 0;
  for (const erased_trace& l : o.lists) later += l.size();
  const std::string run_text = run_of(run, repeat, "these lists");
  std::string m;
  if (std::optional<std::string> alone =
          prefix_alone_message(spec, o.prefix, later, lists_named(n), "the lists", run_text)) {
    m = std::move(*alone);
  } else {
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
    m = "Results observed in the parallel run";
    if (real_time) m += " (each call with when it began and returned, in microseconds)";
    m += ":\n\n";
    m += Util::print_columns_vertical([](const std::string& s) { return s; },
                                      [&] {
                                        std::vector<std::string> p;
                                        for (const auto& c : o.prefix) p.push_back(show(c));
                                        return p;
                                      }(),
                                      columns);
    m += "\nno order of the calls of the " + std::to_string(n) +
         " columns that keeps the order of each column ";
    if (real_time) m += "and puts every call after the calls that returned before it began ";
    m += "explains these results " + run_text;
  }
  return with_replay_line(std::move(m));
}

}  // namespace STM::detail
