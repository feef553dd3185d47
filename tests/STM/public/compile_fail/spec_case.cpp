// A specification with one member left out or given a wrong signature,
// chosen by a macro: the public test must not compile, and its first
// message must name the member.
#include <cstdint>
#include <string>

#include "STM/sequential.h"
#include "qcheck/gen.h"

struct case_spec {
  using cmd = std::int64_t;
  using state = std::int64_t;
#ifndef OMIT_SUT
  using sut = std::int64_t;
#endif

  static QCheck::arbitrary<cmd> arb_cmd(const state&) {
    return QCheck::make<cmd>(QCheck::Gen::int_bound(3));
  }
  static state init_state() {
    return 0;
  }
  static std::string show_cmd(const cmd& c) {
    return std::to_string(c);
  }
#ifndef OMIT_NEXT_STATE
  static state next_state(const cmd& c, const state& s) {
    return s + c;
  }
#endif
  static std::int64_t init_sut() {
    return 0;
  }
#ifdef WRONG_CLEANUP
  static void cleanup(std::string&) {}
#else
  static void cleanup(std::int64_t&) {}
#endif
#ifndef OMIT_PRECOND
  static bool precond(const cmd&, const state&) {
    return true;
  }
#endif
#ifndef OMIT_RUN
  static STM::res run(const cmd& c, std::int64_t& s) {
    return STM::res(STM::int_, s += c);
  }
#endif
#ifdef WRONG_POSTCOND
  static bool postcond(const cmd&, const STM::res&) {
    return true;
  }
#else
  static bool postcond(const cmd&, const state&, const STM::res&) {
    return true;
  }
#endif
#ifdef WRONG_CPP_CMD
  static int cpp_cmd(const cmd& c) {
    return static_cast<int>(c);
  }
#endif
#ifdef WRONG_SHOW_STATE
  static std::string show_state(const cmd&, const state&) {
    return "";
  }
#endif
};

QCheck::Test::t make_test() {
  return STM::sequential_test<case_spec>(10, "case");
}
