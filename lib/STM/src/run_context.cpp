// The run context of the ready-made tests and the wrapper that sets it.
#include "run_context.h"

#include <memory>
#include <string>
#include <utility>

namespace STM::detail {
namespace {

// Points at a context on the stack of context_cell::run and owns nothing; it is valid only while
// that call is active.
thread_local run_context* current = nullptr;

/// Sets a fresh context for the thread while the wrapped body runs.
class context_cell final : public QCheck::Test::forwarding_cell {
 public:
  using forwarding_cell::forwarding_cell;

  QCheck::Test::result run(QCheck::Random_state& st, std::int64_t count, std::int64_t max_gen,
                           const std::string& name, QCheck::Test::listener* events, bool statistics,
                           bool examples) const override {
    run_context context;
    context.count = count;
    run_context* const outer = std::exchange(current, &context);
    struct restore {
      run_context* outer;
      ~restore() { current = outer; }
    } const restore_outer{outer};
    return forwarding_cell::run(st, count, max_gen, name, events, statistics, examples);
  }

  // The context as it was when the recorded case was drawn: its index and
  // the run's count size its length bound.
  QCheck::Test::result replay(const QCheck::Test::case_path& path, const std::string& name,
                              QCheck::Test::listener* events, QCheck::Test::replay_outcome& outcome,
                              bool search_on) const override {
    run_context context;
    context.count = path.count;
    context.drawn = path.index;
    run_context* const outer = std::exchange(current, &context);
    struct restore {
      run_context* outer;
      ~restore() { current = outer; }
    } const restore_outer{outer};
    return forwarding_cell::replay(path, name, events, outcome, search_on);
  }
};

}  // namespace

run_context* current_run() noexcept {
  return current;
}

QCheck::Test::t with_run_context(const QCheck::Test::t& test) {
  return test.with_body(std::make_shared<const context_cell>(test));
}

std::int64_t next_length_bound(std::int64_t max, bool grow) noexcept {
  run_context* const run = current;
  if (run == nullptr) return max;
  // Counted before the early return, so draws that do not grow still advance the index. The first
  // draw has index 0.
  const std::int64_t index = run->drawn++;
  if (!grow || max == 0) return max;
  return grown_bound(index, run->count, max);
}

bool within_budget(const shrink_budget& budget) {
  run_context* const run = current;
  if (run == nullptr) return true;
  const auto now = std::chrono::steady_clock::now();
  // The clock starts at the first candidate offered, not at the start of the run, so time spent
  // drawing and checking cases is not charged.
  if (!run->shrink_start) run->shrink_start = now;
  ++run->offered;
  // A bound of 0 or less means no limit. With candidates = 5, the fifth is still allowed and the
  // sixth refused; the time bound follows the same rule, and both must hold.
  if (budget.candidates > 0 && run->offered > budget.candidates) return false;
  return budget.time.count() <= 0 || now - *run->shrink_start <= budget.time;
}

}  // namespace STM::detail
