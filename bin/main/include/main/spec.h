// The specification of the Path test: the nine members the engine reads,
// gathered from the commands, the model and the execution of the test.
#pragma once

#include <string>

#include "STM/spec.h"
#include "main/cmd.h"
#include "main/exec.h"
#include "main/model.h"
#include "vetra_runtime_qcheck_stm/make.h"

namespace Main {

struct Spec {
  using cmd = Main::cmd;
  using state = Main::state;
  using sut = Main::sut;

  static std::string show_cmd(const cmd& c) { return Main::show_cmd(c); }
  static std::string cmd_kind(const cmd& c) { return Main::cmd_kind(c); }
  static const state& init_state() { return Main::init_state(); }
  static sut init_sut() { return Main::init_sut(); }
  static void cleanup(sut& g) { Main::cleanup(g); }
  static const QCheck::arbitrary<cmd>& arb_cmd(const state& s) { return Main::arb_cmd(s); }
  static state next_state(const cmd& c, const state& s) { return Main::next_state(c, s); }
  static bool precond(const cmd& c, const state& s) { return Main::precond(c, s); }
  static bool postcond(const cmd& c, const state& s, const STM::res& r) {
    return Main::postcond(c, s, r);
  }
  static STM::res run(const cmd& c, sut& g) { return Main::run(c, g); }
};
static_assert(STM::Spec<Spec>);

}  // namespace Main

/// `Main::arb_cmd` ignores the state: sequences are drawn without the model.
template <>
inline constexpr bool STM::arb_cmd_ignores_state<Main::Spec> = true;

// The engine and the bridge for this specification are compiled once, in
// instances.cpp; every other file that includes this header links to them.
extern template struct STM::Internal::Make<Main::Spec>;
extern template struct Vetra_runtime_qcheck_stm::Make<Main::Spec>;

namespace Main {

/// The bridge applied to the Path specification.
using STMTests = Vetra_runtime_qcheck_stm::Make<Spec>;

/// The test program's one test: "Path STM tests" with `count` cases.
QCheck::Test::t path_test(std::int64_t count = 1000);

/// The program's start-up, in link order: the runner (reads
/// QCHECK_MSG_INTERVAL), Util (reads PLXUTILS_TRUNCATE), the runtime
/// (registers its exception messages), then this module (`init_state`).
void start_up();

}  // namespace Main
