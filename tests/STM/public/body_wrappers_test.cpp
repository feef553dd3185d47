// The engine wraps a test's body to add to its runs (a run context, the
// exhaustive claim, the failure's picture). A wrapped test must stay the
// test it wraps in everything else: its name, counts and campaign, and its
// runs must reach the inner body.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "STM/STM.h"
#include "controlled_prop.h"
#include "picture_file.h"
#include "qcheck/campaign.h"
#include "qcheck/runner.h"
#include "run_context.h"
#include "support/breakable_counter_spec.h"

namespace {
namespace body_wrappers_test {

using wrap = std::function<QCheck::Test::t(const QCheck::Test::t&)>;

struct wrapper_case {
  const char* name;
  wrap apply;
};

const wrapper_case wrappers[] = {
    {"run context", [](const QCheck::Test::t& t) { return STM::detail::with_run_context(t); }},
    {"exhaustive claim",
     [](const QCheck::Test::t& t) {
       return STM::detail::with_exhaustive_claim(t,
                                                 std::make_shared<STM::detail::exhaustive_tally>(),
                                                 2, STM::detail::list_names::numbered);
     }},
    {"picture",
     [](const QCheck::Test::t& t) {
       return STM::detail::with_picture(t, std::make_shared<STM::detail::picture_sink>(),
                                        testing::TempDir());
     }},
};

TEST(BodyWrappers, KeepNameCountsAndCampaignAndRunTheInnerBody) {
  QCheck::Test::campaign c;
  c.block_size = 7;
  c.workers = 2;
  c.shard = 1;
  c.shards = 3;
  const QCheck::Test::t inner =
      STM::sequential_test<Counter_test::faulty>(40, "wrapped").with_campaign(c);
  for (const wrapper_case& w : wrappers) {
    SCOPED_TRACE(w.name);
    const QCheck::Test::t outer = w.apply(inner);
    EXPECT_EQ(outer.name(), inner.name());
    EXPECT_EQ(outer.count(), inner.count());
    EXPECT_EQ(outer.long_factor(), inner.long_factor());
    ASSERT_TRUE(outer.campaign().has_value());
    EXPECT_EQ(*outer.campaign(), c);

    // Both run the same cases and find the same failure.
    QCheck::Random_state a = QCheck::Random_state::make(3);
    QCheck::Random_state b = QCheck::Random_state::make(3);
    const QCheck::Test::result ri = QCheck::Test::check(inner.with_campaign(std::nullopt), a);
    const QCheck::Test::result ro = QCheck::Test::check(outer.with_campaign(std::nullopt), b);
    EXPECT_EQ(ro.outcome, ri.outcome);
    ASSERT_FALSE(ri.instances.empty());
    ASSERT_FALSE(ro.instances.empty());
    EXPECT_EQ(ro.instances.front().text, ri.instances.front().text);
  }
}

}  // namespace body_wrappers_test
}  // namespace
