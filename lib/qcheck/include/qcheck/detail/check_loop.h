// Internals of the tests ("qcheck/test.h"): the check and shrink loops. The
// loops are compiled once, in check_loop.cpp, over `body`, the typed half of
// a test seen through erased inputs; `cell<T, P>` is the thin typed adaptor
// that `Test::make` builds. The conventions are in "qcheck/test.h". Not for
// users.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qcheck/arbitrary.h"
#include "qcheck/random.h"
#include "qcheck/test_result.h"

namespace QCheck::detail {

// The loop speaks the vocabulary of tests: results, listeners, progress
// ("qcheck/test_result.h").
using namespace QCheck::Test;  // NOLINT(google-build-using-namespace)

/// What a test runs: the check loop over its typed half (`cell`). With
/// `examples` the explicit examples run first; a campaign runs them in its
/// first block only, so that they run once however the cases are cut.
struct test_cell {
  virtual ~test_cell() = default;
  virtual result run(Random_state& st, std::int64_t count, std::int64_t max_gen,
                     const std::string& name, listener* events, bool statistics,
                     bool examples) const = 0;
  /// Runs the one case of `path` and its recorded shrink steps
  /// (`Test::replay`).
  virtual result replay(const case_path& path, const std::string& name, listener* events,
                        replay_outcome& outcome, bool search_on) const = 0;
  /// Draws one input from `st` and drops it (a fuzzer's mutator reads the
  /// draws).
  virtual void draw_only(Random_state& st) const = 0;
};

/// An owned input of the erased loop: a heap value of the test's input type.
class box {
 public:
  box() noexcept = default;
  /// A box holding `x`.
  template <class T>
  static box of(T&& x) {
    using V = std::remove_cvref_t<T>;
    return box(new V(std::forward<T>(x)), [](void* p) { delete static_cast<V*>(p); });
  }
  box(box&& o) noexcept : p_(std::exchange(o.p_, nullptr)), drop_(o.drop_) {}
  box& operator=(box&& o) noexcept {
    box(std::move(o)).swap(*this);
    return *this;
  }
  ~box() {
    if (p_ != nullptr) drop_(p_);
  }
  const void* get() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

 private:
  box(void* p, void (*drop)(void*)) noexcept : p_(p), drop_(drop) {}
  void swap(box& o) noexcept {
    std::swap(p_, o.p_);
    std::swap(drop_, o.drop_);
  }
  void* p_ = nullptr;
  void (*drop_)(void*) = nullptr;
};

/// A non-owning reference to the loop's consumer of shrink candidates:
/// true to go on, false to stop.
class candidate_fn {
 public:
  template <class F>
  explicit candidate_fn(F& f) noexcept
      : obj_(&f), call_([](void* o, const void* x) { return (*static_cast<F*>(o))(x); }) {}
  bool operator()(const void* x) const { return call_(obj_, x); }

 private:
  void* obj_;
  bool (*call_)(void*, const void*);
};

/// The typed half of a test: its arbitrary and property over inputs passed
/// as pointers to values of its input type. Exceptions propagate; the loop
/// classifies them.
class body {
 public:
  /// Draws an input.
  virtual box generate(Random_state& st) const = 0;
  /// A copy of `x` (a kept shrink candidate).
  virtual box copy(const void* x) const = 0;
  /// The property's verdict on `x`.
  virtual bool holds(const void* x) const = 0;
  /// Whether the arbitrary has a shrinker.
  virtual bool can_shrink() const = 0;
  /// Offers the shrinker's candidates for `x` to `k` until it returns false.
  virtual void shrink(const void* x, candidate_fn k) const = 0;
  /// Whether the arbitrary has a printer.
  virtual bool can_print() const = 0;
  /// The printer's text of `x`.
  virtual std::string print(const void* x) const = 0;
  /// Whether the arbitrary has `collect`, `parts`, and the names of its `stats`.
  virtual bool has_collect() const = 0;
  virtual bool has_parts() const = 0;
  virtual std::vector<std::string> stat_names() const = 0;
  /// The class of `x` by `collect`, its statistic `i`, the classes of its parts.
  virtual std::string collect(const void* x) const = 0;
  virtual std::int64_t stat(std::size_t i, const void* x) const = 0;
  virtual std::vector<std::string> parts(const void* x) const = 0;
  /// Whether the arbitrary writes regression tests, and the one of `x` for
  /// the test `name`.
  virtual bool has_regression_test() const { return false; }
  virtual std::string regression_test(const void* /*x*/, const std::string& /*name*/) const {
    return {};
  }
  /// The explicit examples, run before the drawn inputs.
  virtual std::size_t example_count() const { return 0; }
  virtual const void* example(std::size_t /*i*/) const { return nullptr; }

