// `Sequence`: construction, set (replacing, appending at the length,
// refusing past it or below 0), the argument order of mem, and which results
// share cells with their arguments.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "show.h"
#include "vetra_runtime/quorelstdlib_sequence.h"

namespace {

namespace Seq = Vetra_runtime::Quorelstdlib::Sequence;
using Cases::z;
using Cases::zl;
using Cases::zs;
using S = Plist::plist<std::string>;

TEST(Sequence, Items) {
  const auto ab = S{"a", "b"};
  // mem takes the sequence first and the element second, the reverse of List::mem. Failures carry
  // the texts of the list operations, such as List.init and List.nth. The folds are told apart by
  // concatenation: fold_left appends a and then b, while fold_right starts from the end and
  // appends b before a.
  std::vector<Cases::row> rows = {
      ROW(Seq::length(ab), "2"),
      ROW(Seq::empty<std::string>(), "[]"),
      ROW(Seq::singleton(std::string("x")), "[x]"),
      ROW(Seq::init(z(3), [](const Z::t& i) { return Z::neg(i); }), "[0; -1; -2]"),
      ROW(Seq::init(z(-2), [](const Z::t& i) { return i; }),
          "raises Invalid_argument(\"List.init\")"),
      ROW(Seq::cons(std::string("x"), ab), "[x; a; b]"),
      ROW(Seq::snoc(ab, std::string("x")), "[a; b; x]"),
      ROW(Seq::snoc(S{}, std::string("x")), "[x]"),
      ROW(Seq::hd(ab), "a"),
      ROW(Seq::hd(S{}), "raises Failure(\"hd\")"),
      ROW(Seq::tl(S{}), "raises Failure(\"tl\")"),
      ROW(Seq::append(ab, S{"c"}), "[a; b; c]"),
      ROW(Seq::append(S{}, S{}), "[]"),
      ROW(Seq::mem(ab, std::string("b")), "true"),
      ROW(Seq::mem(ab, std::string("c")), "false"),
      ROW(Seq::map([](const std::string& s) { return s + s; }, ab), "[aa; bb]"),
      ROW(Seq::filter([](const Z::t& x) { return x > z(1); }, zl({3, 1, 2, 0})), "[3; 2]"),
      ROW(Seq::filter_map(
              [](const Z::t& x) -> std::optional<std::string> {
                // -1 is dropped before the multiplication, and the survivors change type from
                // integer to string, so the result need not have the element type of its input.
                if (x < z(0)) return std::nullopt;
                return Z::to_string(Z::mul(x, z(10)));
              },
              zl({1, -1, 2})),
          "[10; 20]"),
      ROW(Seq::get(ab, z(1)), "b"),
      ROW(Seq::get(ab, z(2)), "raises Failure(\"nth\")"),
      ROW(Seq::get(ab, z(-1)), "raises Invalid_argument(\"List.nth\")"),
      ROW(Seq::rev(ab), "[b; a]"),
      ROW(Seq::fold_left([](std::string a, const std::string& x) { return a + x; },
                         std::string(">"), ab),
          ">ab"),
      ROW(Seq::fold_right([](const std::string& x, std::string a) { return a + x; }, ab,
                          std::string("<")),
          "<ba"),
  };
  EXPECT_ROWS(rows);
}

TEST(Sequence, SetReplacesAppendsAtTheLengthAndRefusesOtherwise) {
  const auto ab = S{"a", "b"};
  // Positions 0 and 1 replace, and 2, the length, appends. For the empty sequence that makes 0 the
  // only valid position. Both 3 and -1 give the same Failure, unlike get, which separates them,
  // and an index outside the native range raises Overflow instead.
  std::vector<Cases::row> rows = {
      ROW(Seq::set(ab, z(0), std::string("x")), "[x; b]"),
      ROW(Seq::set(ab, z(1), std::string("x")), "[a; x]"),
      ROW(Seq::set(ab, z(2), std::string("x")), "[a; b; x]"),
      ROW(Seq::set(ab, z(3), std::string("x")), "raises Failure(\"index out of bounds\")"),
      ROW(Seq::set(ab, z(-1), std::string("x")), "raises Failure(\"index out of bounds\")"),
      ROW(Seq::set(S{}, z(0), std::string("x")), "[x]"),
      ROW(Seq::set(ab, zs("4611686018427387904"), std::string("x")), "raises Z.Overflow"),
  };
  EXPECT_ROWS(rows);
}

TEST(Sequence, SharingOfCells) {
  const auto s = zl({1, 2, 3, 4});
  // set shares the tail after the replaced position; append shares its second
  // argument; the original sequences never change.
  EXPECT_TRUE(Seq::set(s, z(1), z(9)).tail().tail().same(s.tail().tail()));
  const auto t = zl({5, 6});
  // The two zeros take the first two cells, so the third cell of the result must be the first cell
  // of t itself, not a copy.
  EXPECT_TRUE(Seq::tl(Seq::tl(Seq::append(zl({0, 0}), t))).same(t));
  // snoc adds at the far end, so it cannot reuse the cells of s the way cons could. The next check
  // makes sure that s still ends at 4 after the sequences built from it.
  EXPECT_EQ(Cases::show(Seq::snoc(s, z(5))), "[1; 2; 3; 4; 5]");
  EXPECT_EQ(Cases::show(s), "[1; 2; 3; 4]");
}

}  // namespace
