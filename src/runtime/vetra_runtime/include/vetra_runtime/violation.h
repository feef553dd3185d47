// The model of specification violations: the kind of a clause, the eight
// violation cases, and the report that collects them for one call.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "exn/exn.h"
#include "plist/plist.h"
#include "vetra_runtime/location.h"

namespace Vetra_runtime {

/// The kind of a specification clause. A `checks` precondition is one whose
/// violation the function must itself detect by raising Invalid_argument.
enum class term_kind {
  Checks_precondition,
  Precondition,
  Postcondition,
  Exceptional_postcondition
};

/// "`checks' pre-condition", "pre-condition", "post-condition" or
/// "exceptional post-condition".
std::string_view display_name(term_kind k);
/// The state a clause of that kind is evaluated in: "the pre-state",
/// "the post-state" or "an exceptional post-state".
std::string_view state_phrase(term_kind k);

/// An axiom of the specification evaluated to false.
struct Axiom_violated {
  friend bool operator==(const Axiom_violated&, const Axiom_violated&) = default;
};
/// Evaluating an axiom raised `exn`.
struct Axiom_raised {
  Exn::value exn;
  friend bool operator==(const Axiom_raised&, const Axiom_raised&) = default;
};
/// The invariant `term` was false in the state that `position` selects.
struct Invariant_violated {
  std::string term;
  term_kind position;
  friend bool operator==(const Invariant_violated&, const Invariant_violated&) = default;
};
/// A clause of kind `term_kind` was false.
struct Condition_violated {
  std::string term;
  Vetra_runtime::term_kind term_kind;
  friend bool operator==(const Condition_violated&, const Condition_violated&) = default;
};
/// Evaluating a clause of kind `term_kind` raised `exn`.
struct Condition_raised {
  std::string term;
  Vetra_runtime::term_kind term_kind;
  Exn::value exn;
  friend bool operator==(const Condition_raised&, const Condition_raised&) = default;
};
/// The function raised `exn`, none of the exceptions named in `allowed_exn`.
struct Undeclared_exception {
  std::vector<std::string> allowed_exn;
  Exn::value exn;
  friend bool operator==(const Undeclared_exception&, const Undeclared_exception&) = default;
};
/// The `checks` precondition `term` was false but the function did not
/// raise Invalid_argument.
struct Checks_undetected {
  std::string term;
  friend bool operator==(const Checks_undetected&, const Checks_undetected&) = default;
};
/// The function raised Invalid_argument although none of its `checks`
/// preconditions `terms` was false.
struct Checks_unjustified {
  std::vector<std::string> terms;
  friend bool operator==(const Checks_unjustified&, const Checks_unjustified&) = default;
};

/// One specification violation.
using error =
    std::variant<Axiom_violated, Axiom_raised, Invariant_violated, Condition_violated,
                 Condition_raised, Undeclared_exception, Checks_undetected, Checks_unjustified>;

/// The violations found for one call of one specified function.
struct error_report {
  location loc;                ///< the location of the function's specification
  std::string fun_name;        ///< the function's name
  Plist::plist<error> errors;  ///< newest first; grows through `Errors::register_`

  friend bool operator==(const error_report&, const error_report&) = default;
};

}  // namespace Vetra_runtime
