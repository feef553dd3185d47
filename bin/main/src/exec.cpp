/*
 * Runs commands on the real graph and judges what comes back. `run` packs each outcome into an
 * STM::res, and vetra_postcond later unpacks the one from check_path to see whether it ended in
 * Not_found. The plain postcond accepts everything, so the verdict on results rests with
 * vetra_postcond.
 */
#include "main/exec.h"

#include "STM/rtype_show.h"
#include "main/locations.h"
#include "util/protect.h"
#include "vetra_runtime/partial_function.h"

namespace Main {
// One shared descriptor: `run` stores the result under it and vetra_postcond reads it back with
// it, so both must keep using this function.
const STM::rtype_show<check_result>& check_path_result() {
  static const STM::rtype_show<check_result> show = STM::result(STM::bool_, STM::exn);
  return show;
}

sut init_sut() {
  return Path::empty<std::int64_t>();
}

void cleanup(sut&) {}

STM::res run(const cmd& c, sut& g) {
  if (const auto* add = std::get_if<Add_vertex>(&c)) {
    Path::add_vertex<std::int64_t>(add->v, g);
    return STM::res(STM::unit, Values::unit{});
  }
  if (const auto* add = std::get_if<Add_edge>(&c)) {
    Path::add_edge<std::int64_t>(add->a, add->b, g);
    return STM::res(STM::unit, Values::unit{});
  }
  const auto& check = std::get<Check_path>(c);
  // Only this call is protected: an exception becomes the error side of the result instead of
  // leaving `run`.
  return STM::res(check_path_result(), Util::protect([&] {
                    return Path::check_path<std::int64_t>(check.a, check.b, g);
                  }));
}

bool postcond(const cmd&, const state&, const STM::res&) {
  return true;
}

void check_init_state() {}

std::optional<Vetra_runtime_qcheck_stm::report> vetra_postcond(const cmd& c, const state&,
                                                               const STM::res& r) {
  if (!std::holds_alternative<Check_path>(c)) return std::nullopt;
  const check_result* outcome = r.get<check_result>(check_path_result());
  // A missing result, a normal return or a different exception yields no report here.
  if (outcome == nullptr || outcome->is_ok() || !outcome->error().is<Exn::Not_found>())
    return std::nullopt;
  // The clause attached to `check_path` raising Not_found is the constant
  // false: it never holds.
  const bool holds = Vetra_runtime::guard(Locations::check_path_not_found(), [] { return false; });
  if (holds) return std::nullopt;
  return Vetra_runtime_qcheck_stm::report{
      "Path",
      "empty ()",
      Vetra_runtime_qcheck_stm::expected_result::exception("Not_found"),
      "check_path",
      {{"false", Locations::check_path_not_found()}}};
}

}  // namespace Main
