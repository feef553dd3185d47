// The table's draw of a whole list from one state: the same commands, in the
// same order and from the same random draws as drawing them one by one, and
// each command valid for as long as anything holds it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "STM/detail/spec_table.h"
#include "qcheck/gen.h"
#include "qcheck/random.h"
#include "support/counting_counter_spec.h"

namespace {
namespace draw_all_test {

using table = STM::detail::erased_spec_of<Counter::careful>;

std::vector<std::string> shown(const std::vector<STM::detail::cmd_ref>& cmds) {
  std::vector<std::string> out;
  for (const auto& c : cmds) out.push_back(table::show_cmd(c.get()));
  return out;
}

TEST(DrawAll, DrawsWhatSingleDrawsDrawInTheSameOrder) {
  const std::int64_t state = 2;
  for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
    QCheck::Random_state one = QCheck::Random_state::make(static_cast<int>(n) + 5);
    QCheck::Random_state all = QCheck::Random_state::make(static_cast<int>(n) + 5);
    Counter::reset_counts();
    std::vector<STM::detail::cmd_ref> singly;
    for (std::size_t i = 0; i < n; ++i) singly.push_back(table::table.draw(&state, one));
    const int arb_calls_singly = Counter::counted.arb_cmd;
    Counter::reset_counts();
    const std::vector<STM::detail::cmd_ref> at_once = table::table.draw_all(&state, n, all);
    EXPECT_EQ(Counter::counted.arb_cmd, arb_calls_singly) << n;
    EXPECT_EQ(shown(at_once), shown(singly)) << n;
    // Both used up the same draws: what follows is the same.
    EXPECT_EQ(QCheck::Gen::int_()(one), QCheck::Gen::int_()(all)) << n;
  }
}

TEST(DrawAll, CommandOutlivesItsList) {
  const std::int64_t state = 0;
  QCheck::Random_state st = QCheck::Random_state::make(3);
  std::vector<STM::detail::cmd_ref> cmds = table::table.draw_all(&state, 20, st);
  const STM::detail::cmd_ref kept = cmds[11];
  const Counter::cmd copy = *static_cast<const Counter::cmd*>(kept.get());
  cmds.clear();
  cmds.shrink_to_fit();
  // A list drawn meanwhile must not take the kept command's place.
  const std::vector<STM::detail::cmd_ref> other = table::table.draw_all(&state, 20, st);
  EXPECT_EQ(*static_cast<const Counter::cmd*>(kept.get()), copy);
  EXPECT_EQ(kept.use_count(), 1);
}

}  // namespace draw_all_test
}  // namespace
