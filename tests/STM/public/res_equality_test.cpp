// Equality of command results: same witness and equal values; a comparison
// without an answer is an error, not a silent false.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "STM/res.h"
#include "STM/rtype_show.h"
#include "exn/exn.h"
#include "values/result.h"

namespace {
namespace res_equality_test {

using check_result = Values::result<bool, Exn::value>;

// Each row builds its left side with `STM::res` and its right side with `STM::value`, so the table
// also shows that results made either way compare alike.
TEST(ResEquality, SameWitnessAndEqualValues) {
  static const auto checks = STM::result(STM::bool_, STM::exn);
  // Shared by several rows, while one row compares it with a fresh `STM::list(STM::int_)`:
  // equality must follow the structure of the witness, not the identity of the object.
  static const auto ints = STM::list(STM::int_);
  struct row {
    const char* what;
    STM::res a, b;
    // The answer expected of `a == b`; the loop also derives the swapped comparison and `!=` from
    // it, so a row needs stating in one order only.
    bool equal;
  };
  const std::vector<row> rows{
      {"equal ints", STM::res(STM::int_, 3), STM::value(STM::int_, 3), true},
      {"different ints", STM::res(STM::int_, 3), STM::value(STM::int_, 4), false},
      {"same value, witnesses Int and Int64", STM::res(STM::int_, 3), STM::value(STM::int64, 3),
       false},
      {"units", STM::res(STM::unit, Values::unit{}), STM::value(STM::unit, Values::unit{}), true},
      {"unit and bool", STM::res(STM::unit, Values::unit{}), STM::value(STM::bool_, false), false},
      {"equal strings", STM::res(STM::string, std::string("ab")),
       STM::value(STM::string, std::string("ab")), true},
      {"different strings", STM::res(STM::string, std::string("ab")),
       STM::value(STM::string, std::string("a")), false},
      {"Error (Not_found) twice",
       STM::res(checks, check_result::error(Exn::value::of(Exn::Not_found()))),
       STM::value(checks, check_result::error(Exn::value::of(Exn::Not_found()))), true},
      {"Ok (true) and Error (Not_found)", STM::res(checks, check_result::ok(true)),
       STM::value(checks, check_result::error(Exn::value::of(Exn::Not_found()))), false},
      {"lists from two separate combinator calls", STM::res(ints, std::vector<std::int64_t>{1, 2}),
       STM::value(STM::list(STM::int_), std::vector<std::int64_t>{1, 2}), true},
      {"lists of different lengths", STM::res(ints, std::vector<std::int64_t>{1, 2}),
       STM::value(ints, std::vector<std::int64_t>{1}), false},
  };
  for (const row& r : rows) {
    EXPECT_EQ(r.a == r.b, r.equal) << r.what;
    EXPECT_EQ(r.b == r.a, r.equal) << r.what << " (swapped)";
    EXPECT_EQ(r.a != r.b, !r.equal) << r.what;
  }
}

// It has no `operator==`, so two values of it give a comparison nothing to answer with.
struct opaque {
  int x;
};

TEST(ResEquality, ComparisonsWithoutAnAnswerThrow) {
  // The witness is the built-in `Unit` but the C++ type is `opaque`, so matching witnesses alone
  // do not make the values comparable.
  const STM::rtype_show<opaque> opaques(STM::Unit, [](const opaque&) { return "<opaque>"; });
  STM::res a(opaques, opaque{1});
  // Comparing a result with itself throws too: there is no shortcut for the same object. The cast
  // discards the unused bool.
  EXPECT_THROW((void)(a == a), Exn::Invalid_argument);
  // Same witness, values packed as different C++ types.
  const STM::rtype_show<std::int32_t> narrow(
      STM::Int, [](const std::int32_t& i) { return std::to_string(i); });
  // Both sides hold 1 under the witness `Int`, one packed as `std::int32_t` and the other as
  // `std::int64_t`; the comparison throws instead of converting.
  EXPECT_THROW((void)(STM::res(narrow, 1) == STM::value(STM::int_, 1)), Exn::Invalid_argument);
  // Another witness answers false without looking at the values.
  EXPECT_FALSE(a == STM::value(STM::int_, 1));
}

}  // namespace res_equality_test
}  // namespace
