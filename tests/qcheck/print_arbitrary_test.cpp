// Printers and arbitraries.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qcheck/arbitrary.h"
#include "qcheck/print.h"

namespace {

using namespace QCheck;

TEST(Print, ContainerTexts) {
  // The declared type fixes the element type for the container printers below, even where their
  // argument is a bare {} or std::nullopt.
  const Print::string_of<std::int64_t> i = Print::int_;
  EXPECT_EQ(Print::option(i)(std::nullopt), "None");
  EXPECT_EQ(Print::option(i)(std::optional<std::int64_t>(-3)), "Some (-3)");
  EXPECT_EQ(Print::option(Print::option(i))(std::optional(std::optional<std::int64_t>(1))),
            "Some (Some (1))");
  EXPECT_EQ(Print::list(i)({}), "[]");
  EXPECT_EQ(Print::list(i)({1, 2, 3}), "[1; 2; 3]");
  EXPECT_EQ(Print::array(i)({}), "[||]");
  EXPECT_EQ(Print::array(i)({4, -5}), "[|4; -5|]");
  // The string inside the pair is printed as a quoted literal with its inner quote escaped, so the
  // three characters become six.
  EXPECT_EQ(Print::pair(i, Print::string_of<std::string>(Print::string))({1, "a\"b"}),
            "(1, \"a\\\"b\")");
  EXPECT_EQ(Print::triple(i, Print::string_of<bool>(Print::bool_),
                          Print::string_of<char>(Print::char_))({1, true, '\n'}),
            "(1, true, '\\n')");
  EXPECT_EQ(Print::float_(2.0), "2.");
}

TEST(Arbitrary, ExtrasAreSetOnOneArbitraryWithoutChangingEarlierCopies) {
  auto arb = make(Gen::int_bound(5));
  const auto before = arb;
  edit_extras(arb).collect = [](const std::int64_t& x) { return x < 3 ? "low" : "high"; };
  const auto with_collect = arb;
  // The copy taken just before already has extras. This edit must not write through to them, or
  // with_collect would show the new stat too.
  edit_extras(arb).stats.emplace_back("x", [](const std::int64_t& x) { return x; });
  EXPECT_EQ(before.extras, nullptr);
  ASSERT_NE(with_collect.extras, nullptr);
  EXPECT_TRUE(with_collect.extras->stats.empty());
  ASSERT_NE(arb.extras, nullptr);
  // The second edit has to carry over the collect function set by the first, not start from empty
  // extras.
  ASSERT_TRUE(arb.extras->collect.has_value());
  EXPECT_EQ((*arb.extras->collect)(4), "high");
  ASSERT_EQ(arb.extras->stats.size(), 1U);
  EXPECT_EQ(arb.extras->stats[0].second(4), 4);
}

TEST(Arbitrary, MakeAndSetPrint) {
  const auto plain = make(Gen::int_bound(5));
  EXPECT_FALSE(plain.print.has_value());
  EXPECT_FALSE(plain.shrink.has_value());
  EXPECT_EQ(plain.extras, nullptr);

  const auto full = make(Gen::int_bound(5), Print::string_of<std::int64_t>(Print::int_),
                         Shrink::shrinker<std::int64_t>(Shrink::int_));
  // An ASSERT, because the lines below dereference both optionals.
  ASSERT_TRUE(full.print && full.shrink);
  EXPECT_EQ((*full.print)(4), "4");
  EXPECT_EQ(Iter::to_vector((*full.shrink)(2)), (std::vector<std::int64_t>{0, 1}));

  const auto printed =
      set_print([](const std::int64_t& x) { return "<" + std::to_string(x) + ">"; }, plain);
  ASSERT_TRUE(printed.print);
  EXPECT_EQ((*printed.print)(3), "<3>");
  EXPECT_FALSE(plain.print.has_value());  // a copy: the original is unchanged
  // Two states from one seed yield the same words, so equal results show that set_print kept the
  // generator and that printing takes no part in drawing.
  Random_state a = Random_state::make(1), b = Random_state::make(1);
  EXPECT_EQ(printed.gen(a), plain.gen(b));
}

}  // namespace
