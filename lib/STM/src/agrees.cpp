// One list judged as a case of the sequential test, its verdict kept.
#include "STM/agrees.h"

#include <optional>

#include "STM/examples.h"
#include "STM/sequential.h"
#include "exn/exn.h"
#include "qcheck/failure.h"

namespace STM::detail {

agreement_verdict check_agrees(const erased_spec& spec, const std::vector<cmd_ref>& cmds) {
  using outcome = agreement_verdict::outcome;
  try {
    // The property returns true or fails by throwing.
    if (sequential_prop(spec, cmds)) return {};
    return {outcome::fails, "the property failed"};
  } catch (const QCheck2::Test::User_fail& e) {
    return {outcome::fails, e.message()};
  } catch (const QCheck2::Failed_precondition&) {
    std::string where = "a precondition does not hold";
    if (const std::optional<std::size_t> at = first_failing_precond(spec, cmds)) {
      where = "the precondition of " + command_at(spec, cmds, *at) + " does not hold";
    }
    return {outcome::discarded, where + ": the list is not a case the sequential test runs"};
  } catch (...) {
    return {outcome::raised, "exception " + Exn::to_string(Exn::value::current())};
  }
}

}  // namespace STM::detail
