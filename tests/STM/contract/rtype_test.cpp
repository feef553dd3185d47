/*
 * Pins down how type witnesses are named, compared and described. A witness joins a case, such as
 * Int or Option, with as many argument witnesses as the case's arity; two are equal when their
 * cases are the same and their arguments are equal in order. The tests build witnesses directly or
 * take them from a printer's type(), then examine them with ==, is, arg and describe.
 */
#include "STM/rtype.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "STM/rtype_show.h"
#include "exn/exn.h"

namespace {

// A case added the way another library adds one, with the name of a
// built-in case: still a case of its own.
inline constexpr STM::rtype_case Other_int{"STM.Int", 0};
// Has the arity of Result and is given the same arguments below, so only the case itself can tell
// the two witnesses apart.
inline constexpr STM::rtype_case Pair{"Test.Pair", 2};

TEST(Rtype, BuiltinCasesAreNamedInTheirOrder) {
  std::vector<std::string> names;
  std::vector<std::size_t> arities;
  for (const STM::rtype_case* c : STM::builtin_cases) {
    names.emplace_back(c->name());
    arities.push_back(c->arity());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"STM.Unit", "STM.Bool", "STM.Char", "STM.Int",
                                             "STM.Int32", "STM.Int64", "STM.Float", "STM.String",
                                             "STM.Bytes", "STM.Exn", "STM.Option", "STM.Result",
                                             "STM.List", "STM.Array", "STM.Seq"}));
  EXPECT_EQ(arities, (std::vector<std::size_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 1, 1, 1}));
  // Compares every ordered pair, so each of the 15 cases must equal itself and differ from the
  // other 14.
  for (std::size_t i = 0; i < STM::builtin_cases.size(); ++i) {
    for (std::size_t j = 0; j < STM::builtin_cases.size(); ++j) {
      EXPECT_EQ(*STM::builtin_cases[i] == *STM::builtin_cases[j], i == j) << i << " " << j;
    }
  }
}

TEST(Rtype, CasesAreComparedByIdentityNotByName) {
  // The names must be equal for the checks below to mean anything: a comparison by name would take
  // Other_int for Int.
  EXPECT_EQ(Other_int.name(), STM::Int.name());
  EXPECT_FALSE(Other_int == STM::Int);
  EXPECT_FALSE(STM::rtype(Other_int) == STM::rtype(STM::Int));
  EXPECT_TRUE(STM::rtype(STM::Int).is(STM::Int));
  EXPECT_FALSE(STM::rtype(Other_int).is(STM::Int));
}

TEST(Rtype, CompoundWitnessesCompareCaseByCase) {
  // Two separate applications of the same combinator.
  STM::rtype a = STM::option(STM::int_).type();
  STM::rtype b = STM::option(STM::int_).type();
  EXPECT_TRUE(a.is(STM::Option));
  EXPECT_TRUE(a.arg(0).is(STM::Int));
  EXPECT_TRUE(a == b);

  struct unequal_case {
    const char* what;
    STM::rtype x;
    STM::rtype y;
  };
  // The nested pair differs only at the second level, so == has to descend into arguments of
  // arguments. The result order pair holds the same arguments swapped, so position counts.
  const std::vector<unequal_case> cases = {
      {"element", STM::option(STM::int_).type(), STM::option(STM::bool_).type()},
      {"outer case", STM::list(STM::int_).type(), STM::array(STM::int_).type()},
      {"int and int64", STM::int_.type(), STM::int64.type()},
      {"nested", STM::option(STM::option(STM::int_)).type(),
       STM::option(STM::option(STM::int32)).type()},
      {"result order", STM::result(STM::bool_, STM::exn).type(),
       STM::result(STM::exn, STM::bool_).type()},
      {"seq and list", STM::seq(STM::int_).type(), STM::list(STM::int_).type()},
      {"foreign case", STM::rtype(Pair, {STM::Int, STM::Bool}),
       STM::result(STM::int_, STM::bool_).type()},
  };
  for (const unequal_case& c : cases) {
    EXPECT_FALSE(c.x == c.y) << c.what;
    // Without this line, an == that always answered false would pass.
    EXPECT_TRUE(c.x == c.x) << c.what;
  }
}

TEST(Rtype, ResultOfBoolAndExnIsRecognisedPartByPart) {
  STM::rtype t = STM::result(STM::bool_, STM::exn).type();
  ASSERT_TRUE(t.is(STM::Result));
  ASSERT_EQ(t.args().size(), 2u);
  EXPECT_TRUE(t.arg(0).is(STM::Bool));
  EXPECT_TRUE(t.arg(1).is(STM::Exn));
  EXPECT_TRUE(t == STM::rtype(STM::Result, {STM::Bool, STM::Exn}));
  EXPECT_EQ(STM::describe(t), "STM.Result (STM.Bool, STM.Exn)");
  EXPECT_EQ(STM::describe(STM::list(STM::option(STM::unit)).type()),
            "STM.List (STM.Option (STM.Unit))");
}

TEST(Rtype, TheNumberOfArgumentsMustBeTheArity) {
  // Option has arity 1 and gets no argument. The braces matter: with parentheses the statement
  // inside the macro would parse as a declaration.
  EXPECT_THROW(STM::rtype{STM::Option}, Exn::Invalid_argument);
  EXPECT_THROW(STM::rtype(STM::Result, {STM::Bool}), Exn::Invalid_argument);
  // One argument for arity 0 is refused just as too few are, while an explicit empty list is
  // accepted.
  EXPECT_THROW(STM::rtype(STM::Int, {STM::Bool}), Exn::Invalid_argument);
  EXPECT_NO_THROW(STM::rtype(STM::Int, {}));
}

}  // namespace
