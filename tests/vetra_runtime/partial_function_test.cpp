/*
 * Checks how an exception raised inside a guarded call is wrapped and printed. guard runs a
 * callable, passes its result through, and turns what it throws into a Partial_function holding
 * the location and the original exception, so nested guards give nested wrappers. The message
 * tests build such wrappers directly and print them through Exn::to_string after the fixture has
 * initialised the runtime. The tests of identity, equality and guard itself do without that
 * fixture.
 */
#include <gtest/gtest.h>

#include "support/caught.h"

#include <stdexcept>
#include <string>

#include "exn/exn.h"
#include "fixture.h"
#include "vetra_runtime/partial_function.h"

namespace {

using Vetra_runtime::location;
using Vetra_runtime::Partial_function;

class PartialFunction : public vetra_test::Runtime {};

// Goes through Exn::value and to_string to get the full message; standard_text gives only the
// short form, with underscores for the arguments.
std::string message_of(Partial_function p) {
  return Exn::to_string(Exn::value::of(std::move(p)));
}

using Support::caught;

TEST_F(PartialFunction, MessageOfNotFound) {
  const std::string text =
      message_of(Partial_function(Exn::value::of(Exn::Not_found{}), vetra_test::lines_3_to_5()));
  EXPECT_EQ(text,
            "Partial function in specification\n"
            "File \"path\", line 3, characters 6-95:\n"
            "A partial function used in the specification was called out of its definition\n"
            "domain, raising the following exception:\n"
            "Not_found");
  EXPECT_FALSE(vetra_test::has_escape(text));
}

TEST_F(PartialFunction, InnerExceptionUsesItsStandardText) {
  const std::string text = message_of(
      Partial_function(Exn::value::of(Exn::Invalid_argument("index")), vetra_test::line_44()));
  EXPECT_EQ(text,
            "Partial function in specification\n"
            "File \"path\", line 44, characters 26-31:\n"
            "A partial function used in the specification was called out of its definition\n"
            "domain, raising the following exception:\n"
            "Invalid_argument(\"index\")");
}

TEST_F(PartialFunction, NestedOneLevelShowsTheInnerLocationAndException) {
  const Partial_function inner(Exn::value::of(Exn::Failure("boom")), vetra_test::line_44());
  const std::string text =
      message_of(Partial_function(Exn::value::of(inner), vetra_test::lines_3_to_5()));
  EXPECT_EQ(text,
            "Partial function in specification\n"
            "File \"path\", line 44, characters 26-31:\n"
            "A partial function used in the specification was called out of its definition\n"
            "domain, raising the following exception:\n"
            "Failure(\"boom\")");
}

TEST_F(PartialFunction, NestedTwoLevelsGivesTheDeepestItsOwnMessage) {
  const location deep{{"path", 9, 300, 304}, {"path", 9, 300, 310}};
  const Partial_function deepest(Exn::value::of(Exn::Not_found{}), deep);
  const Partial_function middle(Exn::value::of(deepest), vetra_test::line_44());
  const std::string text =
      message_of(Partial_function(Exn::value::of(middle), vetra_test::lines_3_to_5()));
  EXPECT_EQ(text,
            "Partial function in specification\n"
            "File \"path\", line 44, characters 26-31:\n"
            "A partial function used in the specification was called out of its definition\n"
            "domain, raising the following exception:\n"
            "Partial function in specification\n"
            "File \"path\", line 9, characters 4-10:\n"
            "A partial function used in the specification was called out of its definition\n"
            "domain, raising the following exception:\n"
            "Not_found");
}

TEST_F(PartialFunction, OtherExceptionsKeepTheirStandardTexts) {
  struct row {
    Exn::value e;
    const char* text;
  };
  // Exceptions other than Partial_function must keep these texts with the runtime initialised. For
  // Assert_failure the end column is the start plus 6, hence 2-8.
  const row rows[] = {
      {Exn::value::of(Exn::Not_found{}), "Not_found"},
      {Exn::value::of(Exn::Failure("x")), "Failure(\"x\")"},
      {Exn::value::of(Exn::Assert_failure("a.ml", 10, 2)),
       "File \"a.ml\", line 10, characters 2-8: Assertion failed"},
      {Exn::value::of(std::runtime_error("oops")), "Std_exception(\"oops\")"},
  };
  for (const row& r : rows) EXPECT_EQ(Exn::to_string(r.e), r.text);
}

TEST(PartialFunctionException, IdentityAndStandardForm) {
  const Partial_function p(Exn::value::of(Exn::Not_found{}), vetra_test::line_44());
  EXPECT_EQ(p.name(), "Vetra_runtime.Partial_function");
  EXPECT_EQ(Exn::standard_text(p), "Vetra_runtime.Partial_function(_, _)");
}

TEST(PartialFunctionException, StructuralEqualityOfBothArguments) {
  const auto of = [](Exn::value e, location l) {
    return Exn::value::of(Partial_function(std::move(e), std::move(l)));
  };
  // The unequal cases each change one thing against a: the exception's argument, its type, the
  // location, and last the wrapper itself, since a bare exception must not equal its wrapped form.
  const Exn::value a = of(Exn::value::of(Exn::Failure("x")), vetra_test::line_44());
  EXPECT_EQ(a, of(Exn::value::of(Exn::Failure("x")), vetra_test::line_44()));
  EXPECT_NE(a, of(Exn::value::of(Exn::Failure("y")), vetra_test::line_44()));
  EXPECT_NE(a, of(Exn::value::of(Exn::Not_found{}), vetra_test::line_44()));
  EXPECT_NE(a, of(Exn::value::of(Exn::Failure("x")), vetra_test::lines_3_to_5()));
  EXPECT_NE(a, Exn::value::of(Exn::Failure("x")));
}

TEST(Guard, ReturnsTheResultWhenNothingIsThrown) {
  EXPECT_EQ(Vetra_runtime::guard(vetra_test::line_44(), [] { return 42; }), 42);
  int x = 1;
  // guard must hand back the reference itself; the address check would fail for a reference to a
  // copy.
  int& r = Vetra_runtime::guard(vetra_test::line_44(), [&]() -> int& { return x; });
  EXPECT_EQ(&r, &x);
  int calls = 0;
  Vetra_runtime::guard(vetra_test::line_44(), [&] { ++calls; });
  EXPECT_EQ(calls, 1);
}

TEST(Guard, WrapsAnyExceptionWithTheLocation) {
  const Exn::value e = caught([] {
    Vetra_runtime::guard(vetra_test::lines_3_to_5(), []() -> int { throw Exn::Not_found{}; });
  });
  // The pointer is null when e holds another type, so the assertion has to come before p is used.
  const Partial_function* p = e.as<Partial_function>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->loc(), vetra_test::lines_3_to_5());
  EXPECT_EQ(p->exn(), Exn::value::of(Exn::Not_found{}));

  // Exceptions from outside the system's hierarchy are kept as they are.
  const Exn::value f = caught(
      [] { Vetra_runtime::guard(vetra_test::line_44(), [] { throw std::out_of_range("at"); }); });
  ASSERT_TRUE(f.is<Partial_function>());
  EXPECT_EQ(Exn::to_string(f.as<Partial_function>()->exn()), "Std_exception(\"at\")");
}

TEST(Guard, NestedGuardsNestTheExceptions) {
  const Exn::value e = caught([] {
    Vetra_runtime::guard(vetra_test::lines_3_to_5(), [] {
      Vetra_runtime::guard(vetra_test::line_44(), [] { throw Exn::Division_by_zero{}; });
    });
  });
  const Partial_function* outer = e.as<Partial_function>();
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->loc(), vetra_test::lines_3_to_5());
  const Partial_function* inner = outer->exn().as<Partial_function>();
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->loc(), vetra_test::line_44());
  EXPECT_TRUE(inner->exn().is<Exn::Division_by_zero>());
}

}  // namespace
