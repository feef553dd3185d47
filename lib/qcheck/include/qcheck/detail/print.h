// Internals of the value texts ("qcheck/print.h"). Not for users.
#pragma once

#include <string>
#include <vector>

#include "values/function.h"

namespace QCheck::detail {

/// The elements' texts between `open` and `close`, separated by "; ".
template <class T>
std::string join(const std::vector<T>& xs, const std::function<std::string(const T&)>& p,
                 const char* open, const char* close) {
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

}  // namespace QCheck::detail
