// Test helpers: short integer constructors, and the text of a value or of
// the exception an expression raises, so that tables of cases can list the
// expected outcome of each expression as one string.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exn/exn.h"
#include "plist/plist.h"
#include "vetra_runtime/z.h"

namespace Cases {

inline ::Z::t z(std::int64_t n) {
  return ::Z::of_int(n);
}
inline ::Z::t zs(std::string_view decimal) {
  return ::Z::of_string(decimal);
}
/// A list of integers.
inline Plist::plist<::Z::t> zl(std::initializer_list<std::int64_t> items) {
  std::vector<::Z::t> v;
  for (std::int64_t n : items) v.push_back(z(n));
  return Plist::plist<::Z::t>::of_range(v.begin(), v.end());
}

inline std::string show(const ::Z::t& x) {
  return ::Z::to_string(x);
}
inline std::string show(bool b) {
  return b ? "true" : "false";
}
inline std::string show(int n) {
  return std::to_string(n);
}
inline std::string show(std::int64_t n) {
  return std::to_string(n);
}
inline std::string show(char c) {
  return std::string(1, c);
}
inline std::string show(const std::string& s) {
  return s;
}
inline std::string show(const char* s) {
  return s;
}
template <class A, class B>
std::string show(const std::pair<A, B>& p);
template <class T>
std::string show(const std::optional<T>& o);
template <class T>
std::string show(const std::vector<T>& v);

/// [a; b; c]
template <class T>
std::string show(const Plist::plist<T>& l) {
  std::string out = "[";
  for (auto it = l.begin(); it != l.end(); ++it) out += (it == l.begin() ? "" : "; ") + show(*it);
  return out + "]";
}
/// [|a; b; c|]
template <class T>
std::string show(const std::vector<T>& v) {
  std::string out = "[|";
  for (std::size_t i = 0; i < v.size(); ++i) out += (i == 0 ? "" : "; ") + show(v[i]);
  return out + "|]";
}
template <class A, class B>
std::string show(const std::pair<A, B>& p) {
  return "(" + show(p.first) + ", " + show(p.second) + ")";
}
template <class T>
std::string show(const std::optional<T>& o) {
  return o ? "Some " + show(*o) : "None";
}

/// The text of what `f()` returns, or "raises " and the standard text of the
/// exception it throws.
template <class F>
std::string outcome(F&& f) {
  try {
    return show(f());
  } catch (const Exn::exception& e) {
    return "raises " + Exn::standard_text(e);
  }
}

/// One row of a table: an expression (as text), how to evaluate it, and the
/// expected outcome.
struct row {
  std::string expr;
  std::function<std::string()> eval;
  std::string expected;
};

}  // namespace Cases

/// Evaluates each row and compares its outcome, naming the row on failure.
#define EXPECT_ROWS(rows)                                \
  for (const ::Cases::row& r : rows) {                   \
    EXPECT_EQ(r.eval(), r.expected) << "for " << r.expr; \
  }
/// A row whose expression text is its C++ source.
#define ROW(expr, expected)                                                   \
  ::Cases::row {                                                              \
#expr, [&] { return ::Cases::outcome([&] { return (expr); }); }, expected \
  }