 protected:
  ~body() = default;
};

/// The warning of a test `name` whose inputs passed fewer than 5% of its
/// `count` (conventions in "qcheck/test.h").
std::string too_few_passed_warning(const std::string& name, std::int64_t passed,
                                   std::int64_t count);

/// The check loop with shrinking over `b` (conventions in "qcheck/test.h").
result check_loop(const body& b, Random_state& st, std::int64_t count, std::int64_t max_gen,
                  const std::string& name, listener* events, bool statistics, bool examples);

/// The replay of a recorded failure over `b` (`Test::replay`).
result replay_loop(const body& b, const case_path& path, const std::string& name, listener* events,
                   replay_outcome& outcome, bool search_on);

template <class T, class P>
class cell final : public test_cell, private body {
 public:
  cell(arbitrary<T> arb, P prop, std::vector<T> examples = {})
      : arb_(std::move(arb)), prop_(std::move(prop)), examples_(std::move(examples)) {}

  result run(Random_state& st, std::int64_t count, std::int64_t max_gen, const std::string& name,
             listener* events, bool statistics, bool examples) const override {
    return check_loop(*this, st, count, max_gen, name, events, statistics, examples);
  }
  result replay(const case_path& path, const std::string& name, listener* events,
                replay_outcome& outcome, bool search_on) const override {
    return replay_loop(*this, path, name, events, outcome, search_on);
  }
  void draw_only(Random_state& st) const override { (void)arb_.gen(st); }

 private:
  static const T& of(const void* x) noexcept { return *static_cast<const T*>(x); }

  box generate(Random_state& st) const override { return box::of(arb_.gen(st)); }
  box copy(const void* x) const override { return box::of(of(x)); }
  bool holds(const void* x) const override { return static_cast<bool>(prop_(of(x))); }
  bool can_shrink() const override { return arb_.shrink.has_value(); }
  void shrink(const void* x, candidate_fn k) const override {
    (*arb_.shrink)(of(x))([&](const T& candidate) { return k(&candidate); });
  }
  bool can_print() const override { return arb_.print.has_value(); }
  std::string print(const void* x) const override { return (*arb_.print)(of(x)); }
  bool has_collect() const override { return arb_.extras && arb_.extras->collect.has_value(); }
  bool has_parts() const override { return arb_.extras && arb_.extras->parts.has_value(); }
  std::vector<std::string> stat_names() const override {
    std::vector<std::string> names;
    if (arb_.extras) {
      for (const auto& stat_entry : arb_.extras->stats) names.push_back(stat_entry.first);
    }
    return names;
  }
  std::string collect(const void* x) const override { return (*arb_.extras->collect)(of(x)); }
  std::int64_t stat(std::size_t i, const void* x) const override {
    return arb_.extras->stats[i].second(of(x));
  }
  std::vector<std::string> parts(const void* x) const override {
    return (*arb_.extras->parts)(of(x));
  }
  bool has_regression_test() const override {
    return arb_.extras && arb_.extras->regression_test.has_value();
  }
  std::string regression_test(const void* x, const std::string& name) const override {
    return (*arb_.extras->regression_test)(of(x), name);
  }
  std::size_t example_count() const override { return examples_.size(); }
  const void* example(std::size_t i) const override { return &examples_[i]; }

  arbitrary<T> arb_;
  P prop_;
  std::vector<T> examples_;
};

}  // namespace QCheck::detail
