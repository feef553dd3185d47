// What a judged run over a specification's table gives, and the typed forms
// of its lists: a typed list becomes an erased one by aliasing its commands
// (no copy, valid while the typed list lives), an erased one becomes typed by
// copying its commands. Kept apart from the sequence engine, so that a front
// that only runs lists compiles none of its arbitraries.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "STM/detail/spec_table.h"
#include "STM/res.h"
#include "values/function_ref.h"

namespace STM::detail {

/// A judge of one call: given the command, the model state before it and the
/// result, a finding (a value of the judge's own type), or null when the
/// call is accepted.
using judge_ref = Values::function_ref<std::shared_ptr<const void>(
    const void* cmd, const void* state, const res& r)>;

/// What `lock_step` stopped at: the executed calls, the judged one last,
/// and the judge's finding about it.
struct judged_run {
  erased_trace calls;
  std::shared_ptr<const void> finding;
};

/// The commands of `cmds` (values of the specification's command type),
/// aliased: not owned.
erased_list alias_list(cmd_span cmds);

/// Reads the commands of a list in place (`cmd_span`) or the calls of a
/// trace (`observed_span`) as references to typed values (`Value` a command,
/// or a command and its result), so that a typed copy is built by the range
/// constructor, each element copied once, into its place, with no growth
/// path.
template <class Span, class Value, class Ref>
struct span_reader {
  using iterator_category = std::forward_iterator_tag;
  using value_type = Value;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = Ref;
  const Span* span;
  std::size_t at;
  reference operator*() const {
    if constexpr (std::is_same_v<Span, cmd_span>) {
      return *static_cast<const Value*>((*span)[at]);
    } else {
      using cmd = typename Value::first_type;
      return {*static_cast<const cmd*>(span->cmds[at]), span->result(at)};
    }
  }
  span_reader& operator++() {
    ++at;
    return *this;
  }
  span_reader operator++(int) {
    span_reader was = *this;
    ++at;
    return was;
  }
  bool operator==(const span_reader& o) const { return at == o.at; }
};

template <class S>
struct typed_lists {
  using cmd = typename S::cmd;
  using list = std::vector<cmd>;
  using trace = std::vector<std::pair<cmd, res>>;

  static const erased_spec& table() noexcept { return erased_spec_of<S>::table; }

  /// `c` itself, not owned.
  static cmd_ref alias(const cmd& c) noexcept { return cmd_ref(cmd_ref(), &c); }
  static erased_list alias(const list& l) { return alias_list(span_of(l, false)); }

  static const cmd& typed(const cmd_ref& c) noexcept { return *static_cast<const cmd*>(c.get()); }
  /// Typed copies of the commands (and results) a span reads.
  static list copy(const cmd_span& l) {
    using r = span_reader<cmd_span, cmd, const cmd&>;
    return list(r{&l, 0}, r{&l, l.size});
  }
  static trace copy(const observed_span& l) {
    using r =
        span_reader<observed_span, std::pair<cmd, res>, const std::pair<const cmd&, const res&>>;
    return trace(r{&l, 0}, r{&l, l.cmds.size});
  }
  static list copy(const erased_list& l) { return copy(span_of(l)); }
  static trace copy(const erased_trace& l) { return copy(span_of(l)); }
};

}  // namespace STM::detail
