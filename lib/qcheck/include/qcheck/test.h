// Tests: a named property over an arbitrary with a case count, and the check
// loop that runs it (generate, run, count, stop at the first failure, shrink).
//
// Conventions of the check loop:
// - A test runs until `count` inputs passed (count x long factor in long
//   mode) or `count + 200` inputs were generated, whichever comes first; it
//   stops at the first failing input.
// - The property passes by returning true; it fails by returning false or by
//   raising QCheck2::Test::User_fail (its message is kept); an input that
//   raises QCheck2::Failed_precondition is discarded; any other exception
//   makes the test errored with that exception.
// - Shrinking tries the shrinker's candidates in order and keeps the first
//   that still fails THE SAME WAY (a failure for a failed test, an exception
//   for an errored one); passing and discarded candidates are skipped. Each
//   kept candidate is one shrink step; the candidates tried since the last
//   step are the attempts of the current step. Shrinking ends when no
//   candidate of the current input fails. The report holds the smallest
//   failing input with its own message or exception.
// - An exception raised by the generator makes the test errored, with the
//   counter-example text "<input could not be generated>"; one raised by the
//   shrinker makes it errored on the smallest failing input found so far;
//   one raised by `collect`, `stats` or `parts` (statistics on) makes it
//   errored on that input, unshrunk.
// - The counter-example text is the arbitrary's printer applied to the input,
//   or "<no printer provided>"; it is built once, for the report only.
// - A test whose inputs passed fewer than 5% of its count (because most
//   were discarded) gets the warning "WARNING: only ...% tests (of n) passed
//   precondition for "name"...".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "exn/exn.h"
#include "qcheck/arbitrary.h"
#include "qcheck/failure.h"
#include "qcheck/random.h"

namespace QCheck::Test {

using QCheck2::Test::User_fail;

/// The reported failing input of a test.
struct counter_example {
  std::string text;                   ///< the input as printed
  std::int64_t shrink_steps = 0;      ///< successful shrink steps
  std::vector<std::string> messages;  ///< messages of the user failure, if any
};

enum class state { success, failed, errored };

/// What a test run found.
struct result {
  state outcome = state::success;
  std::int64_t count = 0;      ///< inputs that had to pass (long factor applied)
  std::int64_t generated = 0;  ///< inputs drawn
  std::int64_t passed = 0;
  std::int64_t failed = 0;
  std::int64_t errored = 0;
  std::int64_t discarded = 0;
  /// One entry for a failed or errored test.
  std::vector<counter_example> instances;
  /// The exception of an errored test.
  std::optional<Exn::value> exception;
  /// Where that exception was raised, when backtraces are recorded.
  std::string backtrace;
  std::vector<std::string> warnings;
  /// Inputs per class of the arbitrary's `collect`, in order of first occurrence.
  std::vector<std::pair<std::string, std::int64_t>> collected;
  /// The values of each of the arbitrary's `stats`, in input order.
  std::vector<std::pair<std::string, std::vector<std::int64_t>>> stats;
  /// Parts per class of the arbitrary's `parts`, in order of first occurrence.
  std::vector<std::pair<std::string, std::int64_t>> parts;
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

/// A test: a name, a case count, the long factor read when it was made, and
/// a type-erased property over an arbitrary.
class t {
 public:
  const std::string& name() const noexcept { return name_; }
  std::int64_t count() const noexcept { return count_; }
  std::int64_t long_factor() const noexcept { return long_factor_; }
  /// The case count in normal or long mode; a product past the int64_t
  /// range gives INT64_MAX (more cases than can ever run).
  std::int64_t expected_count(bool long_mode) const noexcept {
    std::int64_t n = count_;
    if (long_mode && __builtin_mul_overflow(count_, long_factor_, &n)) return INT64_MAX;
    return n;
  }

  struct cell {
    virtual ~cell() = default;
    virtual result run(Random_state& st, std::int64_t count, std::int64_t max_gen,
                       const std::string& name, listener* events, bool statistics) const = 0;
  };
  t(std::string name, std::int64_t count, std::int64_t long_factor, std::shared_ptr<const cell> c)
      : name_(std::move(name)), count_(count), long_factor_(long_factor), cell_(std::move(c)) {}
  const cell& body() const noexcept { return *cell_; }

 private:
  std::string name_;
  std::int64_t count_;
  std::int64_t long_factor_;
  std::shared_ptr<const cell> cell_;
};

/// A test of `prop` (callable bool(const T&)) over `arb` with `count` cases
/// and the name `name`; every other parameter at its default. Reads the long
/// factor from QCHECK_LONG_FACTOR (1 when unset): a value that is not an
/// integer throws Exn::Failure("int_of_string"), a negative one throws
/// Invalid_argument("QCHECK_LONG_FACTOR must be >= 0 but value is <n>").
/// QCHECK_COUNT is ignored. Throws Invalid_argument for a negative count.
template <class T, class P>
t make(std::int64_t count, std::string name, arbitrary<T> arb, P prop);

/// Runs `test` from the state `st` (which advances). In long mode the count
/// is multiplied by the long factor. `events` may be null. With `statistics`
/// the arbitrary's `collect`, `stats` and `parts` are tallied over the
/// generated inputs (`result::collected`, `stats`, `parts`); without, they
/// are not called.
result check(const t& test, Random_state& st, bool long_mode = false, listener* events = nullptr,
             bool statistics = false);

/// The error a caller of `check_exn` receives for a failed test.
struct Test_fail : Exn::exception {
  Test_fail(std::string name, std::vector<std::string> texts);
};
/// The error a caller of `check_exn` receives for an errored test.
struct Test_error : Exn::exception {
  Test_error(std::string name, std::string text, std::string exception_text);
};
/// Runs `test` from `seed` (or a seed from the system) and throws Test_fail
/// or Test_error unless it passed.
void check_exn(const t& test, std::optional<std::int64_t> seed = std::nullopt);

/// The native integer that `text` denotes (decimal, or 0x/0o/0b prefixed,
/// optional sign, '_' between digits), or nothing.
std::optional<std::int64_t> parse_int(std::string_view text);

}  // namespace QCheck::Test

#include "qcheck/check_loop.h"
