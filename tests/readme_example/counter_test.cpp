// A counter described to the engine, compiled and run: checked with the
// engine's boolean postcondition and with specification reports through
// the bridge.
#include <gtest/gtest.h>

#include <memory>
#include <variant>

#include "STM/internal.h"
#include "STM/rtype_show.h"
#include "STM/spec.h"
#include "qcheck/gen.h"
#include "qcheck/random.h"
#include "qcheck/test.h"
#include "vetra_runtime/init.h"
#include "vetra_runtime_qcheck_stm/vetra_runtime_qcheck_stm.h"

namespace {

// A counter whose value goes wrong after its third increment when `faulty`.
class Counter {
 public:
  static inline bool faulty = false;
  void incr() { n_ += (faulty && n_ == 3) ? 2 : 1; }
  std::int64_t get() const { return n_; }

 private:
  std::int64_t n_ = 0;
};

struct Counter_spec {
  struct incr {};
  struct get {};
  using cmd = std::variant<incr, get>;
  using state = std::int64_t;
  using sut = std::unique_ptr<Counter>;

  static QCheck::arbitrary<cmd> arb_cmd(const state&) {
    return QCheck::make<cmd>(QCheck::Gen::oneofl<cmd>({incr{}, get{}}), show_cmd);
  }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) {
    return std::holds_alternative<incr>(c) ? "incr sut" : "get sut";
  }
  static state next_state(const cmd& c, const state& n) {
    return std::holds_alternative<incr>(c) ? n + 1 : n;
  }
  static sut init_sut() { return std::make_unique<Counter>(); }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& s) {
    if (std::holds_alternative<incr>(c)) {
      s->incr();
      return STM::res(STM::unit, Values::unit{});
    }
    return STM::res(STM::int_, s->get());
  }
  static bool postcond(const cmd& c, const state& n, const STM::res& r) {
    const std::int64_t* v = r.get<std::int64_t>(STM::int_);
    return std::holds_alternative<incr>(c) || (v != nullptr && *v == n);
  }
};
static_assert(STM::Spec<Counter_spec>);

using Engine = STM::Internal::Make<Counter_spec>;
using Tests = Vetra_runtime_qcheck_stm::Make<Counter_spec>;

// `get` must return the model's count.
std::optional<Vetra_runtime_qcheck_stm::report> check_post(const Counter_spec::cmd& c,
                                                           const Counter_spec::state& n,
                                                           const STM::res& r) {
  if (Counter_spec::postcond(c, n, r)) return std::nullopt;
  Vetra_runtime::location loc{{"counter", 7, 100, 104}, {"counter", 7, 100, 115}};
  return Vetra_runtime_qcheck_stm::report{
      "Counter",
      "make ()",
      Vetra_runtime_qcheck_stm::expected_result::value(STM::res(STM::int_, n)),
      "get",
      {{"result = n", loc}}};
}

class ReadmeExample : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Vetra_runtime::initialise(); }
  void TearDown() override { Counter::faulty = false; }
};

TEST_F(ReadmeExample, ACorrectCounterPasses) {
  QCheck::Random_state st = QCheck::Random_state::make(1);
  EXPECT_EQ(QCheck::Test::check(Tests::agree_test(
                                    300, "Counter tests", [] {}, check_post),
                                st)
                .outcome,
            QCheck::Test::state::success);
  Counter_spec::sut s = Counter_spec::init_sut();
  EXPECT_TRUE(Engine::interp_agree(0, s, {Counter_spec::incr{}, Counter_spec::get{}}));
}

TEST_F(ReadmeExample, AFaultyCounterIsShrunkToItsShortestFailure) {
  Counter::faulty = true;
  QCheck::Random_state st = QCheck::Random_state::make(1);
  QCheck::Test::result r = QCheck::Test::check(Tests::agree_test(
                                                   300, "Counter tests", [] {}, check_post),
                                               st);
  ASSERT_EQ(r.outcome, QCheck::Test::state::failed);
  EXPECT_EQ(r.instances[0].text,
            "   incr sut\n   incr sut\n   incr sut\n   incr sut\n   get sut\n");
  ASSERT_EQ(r.instances[0].messages.size(), 1u);
  const std::string& m = r.instances[0].messages[0];
  EXPECT_EQ(m.rfind("Quorel specification violation in function get\n\n"
                    "  File \"counter\", line 7, characters 4-15:\n    result = n\n  \n",
                    0),
            0u)
      << m;
  EXPECT_NE(m.find("  let r = get sut\n  assert (r = 4)\n  (* returned 5 *)\n  \n"),
            std::string::npos)
      << m;
}

}  // namespace
