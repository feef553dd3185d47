// The library's storage of a specification's commands and states, built in
// place through the table: commands of every size and alignment boxed,
// copied and shrunk intact, states copied, kept past blocks and restored,
// and each value destroyed exactly once.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "STM/detail/spec_table.h"
#include "STM/rtype_show.h"
#include "kept_block.h"
#include "qcheck/arbitrary.h"
#include "qcheck/gen.h"
#include "qcheck/iter.h"
#include "qcheck/random.h"
#include "support/tagged_payload.h"
#include "values/unit.h"

namespace {
namespace table_storage_test {

using Test_support::payload;
/// Payloads alive now.
int& alive = Test_support::payloads_alive;

/// A specification whose commands and states are payloads: a command's tag
/// is drawn, shrinks to each smaller tag, and is added to the state's tag;
/// a tag of 13 makes the model step throw.
template <std::size_t N, std::size_t A>
struct spec {
  using cmd = payload<N, A>;
  using state = payload<N, A>;
  using sut = Values::unit;

  static QCheck::arbitrary<cmd> arb_cmd(const state&) {
    QCheck::Gen::gen<cmd> g = [](QCheck::Random_state& st) {
      return cmd(QCheck::Gen::int_range(0, 9)(st));
    };
    QCheck::Shrink::shrinker<cmd> s = [](const cmd& c) {
      std::vector<cmd> smaller;
      for (std::int64_t t = 0; t < c.tag; ++t) smaller.emplace_back(t);
      return QCheck::Iter::of_vector(std::move(smaller));
    };
    return QCheck::make<cmd>(std::move(g), std::nullopt, std::move(s));
  }
  static state init_state() { return state(5); }
  static std::string show_cmd(const cmd& c) { return std::to_string(c.tag); }
  static state next_state(const cmd& c, const state& s) {
    if (c.tag == 13) throw std::runtime_error("thirteen");
    return state(s.tag + c.tag);
  }
  static sut init_sut() { return {}; }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd&, sut&) { return STM::value(STM::unit, Values::unit{}); }
  static bool postcond(const cmd&, const state&, const STM::res&) { return true; }
};

template <class S>
void check_storage() {
  using cmd = typename S::cmd;
  using state = typename S::state;
  const STM::detail::erased_spec& t = STM::detail::erased_spec_of<S>::table;
  alive = 0;
  {
    QCheck::Random_state st = QCheck::Random_state::make(7);
    const state s(0);
    const STM::detail::cmd_ref drawn = t.draw(&s, st);
    const cmd& d = *static_cast<const cmd*>(drawn.get());
    EXPECT_TRUE(d.intact(d.tag));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(drawn.get()) % alignof(cmd), 0U);

    const cmd original(9);
    const STM::detail::cmd_ref copy = t.copy_cmd(&original);
    EXPECT_TRUE(static_cast<const cmd*>(copy.get())->intact(9));

    // The candidates, boxed by the library, in the shrinker's order.
    const std::shared_ptr<const void> arb = t.cmd_arbitrary(&s);
    std::vector<std::int64_t> tags;
    t.shrink(arb.get(), copy.get(), [&](const STM::detail::cmd_ref& c) {
      const cmd& x = *static_cast<const cmd*>(c.get());
      EXPECT_TRUE(x.intact(x.tag));
      tags.push_back(x.tag);
      return tags.size() < 4;
    });
    EXPECT_EQ(tags, (std::vector<std::int64_t>{0, 1, 2, 3}));

    const STM::detail::cmd_ref generated = t.cmd_gen(arb.get(), st);
    EXPECT_TRUE(static_cast<const cmd*>(generated.get())
                    ->intact(static_cast<const cmd*>(generated.get())->tag));
  }
  EXPECT_EQ(alive, 0) << "every command destroyed once";

  {
    STM::detail::state_box init = STM::detail::state_box::initial(t);
    EXPECT_TRUE(static_cast<const state*>(init.get())->intact(5));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(init.get()) % alignof(state), 0U);
    STM::detail::state_box copy = init;
    EXPECT_TRUE(static_cast<const state*>(copy.get())->intact(5));

    // States over three blocks (each twice the one before), each read back
    // as it was kept.
    STM::detail::kept_block kept(t);
    for (std::int64_t k = 0; k < 100; ++k) {
      const state s(k);
      kept.keep(&s);
    }
    for (std::size_t k = 0; k < 100; ++k) {
      const void* p = kept.at(k);
      EXPECT_TRUE(static_cast<const state*>(p)->intact(static_cast<std::int64_t>(k))) << k;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(state), 0U);
    }
    // Walked a run at a time: each run ends where its block does, the last
    // at the last state kept, and a run from inside a block ends with it.
    std::vector<std::size_t> run_starts;
    for (std::size_t k = 0; k < 100;) {
      std::size_t n = 0;
      const auto* p = static_cast<const unsigned char*>(kept.run(k, &n));
      ASSERT_GT(n, 0U) << k;
      run_starts.push_back(k);
      for (std::size_t i = 0; i < n; ++i, ++k, p += t.state_size)
        EXPECT_TRUE(reinterpret_cast<const state*>(p)->intact(static_cast<std::int64_t>(k))) << k;
    }
    EXPECT_EQ(run_starts, (std::vector<std::size_t>{0, 16, 48}));
    std::size_t n = 0;
    EXPECT_EQ(kept.run(20, &n), kept.at(20));
    EXPECT_EQ(n, 28U);

    // A step whose model throws leaves a copy of the state it started from.
    STM::detail::state_box into = STM::detail::state_box::copy_of(t, init.get());
    const cmd adds(2);
    EXPECT_TRUE(t.precond_step(&adds, init.get(), into.get()));
    EXPECT_TRUE(static_cast<const state*>(into.get())->intact(7));
    const cmd throws(13);
    EXPECT_TRUE(t.precond_step(&throws, init.get(), into.get()));
    EXPECT_TRUE(static_cast<const state*>(into.get())->intact(5));
  }
  EXPECT_EQ(alive, 0) << "every state destroyed once";
}

TEST(TableStorage, CommandsAndStatesOfEverySizeAndAlignmentKeepTheirValues) {
  // The sizes of the library's blocks, one past them, and an over-aligned
  // value that takes a block of its own.
  check_storage<spec<2, 8>>();
  check_storage<spec<24, 8>>();
  check_storage<spec<56, 8>>();
  check_storage<spec<120, 8>>();
  check_storage<spec<248, 8>>();
  check_storage<spec<300, 8>>();
  check_storage<spec<8, 64>>();
}

}  // namespace table_storage_test
}  // namespace
