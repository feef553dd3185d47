// A picture of a parallel test's failure: one lane per thread on a time
// axis, each command a span with its result, the switch points of a
// controlled run with its preemptions, and after a deadlock what each thread
// holds and waits for. Written as one self-contained HTML page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "STM/detail/lists_engine.h"
#include "STM/detail/spec_table.h"

namespace STM::detail {

/// What the picture shows; built from the same data as the failure's text.
struct picture {
  /// A command on its lane over the columns [begin, end).
  struct span {
    std::size_t lane = 0;
    std::size_t begin = 0, end = 0;
    std::string command;
    /// The result's text, or "blocked" or "not run".
    std::string result;
    enum class kind { returned, blocked, not_run } state = kind::returned;
  };
  /// A switch point of a controlled run, in column `at`.
  struct step {
    std::size_t lane = 0;
    std::size_t at = 0;
    std::string operation;
    bool preemption = false;
    /// The run went on here on another thread than at the step before.
    bool switched = false;
  };
  /// A thread left blocked by a deadlock: what it holds and waits for.
  struct blocked_thread {
    std::string thread;
    std::vector<std::string> holds;
    std::string waits_for;
    /// The thread that holds `waits_for` (empty when none does).
    std::string holder;
    /// It waits on a condition, not for a mutex.
    bool condition = false;
  };

  std::string verdict;
  /// What the time axis counts, and a note on how to read it.
  std::string axis, note;
  /// The axis's label of each column.
  std::vector<std::string> ticks;
  std::vector<std::string> lanes;
  std::vector<span> spans;
  std::vector<step> steps;
  std::vector<blocked_thread> blocked;
};

/// `s` with the characters that HTML gives a meaning escaped.
std::string html_escape(std::string_view s);

/// The page of `p`, titled by the test's name `test`.
std::string picture_html(const picture& p, const std::string& test);

/// The picture of an observation of the stress mode: no schedule, so each
/// lane's spans are in the thread's own order; the prefix before the lists,
/// named as `names` says.
picture observed_picture(const erased_spec& spec, const lists_observation& o, list_names names,
                         const std::string& verdict);

}  // namespace STM::detail
