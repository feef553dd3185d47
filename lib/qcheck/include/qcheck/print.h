// Value texts: the text of a value in the syntax a programmer writes it in,
// as functions from a value to its text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "qcheck/detail/print.h"
#include "values/function.h"

namespace QCheck::Print {

/// The text function of T: a value's text as a string. `STM::rtype_show`
/// keeps one of these too (`rtype_show<T>::string_of`).
template <class T>
using string_of = std::function<std::string(const T&)>;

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
string_of<std::optional<T>> option(string_of<T> p);
/// [a; b; c] (the empty list is []).
template <class T>
string_of<std::vector<T>> list(string_of<T> p);
/// [|a; b; c|] (the empty array is [||]).
template <class T>
string_of<std::vector<T>> array(string_of<T> p);
/// (a, b).
template <class A, class B>
string_of<std::pair<A, B>> pair(string_of<A> a, string_of<B> b);
/// (a, b, c).
template <class A, class B, class C>
string_of<std::tuple<A, B, C>> triple(string_of<A> a, string_of<B> b, string_of<C> c);

// ---------------------------------------------------------------------------
// Definitions

template <class T>
string_of<std::optional<T>> option(string_of<T> p) {
  return [p = std::move(p)](const std::optional<T>& x) -> std::string {
    if (!x) return "None";
    return "Some (" + p(*x) + ")";
  };
}

template <class T>
string_of<std::vector<T>> list(string_of<T> p) {
  return [p = std::move(p)](const std::vector<T>& xs) {
    return QCheck::detail::join(xs, p, "[", "]");
  };
}

template <class T>
string_of<std::vector<T>> array(string_of<T> p) {
  return [p = std::move(p)](const std::vector<T>& xs) {
    return QCheck::detail::join(xs, p, "[|", "|]");
  };
}

template <class A, class B>
string_of<std::pair<A, B>> pair(string_of<A> a, string_of<B> b) {
  return [a = std::move(a), b = std::move(b)](const std::pair<A, B>& x) {
    return "(" + a(x.first) + ", " + b(x.second) + ")";
  };
}

template <class A, class B, class C>
string_of<std::tuple<A, B, C>> triple(string_of<A> a, string_of<B> b, string_of<C> c) {
  return [a = std::move(a), b = std::move(b), c = std::move(c)](const std::tuple<A, B, C>& x) {
    return "(" + a(std::get<0>(x)) + ", " + b(std::get<1>(x)) + ", " + c(std::get<2>(x)) + ")";
  };
}

}  // namespace QCheck::Print
