/*
 * Checks the texts that the ready-made printers and combinators produce, the witnesses they carry,
 * and when their work is done. A table of closures paired with expected texts covers the formats,
 * and one test runs all its rows. The later tests use element printers that record, count or
 * throw, which makes the order of calls, the delay until show and the passage of exceptions
 * visible. The last one checks that a combinator does not depend on the lifetime of its parts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "STM/rtype_show.h"
#include "exn/exn.h"
#include "plist/plist.h"

namespace {

using Values::result;
using Values::unit;

// Holding the call in a closure lets rows for different value types share one table. The printer
// runs when the test calls show, not when the table is built.
struct text_case {
  std::string what;
  std::function<std::string()> show;
  std::string expected;
};

// Reads the elements of `items` one by one.
STM::seq_reader<std::int64_t> reader(std::vector<std::int64_t> items) {
  // The position lives behind a shared_ptr for two reasons: the lambda's own captures are const in
  // its body, and copies of the reader must advance one common position.
  auto next = std::make_shared<std::size_t>(0);
  return [items, next]() -> std::optional<std::int64_t> {
    // nullopt marks the end. For an empty vector it comes on the first call, which gives the text
    // [].
    if (*next == items.size()) return std::nullopt;
    return items[(*next)++];
  };
}

const std::vector<text_case>& text_cases() {
  // Some rows fix edge cases: byte 0xc8 appears as a backslash and its decimal value 200, 1.0
  // keeps its point without a zero, and 4611686018427387903 is 2^62 - 1. A null bytes buffer and a
  // reader without a function show as empty instead of failing.
  static const std::vector<text_case> cases = {
      {"unit", [] { return STM::unit.show(unit{}); }, "()"},
      {"true", [] { return STM::bool_.show(true); }, "true"},
      {"false", [] { return STM::bool_.show(false); }, "false"},
      {"char a", [] { return STM::char_.show('a'); }, "'a'"},
      {"char line feed", [] { return STM::char_.show('\n'); }, "'\\n'"},
      {"char apostrophe", [] { return STM::char_.show('\''); }, "'\\''"},
      {"char byte 200", [] { return STM::char_.show('\xc8'); }, "'\\200'"},
      {"int -3", [] { return STM::int_.show(-3); }, "-3"},
      {"int max", [] { return STM::int_.show(4611686018427387903); }, "4611686018427387903"},
      {"int32 -5", [] { return STM::int32.show(-5); }, "-5"},
      {"int64 min", [] { return STM::int64.show(std::numeric_limits<std::int64_t>::min()); },
       "-9223372036854775808"},
      {"float 1.0", [] { return STM::float_.show(1.0); }, "1."},
      {"float 0.1", [] { return STM::float_.show(0.1); }, "0.1"},
      {"float 0.5", [] { return STM::float_.show(0.5); }, "0.5"},
      {"float 1e20", [] { return STM::float_.show(1e20); }, "1e+20"},
      {"float -2", [] { return STM::float_.show(-2.0); }, "-2."},
      {"float inf", [] { return STM::float_.show(INFINITY); }, "inf"},
      {"string quote", [] { return STM::string.show("\""); }, "\"\\\"\""},
      {"string apostrophe and tab", [] { return STM::string.show("a'\tb"); }, "\"a'\\tb\""},
      {"bytes", [] { return STM::bytes.show(std::make_shared<std::string>("ab\n")); }, "\"ab\\n\""},
      {"bytes null", [] { return STM::bytes.show(nullptr); }, "\"\""},
      {"exn Not_found", [] { return STM::exn.show(Exn::value::of(Exn::Not_found())); },
       "Not_found"},
      {"exn Failure", [] { return STM::exn.show(Exn::value::of(Exn::Failure("x"))); },
       "Failure(\"x\")"},
      {"option None", [] { return STM::option(STM::int_).show(std::nullopt); }, "None"},
      {"option 5", [] { return STM::option(STM::int_).show(5); }, "Some (5)"},
      {"option -3", [] { return STM::option(STM::int_).show(-3); }, "Some (-3)"},
      {"option Some None",
       [] {
         // The outer optional is engaged and holds an empty inner one, hence Some (None). A plain
         // std::nullopt would make the outer one empty and give None.
         return STM::option(STM::option(STM::int_))
             .show(std::optional<std::optional<std::int64_t>>(std::optional<std::int64_t>()));
       },
       "Some (None)"},
      {"result Error Not_found",
       [] {
         using R = result<bool, Exn::value>;
         return STM::result(STM::bool_, STM::exn).show(R::error(Exn::value::of(Exn::Not_found())));
       },
       "Error (Not_found)"},
      {"result Ok true",
       [] {
         using R = result<bool, Exn::value>;
         return STM::result(STM::bool_, STM::exn).show(R::ok(true));
       },
       "Ok (true)"},
      {"result Ok -3",
       [] {
         using R = result<std::int64_t, std::int64_t>;
         return STM::result(STM::int_, STM::int_).show(R::ok(-3));
       },
       "Ok (-3)"},
      {"result Error unit",
       [] {
         using R = result<std::int64_t, unit>;
         // The parentheses of Error surround the text of its argument whatever that is, so unit's
         // own pair ends up doubled.
         return STM::result(STM::int_, STM::unit).show(R::error(unit{}));
       },
       "Error (())"},
      {"list empty", [] { return STM::list(STM::int_).show({}); }, "[]"},
      {"list 1 2",
       [] {
         return STM::list(STM::int_).show({1, 2});
       },
       "[1; 2]"},
      {"list of strings",
       [] {
         return STM::list(STM::string).show({"a", ""});
       },
       "[\"a\"; \"\"]"},
      {"persistent list",
       [] {
         // The container is a template parameter of list; a persistent list prints with the same
         // brackets and separators as a vector.
         return STM::list<Plist::plist>(STM::int_).show(Plist::plist<std::int64_t>{3, -1});
       },
       "[3; -1]"},
      {"array empty", [] { return STM::array(STM::int_).show({}); }, "[||]"},
      {"array 1 2",
       [] {
         return STM::array(STM::int_).show({1, 2});
       },
       "[|1; 2|]"},
      {"array of options",
       [] {
         // The element printer is itself a combinator, so each element gets its full text: nullopt
         // gives None and true gives Some (true).
         return STM::array(STM::option(STM::bool_)).show({std::nullopt, true});
       },
       "[|None; Some (true)|]"},
      {"seq 1 2 3",
       [] {
         // The reader is made inside the closure because showing uses it up. One kept in the table
         // would already be at its end on a second call.
         return STM::seq(STM::int_).show(reader({1, 2, 3}));
       },
       "[1; 2; 3]"},
      {"seq empty", [] { return STM::seq(STM::int_).show(reader({})); }, "[]"},
      {"seq no function", [] { return STM::seq(STM::int_).show({}); }, "[]"},
  };
  return cases;
}

TEST(RtypeShow, TextsOfTheReadyMadeValuesAndCombinators) {
  for (const text_case& c : text_cases()) EXPECT_EQ(c.show(), c.expected) << c.what;
}

TEST(RtypeShow, WitnessesOfTheReadyMadeValues) {
  EXPECT_TRUE(STM::unit.type().is(STM::Unit));
  EXPECT_TRUE(STM::bool_.type().is(STM::Bool));
  EXPECT_TRUE(STM::char_.type().is(STM::Char));
  EXPECT_TRUE(STM::int_.type().is(STM::Int));
  EXPECT_TRUE(STM::int32.type().is(STM::Int32));
  EXPECT_TRUE(STM::int64.type().is(STM::Int64));
  EXPECT_TRUE(STM::float_.type().is(STM::Float));
  EXPECT_TRUE(STM::string.type().is(STM::String));
  EXPECT_TRUE(STM::bytes.type().is(STM::Bytes));
  EXPECT_TRUE(STM::exn.type().is(STM::Exn));
  // A combinator's witness carries the witness of its element and equals one spelled out by hand.
  EXPECT_TRUE(STM::seq(STM::char_).type() == STM::rtype(STM::Seq, {STM::Char}));
  EXPECT_TRUE(STM::array(STM::unit).type() == STM::rtype(STM::Array, {STM::Unit}));
}

TEST(RtypeShow, BytesShowTheirContentsWhenShown) {
  auto buffer = std::make_shared<std::string>("ab");
  STM::rtype_show<STM::bytes_buffer> s = STM::bytes;
  (*buffer)[0] = '\'';
  buffer->push_back('"');
  // The buffer now holds an apostrophe, b and a double quote. Only the double quote is escaped, as
  // it would end the text; the apostrophe is escaped in a char but not here.
  EXPECT_EQ(s.show(buffer), "\"'b\\\"\"");
}

TEST(RtypeShow, ElementPrintersRunInElementOrderAndTheirExceptionsPropagate) {
  std::vector<std::int64_t> seen;
  // Captures seen by reference, and records the element before it may throw.
  STM::rtype_show<std::int64_t> noting(STM::Int, [&seen](const std::int64_t& x) {
    seen.push_back(x);
    if (x < 0) throw Exn::Failure("negative");
    return std::to_string(x);
  });
  EXPECT_EQ(STM::list(noting).show({3, 1, 2}), "[3; 1; 2]");
  // Checked before the throwing calls below, which append further elements to seen.
  EXPECT_EQ(seen, (std::vector<std::int64_t>{3, 1, 2}));
  // The first element prints normally and the second throws; the exception must leave show instead
  // of becoming part of the text.
  EXPECT_THROW(STM::array(noting).show({1, -1}), Exn::Failure);
  EXPECT_THROW(STM::option(noting).show(-2), Exn::Failure);
}

TEST(RtypeShow, CombinatorsBuildNoTextBeforeShowing) {
  int calls = 0;
  STM::rtype_show<std::int64_t> counting(STM::Int, [&calls](const std::int64_t& x) {
    ++calls;
    return std::to_string(x);
  });
  auto s = STM::list(STM::option(counting));
  // Building the nested printer must not call the element printer, as there is no value to print
  // yet.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(s.show({1, std::nullopt, 3}), "[Some (1); None; Some (3)]");
  // Two calls for three elements: None is printed without asking the element printer.
  EXPECT_EQ(calls, 2);
}

TEST(RtypeShow, AnRtypeShowOutlivesTheValuesItWasBuiltFrom) {
  // element is destroyed when the lambda returns, so the option printer must own whatever it needs
  // from it. A reference to element would dangle by the time show is called.
  STM::rtype_show<std::optional<std::vector<std::int64_t>>> s = [] {
    auto element = STM::list(STM::int_);
    return STM::option(element);
  }();
  // The vector converts to an engaged optional, hence Some around the list's text.
  EXPECT_EQ(s.show(std::vector<std::int64_t>{4}), "Some ([4])");
}

}  // namespace
