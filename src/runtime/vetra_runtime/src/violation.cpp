/*
 * Maps each clause kind to the two phrases that violation reports print: its name and the state it
 * is evaluated in.
 */
#include "vetra_runtime/violation.h"

namespace Vetra_runtime {

std::string_view display_name(term_kind k) {
  switch (k) {
    case term_kind::Checks_precondition:
      return "`checks' pre-condition";
    case term_kind::Precondition:
      return "pre-condition";
    case term_kind::Postcondition:
      return "post-condition";
    case term_kind::Exceptional_postcondition:
      return "exceptional post-condition";
  }
  // Reached only for a value outside the four enumerators, for instance one produced by a cast.
  throw Exn::Assert_failure::at();
}

std::string_view state_phrase(term_kind k) {
  switch (k) {
    case term_kind::Checks_precondition:
    case term_kind::Precondition:
      return "the pre-state";
    case term_kind::Postcondition:
      return "the post-state";
    case term_kind::Exceptional_postcondition:
      return "an exceptional post-state";
  }
  throw Exn::Assert_failure::at();
}

}  // namespace Vetra_runtime
