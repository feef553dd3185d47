// The value printers in their one-line rendering.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "util/pp.h"

namespace {

using namespace Util::Pp;
using Format::formatter;

// The text of `x` in argument position (the flag true).
template <class T>
std::string in_argument(const printer<T>& p, const T& x) {
  const printer<T> wrapped = [&p](bool, formatter& f, const T& v) { p(true, f, v); };
  return to_show(wrapped, x);
}

struct shown {
  std::string actual;
  std::string expected;
};

void expect_all(const std::vector<shown>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
}

TEST(Pp, Scalars) {
  const double inf = std::numeric_limits<double>::infinity();
  expect_all({
      {to_show(pp_int, -5), "-5"},
      {in_argument(pp_int, std::int64_t{-5}), "(-5)"},
      {in_argument(pp_int, std::int64_t{5}), "5"},
      {to_show(pp_int, std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {to_show(pp_int32, 5), "5l"},
      {in_argument(pp_int32, std::int32_t{-5}), "(-5l)"},
      {to_show(pp_int32, -5), "-5l"},
      {to_show(pp_int64, 5), "5L"},
      {in_argument(pp_int64, std::int64_t{-5}), "(-5L)"},
      {to_show(pp_float, 1.0), "1."},
      {to_show(pp_float, 1e20), "1e+20"},
      {to_show(pp_float, 0.5), "0.5"},
      {in_argument(pp_float, -1.5), "(-1.5)"},
      {in_argument(pp_float, -inf), "(neg_infinity)"},
      {in_argument(pp_float, inf), "infinity"},
      {in_argument(pp_float, -0.0), "-0."},
      {in_argument(pp_float, std::nan("")), "nan"},
      {in_argument(pp_unit, Values::unit{}), "()"},
      {in_argument(pp_bool, true), "true"},
      {to_show(pp_bool, false), "false"},
      {in_argument(pp_char, 'a'), "'a'"},
      {to_show(pp_char, '\''), "'\\''"},
      {to_show(pp_char, '\n'), "'\\n'"},
      {in_argument(pp_string, std::string("\"")), "\"\\\"\""},
      {to_show(pp_string, std::string("it's\t")), "\"it's\\t\""},
      {to_show(pp_bytes, std::string("a\0b", 3)), "\"a\\000b\""},
  });
}

TEST(Pp, ExceptionsAndShowFunctions) {
  const auto not_found = Exn::value::of(Exn::Not_found{});
  const printer<int> shown_as_word =
      of_show<int>([](const int& i) { return "n" + std::to_string(i); });
  expect_all({
      {to_show(pp_exn, not_found), "Not_found"},
      {in_argument(pp_exn, not_found), "(Not_found)"},
      {to_show(pp_exn, Exn::value::of(Exn::Failure("boom"))), "Failure(\"boom\")"},
      {to_show(shown_as_word, 3), "n3"},
      {in_argument(shown_as_word, 3), "(n3)"},
  });
}

TEST(Pp, Constructors) {
  std::string nil;
  {
    formatter f = formatter::into(nil);
    cst0("Nil", f);
  }
  const printer<std::int64_t> leaf = [](bool parens, formatter& f, const std::int64_t& x) {
    cst1(pp_int, "Leaf", parens, f, x);
  };
  const printer<std::pair<std::int64_t, std::int64_t>> pair =
      [](bool parens, formatter& f, const std::pair<std::int64_t, std::int64_t>& x) {
        cst2(pp_int, pp_int, "Pair", parens, f, x.first, x.second);
      };
  const printer<std::int64_t> triple = [](bool parens, formatter& f, const std::int64_t& x) {
    cst3(pp_int, pp_string, pp_option(pp_int), "Triple", parens, f, x, "s",
         std::optional<std::int64_t>(-x));
  };
  expect_all({
      {nil, "Nil"},
      {to_show(leaf, -1), "Leaf (-1)"},
      {in_argument(leaf, std::int64_t{2}), "(Leaf 2)"},
      {in_argument(pair, {1, 2}), "(Pair (1, 2))"},
      {to_show(pair, {1, -2}), "Pair (1, -2)"},
      {to_show(triple, 3), "Triple (3, \"s\", Some (-3))"},
      {in_argument(triple, std::int64_t{3}), "(Triple (3, \"s\", Some (-3)))"},
  });
}

TEST(Pp, OptionsAndResults) {
  const auto opt = pp_option(pp_int);
  const auto opt2 = pp_option(opt);
  const auto res = pp_result(pp_int, pp_exn);
  using r = Values::result<std::int64_t, Exn::value>;
  expect_all({
      {to_show(opt, std::optional<std::int64_t>(-5)), "Some (-5)"},
      {in_argument(opt, std::optional<std::int64_t>(-5)), "(Some (-5))"},
      {in_argument(opt, std::optional<std::int64_t>()), "None"},
      {to_show(opt2, std::optional(std::optional<std::int64_t>(1))), "Some (Some 1)"},
      {to_show(opt2, std::optional(std::optional<std::int64_t>())), "Some None"},
      {to_show(res, r::ok(1)), "Ok 1"},
      {in_argument(res, r::ok(-1)), "(Ok (-1))"},
      {to_show(res, r::error(Exn::value::of(Exn::Not_found{}))), "Error (Not_found)"},
  });
}

TEST(Pp, Tuples) {
  const std::vector<tuple_item> three = {pp_tuple_item(pp_int, std::int64_t{1}),
                                         pp_tuple_item(pp_string, std::string("a")),
                                         pp_tuple_item(pp_bool, true)};
  const auto i = pp_int;
  expect_all({
      {to_show(pp_tuple2(pp_int, pp_int), {1, -2}), "(1, -2)"},
      {in_argument(pp_tuple2(pp_int, pp_int), {1, -2}), "(1, -2)"},
      {to_show(pp_tuple, std::vector<tuple_item>{}), "()"},
      {to_show(pp_tuple, three), "(1, \"a\", true)"},
      {to_show(pp_tuple3(pp_int, pp_char, pp_float), {-1, 'c', 2.0}), "(-1, 'c', 2.)"},
      {to_show(pp_tuple4(i, i, i, i), {1, 2, 3, 4}), "(1, 2, 3, 4)"},
      {to_show(pp_tuple5(i, i, i, i, i), {1, 2, 3, 4, 5}), "(1, 2, 3, 4, 5)"},
      {to_show(pp_tuple6(i, i, i, i, i, i), {1, 2, 3, 4, 5, 6}), "(1, 2, 3, 4, 5, 6)"},
      {to_show(pp_tuple7(i, i, i, i, i, i, i), {1, 2, 3, 4, 5, 6, 7}), "(1, 2, 3, 4, 5, 6, 7)"},
      {to_show(pp_tuple8(i, i, i, i, i, i, i, i), {1, 2, 3, 4, 5, 6, 7, 8}),
       "(1, 2, 3, 4, 5, 6, 7, 8)"},
      {to_show(pp_tuple9(i, i, i, i, i, i, i, i, i), {1, 2, 3, 4, 5, 6, 7, 8, 9}),
       "(1, 2, 3, 4, 5, 6, 7, 8, 9)"},
      {to_show(pp_tuple10(i, i, i, i, i, i, i, i, i, i), {1, 2, 3, 4, 5, 6, 7, 8, 9, -10}),
       "(1, 2, 3, 4, 5, 6, 7, 8, 9, -10)"},
  });
}

TEST(Pp, Containers) {
  const auto list = pp_list(pp_int);
  const auto plist = pp_list<Plist::plist>(pp_int);
  const auto array = pp_array(pp_int);
  const auto nested = pp_list(pp_option(pp_int));
  expect_all({
      {to_show(list, {1, -2}), "[1; -2]"},
      {in_argument(list, {1, -2}), "[1; -2]"},
      {to_show(list, {}), "[]"},
      {to_show(nested, {std::nullopt, std::optional<std::int64_t>(-1)}), "[None; Some (-1)]"},
      {to_show(plist, Plist::plist<std::int64_t>{1, 2}), "[1; 2]"},
      {to_show(plist, Plist::plist<std::int64_t>{}), "[]"},
      {to_show(array, {1, 2}), "[|1; 2|]"},
      {to_show(array, {}), "[||]"},
  });
}

// A sequence of 1, 2, ..., n that counts how often it is pulled.
seq<std::int64_t> counting(std::int64_t n, int& pulls) {
  return [n, &pulls, i = std::int64_t{0}]() mutable -> std::optional<std::int64_t> {
    ++pulls;
    if (i == n) return std::nullopt;
    return ++i;
  };
}

TEST(Pp, SequencesAreReadOnce) {
  int pulls = 0;
  EXPECT_EQ(to_show(pp_seq(pp_int), counting(2, pulls)), "<1; 2>");
  EXPECT_EQ(pulls, 3);
  pulls = 0;
  EXPECT_EQ(to_show(pp_seq(pp_int), counting(0, pulls)), "<>");
  EXPECT_EQ(pulls, 1);
}

TEST(Pp, Records) {
  const std::vector<field_item> fields = {pp_field("a", pp_int, std::int64_t{1}),
                                          pp_field("b", pp_int, std::int64_t{-2})};
  expect_all({
      {to_show(pp_record, fields), "{ a = 1; b = -2 }"},
      {in_argument(pp_record, fields), "{ a = 1; b = -2 }"},
      {to_show(pp_record, std::vector<field_item>{}), "{  }"},
      {to_show(pp_record, {pp_field("l", pp_list(pp_int), std::vector<std::int64_t>{-1})}),
       "{ l = [-1] }"},
  });
}

TEST(Pp, ToShowStaysOnOneLine) {
  std::vector<std::int64_t> many(2000);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<std::int64_t>(i);
  const std::string text = to_show(pp_list(pp_int), many);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.substr(0, 10), "[0; 1; 2; ");
  EXPECT_EQ(text.substr(text.size() - 5), "1999]");
  // A newline in a shown text is copied as it is.
  const printer<int> two_lines = of_show<int>([](const int&) { return std::string("a\nb"); });
  EXPECT_EQ(to_show(pp_list(two_lines), {1, 2}), "[a\nb; a\nb]");
}

TEST(Pp, BoundShowFunction) {
  const std::function<std::string(const std::int64_t&)> show = to_show(pp_int);
  EXPECT_EQ(show(-7), "-7");
}

TEST(Pp, ExceptionFromAPrinterPropagatesAndLeavesNothingBehind) {
  const printer<int> failing = [](bool, formatter& f, const int& x) {
    f.open_box(2);
    f.print_string("partial");
    f.print_space();
    if (x > 0) throw Exn::Failure("printer");
  };
  EXPECT_THROW(to_show(pp_list(failing), {0, 1}), Exn::Failure);
  // The next rendering starts clean.
  EXPECT_EQ(to_show(pp_int, 3), "3");
  EXPECT_EQ(to_show(pp_list(pp_int), {4}), "[4]");
}

TEST(Pp, PrintersMayRenderNestedTexts) {
  const printer<std::int64_t> via_show =
      of_show<std::int64_t>([](const std::int64_t& x) { return to_show(pp_int, x) + "!"; });
  EXPECT_EQ(to_show(pp_list(via_show), {1, -2}), "[1!; -2!]");
}

}  // namespace
