#include "STM/res.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exn/exn.h"

namespace {

using check_result = Values::result<bool, Exn::value>;

// The static is built on the first call and lives until the program ends, so the returned
// reference stays valid for its callers.
const STM::rtype_show<check_result>& check_show() {
  static const auto s = STM::result(STM::bool_, STM::exn);
  return s;
}

TEST(Res, ShowResAppliesTheStoredPrinter) {
  struct show_case {
    const char* what;
    STM::res r;
    std::string expected;
  };
  const std::vector<show_case> cases = {
      {"unit", STM::res(STM::unit, Values::unit{}), "()"},
      {"bool", STM::res(STM::bool_, false), "false"},
      {"int", STM::res(STM::int_, -3), "-3"},
      {"float", STM::res(STM::float_, 1.0), "1."},
      {"string", STM::res(STM::string, "\""), "\"\\\"\""},
      {"not found", STM::res(check_show(), check_result::error(Exn::value::of(Exn::Not_found()))),
       "Error (Not_found)"},
      {"ok", STM::res(check_show(), check_result::ok(true)), "Ok (true)"},
      {"temporary combinator", STM::res(STM::list(STM::int_), {1, 2}), "[1; 2]"},
  };
  for (const show_case& c : cases) EXPECT_EQ(STM::show_res(c.r), c.expected) << c.what;
}

TEST(Res, ShowResNeverLooksAtTheWitness) {
  // A printer whose witness says Int but that prints anything it likes.
  STM::rtype_show<std::int64_t> odd(STM::Int, [](const std::int64_t&) { return "unknown value"; });
  EXPECT_EQ(STM::show_res(STM::res(odd, 7)), "unknown value");
}

TEST(Res, TheValueIsRecoveredAfterCheckingTheWitness) {
  STM::res r(check_show(), check_result::error(Exn::value::of(Exn::Not_found())));
  EXPECT_TRUE(r.type().is(STM::Result));
  EXPECT_TRUE(r.type().arg(0).is(STM::Bool));
  EXPECT_TRUE(r.type().arg(1).is(STM::Exn));

  const check_result* v = r.get(check_show());
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(v->is_error());
  EXPECT_TRUE(v->error().is<Exn::Not_found>());
  // The same witness built separately is the same witness.
  EXPECT_NE(r.get<check_result>(STM::result(STM::bool_, STM::exn).type()), nullptr);
  // Another witness: no value.
  EXPECT_EQ(r.get<check_result>(STM::result(STM::int_, STM::exn).type()), nullptr);
  // Unit differs in its outer case, while the witness above differs only in its first argument.
  EXPECT_EQ(r.get<check_result>(STM::unit.type()), nullptr);

  STM::res u(STM::unit, Values::unit{});
  EXPECT_EQ(u.get<check_result>(check_show().type()), nullptr);
  EXPECT_NE(u.get(STM::unit), nullptr);
}

TEST(Res, AWitnessThatDisagreesWithTheValueTypeIsAnError) {
  // The Int witness with a value packed as a 32-bit integer.
  STM::rtype_show<std::int32_t> misdescribed(
      STM::Int, [](const std::int32_t& x) { return std::to_string(x); });
  STM::res r(misdescribed, 5);
  // The witnesses match, Int against Int, but the stored value is an int32_t, so get throws
  // instead of returning null. as takes no witness and goes by the C++ type alone: null for
  // int64_t, a pointer to 5 for int32_t.
  EXPECT_THROW(r.get<std::int64_t>(STM::int_.type()), Exn::Invalid_argument);
  EXPECT_EQ(r.as<std::int64_t>(), nullptr);
  ASSERT_NE(r.as<std::int32_t>(), nullptr);
  EXPECT_EQ(*r.as<std::int32_t>(), 5);
}

TEST(Res, CopiesShareTheValueAndKeepThePrinter) {
  // Declared outside the block so that the copy outlives r.
  std::optional<STM::res> copy;
  {
    STM::res r(STM::list(STM::string), std::vector<std::string>{"a", "b"});
    copy = r;
    // Equal addresses show that copying r did not duplicate the vector.
    EXPECT_EQ(r.as<std::vector<std::string>>(), copy->as<std::vector<std::string>>());
  }
  // r is destroyed by now, so the copy alone must keep the vector and its printer alive.
  EXPECT_EQ(STM::show_res(*copy), "[\"a\"; \"b\"]");
  STM::res small(STM::int_, 42);
  STM::res small_copy = small;
  EXPECT_EQ(*small_copy.get(STM::int_), 42);
  EXPECT_EQ(STM::show_res(small_copy), "42");
}

// Values held in place (strings, results of a call that may raise) are
// copied, moved and destroyed with the res; each copy keeps its value and
// printer after the original is gone.
TEST(Res, ValuesHeldInPlaceSurviveCopiesMovesAndAssignments) {
  const std::string long_text(40, 'y');
  std::optional<STM::res> kept;
  std::optional<STM::res> raised_copy;
  {
    STM::res text(STM::string, "short");
    STM::res raised(check_show(), check_result::error(Exn::value::of(Exn::Not_found())));
    STM::res moved = std::move(text);
    kept = moved;
    raised_copy = raised;
    // Assignment over a held string, then over a boxed one, then back.
    moved = raised;
    EXPECT_EQ(STM::show_res(moved), "Error (Not_found)");
    moved = STM::res(STM::string, long_text);
    EXPECT_EQ(*moved.get(STM::string), long_text);
    moved = *kept;
    EXPECT_EQ(*moved.get(STM::string), "short");
    STM::res& self = moved;
    moved = self;
    EXPECT_EQ(*moved.get(STM::string), "short");
  }
  EXPECT_EQ(*kept->get(STM::string), "short");
  EXPECT_EQ(STM::show_res(*kept), "\"short\"");
  const check_result* r = raised_copy->get(check_show());
  ASSERT_NE(r, nullptr);
  ASSERT_FALSE(r->is_ok());
  EXPECT_THROW(r->error().rethrow(), Exn::Not_found);
  EXPECT_TRUE(*raised_copy ==
              STM::res(check_show(), check_result::error(Exn::value::of(Exn::Not_found()))));
}

// A reader is read once: copies of a res holding one read the same sequence.
TEST(Res, CopiesOfAReaderReadOneSequence) {
  static const auto reads = STM::seq(STM::int_);
  // The position is the reader's own: a copy of the function would start again.
  STM::seq_reader<std::int64_t> reader =
      [next = std::int64_t{0}]() mutable -> std::optional<std::int64_t> {
    if (next == 3) return std::nullopt;
    return next++;
  };
  STM::res r(reads, reader);
  STM::res copy = r;
  EXPECT_EQ(r.as<STM::seq_reader<std::int64_t>>(), copy.as<STM::seq_reader<std::int64_t>>());
  EXPECT_EQ((*r.as<STM::seq_reader<std::int64_t>>())(), std::optional<std::int64_t>(0));
  EXPECT_EQ((*copy.as<STM::seq_reader<std::int64_t>>())(), std::optional<std::int64_t>(1));
}

TEST(Res, TheStoredBytesBufferIsTheCallersBuffer) {
  auto buffer = std::make_shared<std::string>("x");
  STM::res r(STM::bytes, buffer);
  // Appending after packing still changes the text, from x to xy, because r holds the same string
  // and show_res reads it only when called.
  buffer->append("y");
  EXPECT_EQ(STM::show_res(r), "\"xy\"");
}

}  // namespace
