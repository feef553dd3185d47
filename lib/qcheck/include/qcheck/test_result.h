// What a test run finds (its result and counter-examples) and the events it
// reports while it runs, to a listener such as the console's progress line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "exn/exn.h"

namespace QCheck::Test {

/// The reported failing input of a test.
struct counter_example {
  std::string text;                   ///< the input as printed
  std::int64_t shrink_steps = 0;      ///< successful shrink steps
  std::vector<std::string> messages;  ///< messages of the user failure, if any
  /// The explicit example (1 for the first) the failure started from; 0 for
  /// a drawn input.
  std::int64_t example = 0;
  /// A ready regression test of the input, when its arbitrary writes one.
  std::optional<std::string> regression_test = std::nullopt;
};

enum class state { success, failed, errored };

/// Where a failure came from, enough to run it again without the cases
/// before it: the random state at the start of the failing case, the number
/// of inputs drawn before it and the run's case count (a generator may size
/// its input by them), and for each accepted shrink step the position of
/// the kept candidate among those the shrinker offered.
struct case_path {
  std::array<std::uint64_t, 4> state{};
  std::int64_t index = 0;
  std::int64_t count = 0;
  std::vector<std::uint32_t> steps;
  friend bool operator==(const case_path&, const case_path&) = default;
};

/// How the replay of a recorded failure went (`Test::replay`).
struct replay_outcome {
  /// The recorded case was drawn again and failed the same way (failed or
  /// errored) as when it was recorded; false: it passed or was discarded.
  bool reproduced = false;
  /// The recorded shrink steps that still kept a failing candidate.
  std::size_t followed = 0;
  /// A recorded step no longer failed (or the shrinker offered fewer
  /// candidates): shrinking searched on from the last input kept.
  bool diverged = false;
};

/// What a test run found.
struct result {
  state outcome = state::success;
  std::int64_t count = 0;      ///< inputs that had to pass (long factor applied)
  std::int64_t generated = 0;  ///< inputs drawn
  std::int64_t passed = 0;
  std::int64_t failed = 0;
  std::int64_t errored = 0;
  std::int64_t discarded = 0;
  /// Explicit examples run before the drawn inputs; counted in none of the
  /// counts above.
  std::int64_t examples = 0;
  /// One entry for a failed or errored test.
  std::vector<counter_example> instances;
  /// The exception of an errored test.
  std::optional<Exn::value> exception;
  /// Where that exception was raised, when backtraces are recorded.
  std::string backtrace;
  std::vector<std::string> warnings;
  /// How to run the failure again (a failed or errored test whose input was
  /// generated).
  std::optional<case_path> path;
  /// Inputs per class of the arbitrary's `collect`, in order of first occurrence.
  std::vector<std::pair<std::string, std::int64_t>> collected;
  /// The values of each of the arbitrary's `stats`, in input order.
  std::vector<std::pair<std::string, std::vector<std::int64_t>>> stats;
  /// Parts per class of the arbitrary's `parts`, in order of first occurrence.
  std::vector<std::pair<std::string, std::int64_t>> parts;
  /// Per class of `parts`, in the same order, the parts in inputs that the
  /// property did not discard (ran, whatever the verdict).
  std::vector<std::int64_t> parts_run;
};

/// The stage of the check loop that an event announces.
enum class stage { generating, collecting, testing, shrinking };

/// A snapshot of a running test, passed with each event.
struct progress {
  stage at;
  std::int64_t generated, errored, failed, passed, count;
  std::int64_t shrink_steps;     ///< steps so far (shrinking only)
  std::int64_t shrink_attempts;  ///< candidates tried in the current step; 0 at its start
};

/// A text computed only when asked for (the counter-example of a step).
class lazy_text {
 public:
  template <class F>
  explicit lazy_text(const F& f) noexcept
      : obj_(&f), call_([](const void* o) { return (*static_cast<const F*>(o))(); }) {}
  std::string operator()() const { return call_(obj_); }

 private:
  const void* obj_;
  std::string (*call_)(const void*);
};

/// Receives the events of a running test. The check loop calls nothing when
/// no listener is given.
class listener {
 public:
  virtual ~listener() = default;
  /// Before each step of the loop.
  virtual void on_progress(const progress& p) = 0;
  /// After shrink step `step` (1 for the first) kept a smaller input.
  virtual void on_shrink_step(std::int64_t step, const lazy_text& input) = 0;
};

}  // namespace QCheck::Test
