// Internals of the shrinkers ("qcheck/shrink.h"). Not for users.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "qcheck/iter.h"

namespace QCheck::detail {

// Offers the candidates of the spine of v[0..m) in order, each followed by
// v[m..end): `picked` selects the kept indices below m.
template <class T>
bool spine_prefix(const std::vector<T>& v, std::size_t m, Iter::consumer<std::vector<T>> k) {
  auto offer = [&](std::initializer_list<std::size_t> picked) {
    std::vector<T> out;
    out.reserve(picked.size() + (v.size() - m));
    for (std::size_t i : picked) out.push_back(v[i]);
    out.insert(out.end(), v.begin() + static_cast<std::ptrdiff_t>(m), v.end());
    return k(out);
  };
  switch (m) {
    case 0:
      return true;
    case 1:
      return offer({});
    case 2:
      return offer({}) && offer({0}) && offer({1});
    case 3:
      return offer({0}) && offer({0, 1}) && offer({0, 2}) && offer({1, 2});
    case 4:
      return offer({0, 1, 2}) && offer({0, 1, 3}) && offer({0, 2, 3}) && offer({1, 2, 3});
    default: {
      const std::size_t k_front = (m + 1) / 2;
      std::vector<T> front(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k_front));
      if (m < v.size()) {
        front.insert(front.end(), v.begin() + static_cast<std::ptrdiff_t>(m), v.end());
      }
      if (!k(front)) return false;
      return spine_prefix(v, k_front, k);
    }
  }
}

}  // namespace QCheck::detail
