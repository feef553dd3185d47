// Explicit examples: command lists (for the parallel test, triples) written
// by hand that a ready-made test runs before its random cases, for a case
// that must always be checked (a failure found once, a corner the generator
// rarely reaches):
//
//   STM::sequential_options opts;
//   opts.examples = STM::examples_of<Counter_spec>({
//       {Counter_spec::incr{}, Counter_spec::get{}},
//       {Counter_spec::decr{}},
//   });
//   QCheck::Test::t test = STM::sequential_test<Counter_spec>(1000, "Counter", opts);
//
// Every run checks the examples first, in order, then draws its random
// cases. The examples count in none of the case counts: the test above runs
// its two examples and then 1000 random cases, the same ones the seed gives
// without examples. A failing example is shrunk like a drawn case and its
// report says which it was ("Test Counter failed on example 2 (...)").
// An example whose preconditions do not hold (for a triple: in some
// interleaving of its two lists) is refused when the test is made, with
// `Exn::Invalid_argument` naming it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "STM/detail/spec_table.h"

namespace STM {

/// Command lists of one specification, for `sequential_options::examples`.
class examples {
 public:
  /// No examples.
  examples() = default;
  // Out of line, so that a file holding options does not compile the
  // copies and destruction of the erased lists.
  examples(const examples& o);
  examples(examples&& o) noexcept;
  examples& operator=(const examples& o);
  examples& operator=(examples&& o) noexcept;
  ~examples();
  /// The lists `lists` of commands of `S`, in order.
  template <class S>
  static examples of(const std::vector<std::vector<typename S::cmd>>& lists);

  bool empty() const noexcept { return lists_.empty(); }
  std::size_t size() const noexcept { return lists_.size(); }

  /// For the engine: the table of the specification the commands belong
  /// to (null when empty), and the lists with their commands erased.
  const detail::erased_spec* spec() const noexcept { return spec_; }
  const std::vector<std::vector<detail::cmd_ref>>& lists() const noexcept { return lists_; }

 private:
  template <class S>
  friend examples examples_of(std::initializer_list<std::initializer_list<typename S::cmd>> lists);
  /// Adds a copy of the commands of `l`, of the specification `spec`.
  void append(const detail::erased_spec& spec, detail::cmd_span l);

  const detail::erased_spec* spec_ = nullptr;
  std::vector<std::vector<detail::cmd_ref>> lists_;
};

/// Triples (prefix, left list, right list) of one specification, for
/// `parallel_options::examples`.
class triple_examples {
 public:
  using erased_triple = std::tuple<std::vector<detail::cmd_ref>, std::vector<detail::cmd_ref>,
                                   std::vector<detail::cmd_ref>>;

  /// No examples.
  triple_examples() = default;
  triple_examples(const triple_examples& o);
  triple_examples(triple_examples&& o) noexcept;
  triple_examples& operator=(const triple_examples& o);
  triple_examples& operator=(triple_examples&& o) noexcept;
  ~triple_examples();
  /// The triples `triples` of commands of `S`, in order.
  template <class S>
  static triple_examples of(
      const std::vector<std::tuple<std::vector<typename S::cmd>, std::vector<typename S::cmd>,
                                   std::vector<typename S::cmd>>>& triples);

  bool empty() const noexcept { return triples_.empty(); }
  std::size_t size() const noexcept { return triples_.size(); }

  /// For the engine, as `examples::spec` and `examples::lists`.
  const detail::erased_spec* spec() const noexcept { return spec_; }
  const std::vector<erased_triple>& triples() const noexcept { return triples_; }

 private:
  /// Adds a copy of the triple `prefix`, `left`, `right` of `spec`.
  void append(const detail::erased_spec& spec, detail::cmd_span prefix, detail::cmd_span left,
              detail::cmd_span right);

  const detail::erased_spec* spec_ = nullptr;
  std::vector<erased_triple> triples_;
};

/// `examples::of<S>`, for a braced list of braced command lists (lists held
/// in vectors go to `examples::of`). The inner lists are read in place, so
/// that a file writing examples builds no typed vector of commands.
template <class S>
examples examples_of(std::initializer_list<std::initializer_list<typename S::cmd>> lists) {
  examples out;
  for (const auto& l : lists) out.append(detail::erased_spec_of<S>::table, detail::span_of(l));
  return out;
}

/// `triple_examples::of<S>`, for a braced list of braced triples:
///
///   opts.examples = STM::triple_examples_of<Counter_spec>({
///       {{}, {Counter_spec::incr{}}, {Counter_spec::get{}}},
///   });
template <class S>
triple_examples triple_examples_of(
    std::initializer_list<std::tuple<std::vector<typename S::cmd>, std::vector<typename S::cmd>,
                                     std::vector<typename S::cmd>>>
        triples) {
  return triple_examples::of<S>({triples.begin(), triples.end()});
}

// ---------------------------------------------------------------------------

namespace detail {

// The checks a ready-made test makes of its examples when it is made,
// compiled in the library.

/// The position (from 0) of the first command of `cmds` whose precondition
/// fails along the list from the initial state (a `next_state` that throws
/// keeping the state), or nothing when all hold.
std::optional<std::size_t> first_failing_precond(const erased_spec& spec, const erased_list& cmds);

/// "command K of N (<show_cmd>)" for the command at `at` of `cmds`.
std::string command_at(const erased_spec& spec, const erased_list& cmds, std::size_t at);

/// `Exn::Invalid_argument` ("<who>: ...") unless `given` was written for
/// `spec` (or is empty) and every list's preconditions hold.
void check_examples(const erased_spec& spec, const examples& given, const char* who);

/// The same for triples: written for `spec`, and every interleaving of each
/// triple respects the preconditions (searched within `steps`).
void check_examples(const erased_spec& spec, const triple_examples& given, std::uint64_t steps,
                    const char* who);

}  // namespace detail

// ---------------------------------------------------------------------------

template <class S>
examples examples::of(const std::vector<std::vector<typename S::cmd>>& lists) {
  examples out;
  for (const auto& l : lists)
    out.append(detail::erased_spec_of<S>::table, detail::span_of(l, false));
  return out;
}

template <class S>
triple_examples triple_examples::of(
    const std::vector<std::tuple<std::vector<typename S::cmd>, std::vector<typename S::cmd>,
                                 std::vector<typename S::cmd>>>& triples) {
  triple_examples out;
  for (const auto& [prefix, left, right] : triples) {
    out.append(detail::erased_spec_of<S>::table, detail::span_of(prefix, false),
               detail::span_of(left, false), detail::span_of(right, false));
  }
  return out;
}

}  // namespace STM
