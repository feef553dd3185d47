// Value printers: the text of a value in the syntax a programmer writes it in.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace QCheck::Print {

/// A printer of T.
template <class T>
using printer = std::function<std::string(const T&)>;

/// A native integer in decimal.
std::string int_(const std::int64_t& x);
/// "true" or "false".
std::string bool_(const bool& b);
/// A double as "%.12g", with "." appended to a whole number (1., -0.5).
std::string float_(const double& x);
/// A character quoted and escaped ('a', '\n').
std::string char_(const char& c);
/// A string quoted and escaped ("a\tb").
std::string string(const std::string& s);
/// "()" for the unit value, whatever its representation.
template <class U>
std::string unit(const U&) {
  return "()";
}

/// None, or Some (x) with x printed by `p`.
template <class T>
printer<std::optional<T>> option(printer<T> p);
/// [a; b; c] (the empty list is []).
template <class T>
printer<std::vector<T>> list(printer<T> p);
/// [|a; b; c|] (the empty array is [||]).
template <class T>
printer<std::vector<T>> array(printer<T> p);
/// (a, b).
template <class A, class B>
printer<std::pair<A, B>> pair(printer<A> a, printer<B> b);
/// (a, b, c).
template <class A, class B, class C>
printer<std::tuple<A, B, C>> triple(printer<A> a, printer<B> b, printer<C> c);

// ---------------------------------------------------------------------------
// Definitions

namespace detail {
template <class T>
std::string join(const std::vector<T>& xs, const printer<T>& p, const char* open,
                 const char* close) {
  std::string out = open;
  bool first = true;
  for (const T& x : xs) {
    if (!first) out += "; ";
    first = false;
    out += p(x);
  }
  out += close;
  return out;
}
}  // namespace detail

template <class T>
printer<std::optional<T>> option(printer<T> p) {
  return [p = std::move(p)](const std::optional<T>& x) -> std::string {
    if (!x) return "None";
    return "Some (" + p(*x) + ")";
  };
}

template <class T>
printer<std::vector<T>> list(printer<T> p) {
  return [p = std::move(p)](const std::vector<T>& xs) { return detail::join(xs, p, "[", "]"); };
}

template <class T>
printer<std::vector<T>> array(printer<T> p) {
  return [p = std::move(p)](const std::vector<T>& xs) { return detail::join(xs, p, "[|", "|]"); };
}

template <class A, class B>
printer<std::pair<A, B>> pair(printer<A> a, printer<B> b) {
  return [a = std::move(a), b = std::move(b)](const std::pair<A, B>& x) {
    return "(" + a(x.first) + ", " + b(x.second) + ")";
  };
}

template <class A, class B, class C>
printer<std::tuple<A, B, C>> triple(printer<A> a, printer<B> b, printer<C> c) {
  return [a = std::move(a), b = std::move(b), c = std::move(c)](const std::tuple<A, B, C>& x) {
    return "(" + a(std::get<0>(x)) + ", " + b(std::get<1>(x)) + ", " + c(std::get<2>(x)) + ")";
  };
}

}  // namespace QCheck::Print
