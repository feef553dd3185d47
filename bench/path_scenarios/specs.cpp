/*
 * Connects the benchmark's command draw and correct graph to the test engine. Correct::run packs
 * each outcome as a typed result, and correct_postcond reads a path answer back with the same
 * Main::check_path_result() and compares it with the model's.
 */
#include "specs.h"

#include "STM/rtype_show.h"
#include "util/protect.h"

namespace Bench {
QCheck::arbitrary<Main::cmd> arb_cmd(const Main::state& s) {
  // The vertex list is copied into the generator, which therefore does not depend on `s` staying
  // alive.
  return QCheck::make<Main::cmd>(
      [vertices = s.vertices](QCheck::Random_state& st) { return draw_cmd(st, vertices); },
      Main::show_cmd);
}

STM::res Correct::run(const cmd& c, sut& g) {
  ++executed;
  if (const auto* add = std::get_if<Main::Add_vertex>(&c)) {
    add_vertex(g, add->v);
    return STM::res(STM::unit, Values::unit{});
  }
  if (const auto* add = std::get_if<Main::Add_edge>(&c)) {
    add_edge(g, add->a, add->b);
    return STM::res(STM::unit, Values::unit{});
  }
  const auto& check = std::get<Main::Check_path>(c);
  // An exception from the search becomes part of the result instead of leaving `run`.
  return STM::res(Main::check_path_result(),
                  Util::protect([&] { return check_path(g, check.a, check.b); }));
}

std::optional<Vetra_runtime_qcheck_stm::report> correct_postcond(const Main::cmd& c,
                                                                 const Main::state& s,
                                                                 const STM::res& r) {
  const auto* check = std::get_if<Main::Check_path>(&c);
  if (check == nullptr) return std::nullopt;
  const bool expected = model_reaches(s, check->a, check->b);
  const Main::check_result* outcome = r.get<Main::check_result>(Main::check_path_result());
  // A result of another type, a raised exception and a wrong answer all fail this test and end in
  // the report below.
  if (outcome != nullptr && outcome->is_ok() && outcome->value() == expected) return std::nullopt;
  return Vetra_runtime_qcheck_stm::report{
      "Reach",
      "empty ()",
      Vetra_runtime_qcheck_stm::expected_result::value(STM::res(STM::bool_, expected)),
      "check_path",
      {}};
}

}  // namespace Bench
