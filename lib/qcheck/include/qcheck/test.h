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
#include "qcheck/campaign.h"
#include "qcheck/detail/check_loop.h"
#include "qcheck/failure.h"
#include "qcheck/random.h"
#include "qcheck/settings.h"
#include "qcheck/test_result.h"

namespace QCheck::Test {

using QCheck2::Test::User_fail;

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

  /// What runs the test's check loop.
  using cell = QCheck::detail::test_cell;
  t(std::string name, std::int64_t count, std::int64_t long_factor, std::shared_ptr<const cell> c)
      : name_(std::move(name)), count_(count), long_factor_(long_factor), cell_(std::move(c)) {}
  // Compiled in the library: every program copies its tests into the
  // runner's list and destroys them, and none needs that inline.
  t(const t&);
  t(t&&) noexcept;
  t& operator=(const t&);
  t& operator=(t&&) noexcept;
  ~t();
  const cell& body() const noexcept { return *cell_; }
  /// This test with the body `c`, everything else kept (name, counts,
  /// campaign): how a wrapper around a test's body makes the wrapped test.
  t with_body(std::shared_ptr<const cell> c) const {
    t copy = *this;
    copy.cell_ = std::move(c);
    return copy;
  }

  /// How `check` runs the test as a campaign ("qcheck/campaign.h"); unset:
  /// one stream, in order, on the calling thread.
  const std::optional<Test::campaign>& campaign() const noexcept { return campaign_; }
  /// This test run as the campaign `c` (nothing: as one stream).
  t with_campaign(std::optional<Test::campaign> c) const {
    t copy = *this;
    copy.campaign_ = c;
    return copy;
  }

 private:
  std::string name_;
  std::int64_t count_;
  std::int64_t long_factor_;
  std::shared_ptr<const cell> cell_;
  std::optional<Test::campaign> campaign_;
};

/// A body that runs another test's body, for wrappers that add to its runs
/// (a context set around them, a text after them): every call goes to the
/// inner body, so a wrapper overrides only what it adds to.
class forwarding_cell : public t::cell {
 public:
  explicit forwarding_cell(t inner) : inner_(std::move(inner)) {}
  result run(Random_state& st, std::int64_t count, std::int64_t max_gen, const std::string& name,
             listener* events, bool statistics, bool examples) const override {
    return inner_.body().run(st, count, max_gen, name, events, statistics, examples);
  }
  result replay(const case_path& path, const std::string& name, listener* events,
                replay_outcome& outcome, bool search_on) const override {
    return inner_.body().replay(path, name, events, outcome, search_on);
  }
  void draw_only(Random_state& st) const override { inner_.body().draw_only(st); }

 private:
  t inner_;
};

/// A test of `prop` (callable bool(const T&)) over `arb` with `count` cases
/// and the name `name`; every other parameter at its default. Reads the long
/// factor from QCHECK_LONG_FACTOR (1 when unset): a value that is not an
/// integer throws Exn::Failure("int_of_string"), a negative one throws
/// Invalid_argument("QCHECK_LONG_FACTOR must be >= 0 but value is <n>").
/// QCHECK_COUNT is ignored. Throws Invalid_argument for a negative count.
template <class T, class P>
t make(std::int64_t count, std::string name, arbitrary<T> arb, P prop);

/// As `make`, with explicit examples: inputs written by hand that every run
/// checks first, in order, before it draws any. They count in none of the
/// case counts (a run still draws `count` inputs that pass, the same ones a
/// seed gives without examples) and are not tallied in the statistics; a
/// failing one is shrunk and reported like a drawn one, its report naming
/// it ("failed on example 2"). An example the property discards
/// (QCheck2::assume) errors the test with Exn::Invalid_argument: an input
/// written by hand that is never checked would hide a mistake.
template <class T, class P>
t make(std::int64_t count, std::string name, arbitrary<T> arb, P prop, std::vector<T> examples);

/// Runs `test` from the state `st` (which advances). In long mode the count
/// is multiplied by the long factor. A test with a campaign runs as one
/// (`check_campaign` from `st`, which then does not advance). `events` may
/// be null. With `statistics` the arbitrary's `collect`, `stats` and `parts`
/// are tallied over the generated inputs (`result::collected`, `stats`,
/// `parts`); without, they are not called.
result check(const t& test, Random_state& st, bool long_mode = false, listener* events = nullptr,
             bool statistics = false);

/// The runs a replay gives the recorded case, and each recorded shrink
/// candidate, to fail again before it counts as passing: a property whose
/// outcome depends on more than its input (threads racing) may pass a run of
/// a failing input.
inline constexpr int replay_runs = 32;

/// Runs again the failure that `path` records (`result::path` of a failed or
/// errored run of `test`): draws its one case from the recorded state, runs
/// it, and when it fails the same way, takes the recorded shrink steps
/// without trying the candidates before each, then (with `search_on`)
/// shrinks on; without, a path that held ends the shrink there. The case and
/// each recorded candidate get up to `replay_runs` runs to fail again. No
/// other case runs. `outcome` says whether the case still failed and how far the steps
/// held; when it did not fail, the result is that of a passing (or
/// discarded) single case.
result replay(const t& test, const case_path& path, listener* events, replay_outcome& outcome,
              bool search_on = true);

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

// ---------------------------------------------------------------------------
// Definitions

template <class T, class P>
t make(std::int64_t count, std::string name, arbitrary<T> arb, P prop) {
  if (count < 0) throw Exn::Invalid_argument("Test.make: count must be >= 0");
  const std::int64_t factor = Settings::long_factor();
  return t(std::move(name), count, factor,
           std::make_shared<const QCheck::detail::cell<T, P>>(std::move(arb), std::move(prop)));
}

template <class T, class P>
t make(std::int64_t count, std::string name, arbitrary<T> arb, P prop, std::vector<T> examples) {
  if (count < 0) throw Exn::Invalid_argument("Test.make: count must be >= 0");
  const std::int64_t factor = Settings::long_factor();
  return t(std::move(name), count, factor,
           std::make_shared<const QCheck::detail::cell<T, P>>(std::move(arb), std::move(prop),
                                                              std::move(examples)));
}

}  // namespace QCheck::Test
