// `Array`: bounds and length failures with their exact texts (make checks
// its length before any value is given), call orders, and the permutation
// predicates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show.h"
#include "vetra_runtime/quorelstdlib_array.h"

namespace {

namespace A = Vetra_runtime::Quorelstdlib::Array;
using Cases::z;
using Cases::zs;
using V = std::vector<std::int64_t>;

TEST(Array, AccessAndConstruction) {
  const V a = {10, 20, 30};
  auto id = [](const Z::t& i) { return i; };
  // The failure rows keep two errors apart. In get, 1180591620717411303424 (2^70) is simply out of
  // bounds, and init refuses 18014398509481984 (2^54) as a length, both with Invalid_argument; but
  // 2^62 in init or sub, and -2^62 - 1 in make, raise Z.Overflow. For sub, start 3 with length 0
  // is the valid empty slice at the end, while start 2 with length 2 would need index 3 of a
  // three-element array. to_bag pairs a value with its count: 2 occurs twice, 1 once.
  std::vector<Cases::row> rows = {
      ROW(A::length(a), "3"),
      ROW(A::get(a, z(0)), "10"),
      ROW(A::get(a, z(2)), "30"),
      ROW(A::get(a, z(3)), "raises Invalid_argument(\"Out of array bounds\")"),
      ROW(A::get(a, z(-1)), "raises Invalid_argument(\"Out of array bounds\")"),
      ROW(A::get(a, zs("1180591620717411303424")),
          "raises Invalid_argument(\"Out of array bounds\")"),
      ROW(A::make(z(3))(std::string("x")), "[|x; x; x|]"),
      ROW(A::make(z(0))(std::string("x")), "[||]"),
      ROW(A::make(z(-1))(std::string("x")), "raises Invalid_argument(\"Array.make\")"),
      ROW(A::make(zs("-4611686018427387905"))(std::string("x")), "raises Z.Overflow"),
      ROW(A::init(z(3), [](const Z::t& i) { return Z::mul(i, z(10)); }), "[|0; 10; 20|]"),
      ROW(A::init(z(-1), id), "raises Invalid_argument(\"Array.init\")"),
      ROW(A::init(zs("18014398509481984"), id), "raises Invalid_argument(\"Array.init\")"),
      ROW(A::init(zs("4611686018427387904"), id), "raises Z.Overflow"),
      ROW(A::append(a, V{40}), "[|10; 20; 30; 40|]"),
      ROW(A::concat(Plist::plist<V>{V{1}, V{}, V{2, 3}}), "[|1; 2; 3|]"),
      ROW(A::sub(a, z(1), z(2)), "[|20; 30|]"),
      ROW(A::sub(a, z(3), z(0)), "[||]"),
      ROW(A::sub(a, z(2), z(2)), "raises Invalid_argument(\"Array.sub\")"),
      ROW(A::sub(a, z(-1), z(1)), "raises Invalid_argument(\"Array.sub\")"),
      ROW(A::sub(a, z(0), z(-1)), "raises Invalid_argument(\"Array.sub\")"),
      ROW(A::sub(a, zs("4611686018427387904"), z(0)), "raises Z.Overflow"),
      ROW(A::to_list(a), "[10; 20; 30]"),
      ROW(A::to_seq(a), "[10; 20; 30]"),
      ROW(A::of_list(Plist::plist<std::int64_t>{1, 2}), "[|1; 2|]"),
      ROW(A::of_seq(Plist::plist<std::int64_t>{}), "[||]"),
      ROW(A::mem(20, a), "true"),
      ROW(A::mem(25, a), "false"),
      ROW(A::to_bag(V{2, 1, 2}), "[(2, 2); (1, 1)]"),
  };
  EXPECT_ROWS(rows);
}

TEST(Array, MakeRefusesAnOversizedLengthBeforeAnyValueIsGiven) {
  // make itself raises: no function is returned, no value is ever asked for.
  EXPECT_EQ(Cases::outcome([] {
              A::make(zs("18014398509481984"));
              return std::string("returned a function");
            }),
            "raises Invalid_argument(\"Array length too big\")");
  // Even 2^70 is reported as too long and not as Z.Overflow, so the limit has to be tested before
  // the length is narrowed.
  EXPECT_EQ(Cases::outcome([] {
              A::make(zs("1180591620717411303424"));
              return std::string("returned a function");
            }),
            "raises Invalid_argument(\"Array length too big\")");
  // A negative length passes the check and fails only when the array is made.
  auto maker = A::make(z(-3));
  // Applying the maker raises because of the length -3 given earlier, whatever the value.
  EXPECT_THROW(maker(1), Exn::Invalid_argument);
}

TEST(Array, IterationOrderAndPairwiseLengthChecks) {
  const V a = {1, 2, 3};
  std::vector<std::string> calls;
  // Recording the index on each call pins the order 0, 1, 2, which the result alone would not
  // show.
  auto m = A::mapi(
      [&](const Z::t& i, std::int64_t x) {
        calls.push_back(Z::to_string(i));
        return x * 2;
      },
      a);
  EXPECT_EQ(Cases::show(m), "[|2; 4; 6|]");
  EXPECT_EQ(calls, (std::vector<std::string>{"0", "1", "2"}));
  // The parentheses record the nesting. From the empty string, the left fold builds (1), then
  // ((1)2), then (((1)2)3); the right fold below starts at the last element and builds (3),
  // (2(3)), (1(2(3))).
  EXPECT_EQ(
      A::fold_left([](std::string s, std::int64_t x) { return "(" + s + std::to_string(x) + ")"; },
                   std::string(), a),
      "(((1)2)3)");
  EXPECT_EQ(
      A::fold_right([](std::int64_t x, std::string s) { return "(" + std::to_string(x) + s + ")"; },
                    a, std::string()),
      "(1(2(3)))");
  auto add = [](std::int64_t x, std::int64_t y) { return x + y; };
  auto less = [](std::int64_t x, std::int64_t y) { return x < y; };
  auto odd = [](std::int64_t x) { return x % 2 != 0; };
  // Unequal lengths raise in map2, for_all2 and exists2, even where the pairs present would
  // satisfy the predicate, as 1 < 2 does in for_all2. With {0, 0, 4}, exists2 has to reach the
  // last pair, 3 < 4, to answer true. for_all holds on an empty array because no element can fail.
  std::vector<Cases::row> rows = {
      ROW(A::map([](std::int64_t x) { return -x; }, a), "[|-1; -2; -3|]"),
      ROW(A::map2(add, a, V{10, 20, 30}), "[|11; 22; 33|]"),
      ROW(A::map2(add, a, V{10}),
          "raises Invalid_argument(\"Array.map2: arrays must have the same length\")"),
      ROW(A::for_all2(less, a, V{2, 3, 4}), "true"),
      ROW(A::for_all2(less, a, V{2}), "raises Invalid_argument(\"Array.for_all2\")"),
      ROW(A::exists2(less, a, V{0, 0, 4}), "true"),
      ROW(A::exists2(less, a, V{}), "raises Invalid_argument(\"Array.exists2\")"),
      ROW(A::for_all(odd, a), "false"),
      ROW(A::exists(odd, a), "true"),
      ROW(A::for_all(odd, V{}), "true"),
  };
  EXPECT_ROWS(rows);
}

TEST(Array, Permutations) {
  // permut compares counts as well as values: {1, 2, 2} and {1, 1, 2} differ. permut_sub includes
  // its lower bound and leaves out its upper one, so 0 and 3 cover a three-element array. Elements
  // outside the range must match in place: with bounds 0 and 2, {1, 2, 3} and {2, 1, 4} fail on 3
  // against 4. An empty range therefore asks for equal arrays. Different lengths, a negative or
  // reversed range, or a bound past the end raise Invalid_argument.
  std::vector<Cases::row> rows = {
      ROW(A::permut(V{1, 2, 2, 3}, V{2, 3, 1, 2}), "true"),
      ROW(A::permut(V{1, 2, 2}, V{1, 1, 2}), "false"),
      ROW(A::permut(V{1}, V{1, 1}), "false"),
      ROW(A::permut_sub(V{1, 2, 3}, V{2, 1, 3}, z(0), z(2)), "true"),
      ROW(A::permut_sub(V{1, 2, 3}, V{2, 1, 3}, z(0), z(3)), "true"),
      ROW(A::permut_sub(V{1, 2, 3}, V{2, 1, 4}, z(0), z(2)), "false"),
      ROW(A::permut_sub(V{1, 2, 3}, V{2, 1, 4}, z(0), z(3)), "false"),
      ROW(A::permut_sub(V{9, 1, 2}, V{8, 2, 1}, z(1), z(3)), "false"),
      ROW(A::permut_sub(V{1, 2, 3}, V{1, 2, 3}, z(1), z(1)), "true"),
      ROW(A::permut_sub(V{1, 2, 3}, V{3, 2, 1}, z(1), z(1)), "false"),
      ROW(A::permut_sub(V{1, 2}, V{1, 2, 3}, z(0), z(1)),
          "raises Invalid_argument(\"permut_sub\")"),
      ROW(A::permut_sub(V{1, 2}, V{1, 2}, z(-1), z(1)), "raises Invalid_argument(\"permut_sub\")"),
      ROW(A::permut_sub(V{1, 2}, V{1, 2}, z(0), z(3)), "raises Invalid_argument(\"permut_sub\")"),
      ROW(A::permut_sub(V{1, 2}, V{1, 2}, z(2), z(1)), "raises Invalid_argument(\"permut_sub\")"),
      ROW(A::permut_sub(V{1, 2}, V{1, 2}, zs("4611686018427387904"), z(1)), "raises Z.Overflow"),
  };
  EXPECT_ROWS(rows);
}

}  // namespace
