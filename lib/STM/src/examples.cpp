/*
 * Keeps example command lists, single ones or triples of a prefix and two lists, and checks them
 * against the model. `append` stores the lists along with the address of their specification. The
 * checks first compare that address, because the functions of one table must not be given the
 * commands of another. Then a single list is stepped through the model once, while a triple is
 * tried over the interleavings of its lists. A refused example ends in `Exn::Invalid_argument`,
 * whose text starts with the caller's `who` and counts examples from 1.
 */
#include "STM/examples.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "STM/detail/interleavings.h"
#include "STM/detail/spec_table.h"
#include "exn/exn.h"

namespace STM {

examples::examples(const examples& o) = default;
examples::examples(examples&& o) noexcept = default;
examples& examples::operator=(const examples& o) = default;
examples& examples::operator=(examples&& o) noexcept = default;
examples::~examples() = default;

triple_examples::triple_examples(const triple_examples& o) = default;
triple_examples::triple_examples(triple_examples&& o) noexcept = default;
triple_examples& triple_examples::operator=(const triple_examples& o) = default;
triple_examples& triple_examples::operator=(triple_examples&& o) noexcept = default;
triple_examples::~triple_examples() = default;

void examples::append(const detail::erased_spec& spec, detail::cmd_span l) {
  // Only the address is kept, so the table has to outlive these examples.
  spec_ = &spec;
  lists_.push_back(detail::copies(spec, l));
}

void triple_examples::append(const detail::erased_spec& spec, detail::cmd_span prefix,
                             detail::cmd_span left, detail::cmd_span right) {
  spec_ = &spec;
  triples_.emplace_back(detail::copies(spec, prefix), detail::copies(spec, left),
                        detail::copies(spec, right));
}

}  // namespace STM

namespace STM::detail {

// Walks the model from its initial state and returns the 0-based index of the first command whose
// precondition fails, or nothing when all hold. If the third command fails the result is 2, which
// `command_at` shows as "command 3".
std::optional<std::size_t> first_failing_precond(const erased_spec& spec, const erased_list& cmds) {
  state_box s = state_box::initial(spec);
  for (std::size_t i = 0; i < cmds.size(); ++i) {
    // Asked before the step, since a precondition speaks of the state that the earlier commands
    // left.
    if (!spec.precond(cmds[i].get(), s.get())) return i;
    try {
      spec.step(cmds[i].get(), s.get());
    } catch (...) {
      // As when the sequences are drawn: the state stays.
    }
  }
  return std::nullopt;
}

std::string command_at(const erased_spec& spec, const erased_list& cmds, std::size_t at) {
  return "command " + std::to_string(at + 1) + " of " + std::to_string(cmds.size()) + " (" +
         spec.show_cmd(cmds[at].get()) + ")";
}

namespace {

template <class Given>
void check_owner(const erased_spec& spec, const Given& given, const char* who) {
  // An empty set has no commands that could belong to another table, so it is accepted for any
  // specification.
  if (!given.empty() && given.spec() != &spec) {
    throw Exn::Invalid_argument(std::string(who) +
                                ": the examples are commands of another specification");
  }
}

}  // namespace

void check_examples(const erased_spec& spec, const examples& given, const char* who) {
  check_owner(spec, given, who);
  for (std::size_t i = 0; i < given.size(); ++i) {
    const erased_list& l = given.lists()[i];
    // Tests whether there is an index, not its value: a failure at index 0 counts too.
    if (const std::optional<std::size_t> at = first_failing_precond(spec, l)) {
      throw Exn::Invalid_argument(std::string(who) + ": the precondition of " +
                                  command_at(spec, l, *at) + " in example " +
                                  std::to_string(i + 1) + " does not hold");
    }
  }
}

void check_examples(const erased_spec& spec, const triple_examples& given, std::uint64_t steps,
                    const char* who) {
  check_owner(spec, given, who);
  // Built once and shared by all the examples, as each of them starts from the same initial state.
  const state_box init = state_box::initial(spec);
  for (std::size_t i = 0; i < given.size(); ++i) {
    const auto& [prefix, left, right] = given.triples()[i];
    bool ok = false;
    try {
      ok = all_interleavings_ok(spec, span_of(prefix), span_of(left), span_of(right), init.get(),
                                steps);
    } catch (const too_many_steps&) {
      // Running out of steps proves nothing about the preconditions, so the example is refused
      // instead of passing half checked.
      throw Exn::Invalid_argument(std::string(who) + ": the interleavings of example " +
                                  std::to_string(i + 1) + " are too many to check");
    }
    // One bad order is enough: with two commands on the left and one on the right there are three
    // orders after the prefix, and the preconditions have to hold in each.
    if (!ok) {
      throw Exn::Invalid_argument(std::string(who) + ": example " + std::to_string(i + 1) +
                                  " breaks a precondition in some interleaving of its lists");
    }
  }
}

}  // namespace STM::detail
