// Bounded quantifiers over unbounded integers: the executable meaning of
// "exists i. lo <= i <= hi /\ p i" and "forall i. lo <= i <= hi -> p i".
#pragma once

#include <concepts>

#include "vetra_runtime/z.h"

namespace Vetra_runtime::Z {

/// Whether `p` holds for some integer of lo .. hi (both inclusive; false
/// when lo > hi). Calls `p` on lo, lo + 1, ... in increasing order and stops
/// at the first true result; never calls it outside the bounds.
template <class P>
requires std::predicate<P&, const ::Z::t&>
bool exists(const ::Z::t& lo, const ::Z::t& hi, P p) {
  for (::Z::t i = lo; i <= hi; i = ::Z::succ(i))
    if (p(static_cast<const ::Z::t&>(i))) return true;
  return false;
}

/// Whether `p` holds for every integer of lo .. hi (both inclusive; true
/// when lo > hi). Calls `p` in increasing order and stops at the first false
/// result; never calls it outside the bounds.
template <class P>
requires std::predicate<P&, const ::Z::t&>
bool forall(const ::Z::t& lo, const ::Z::t& hi, P p) {
  for (::Z::t i = lo; i <= hi; i = ::Z::succ(i))
    if (!p(static_cast<const ::Z::t&>(i))) return false;
  return true;
}

}  // namespace Vetra_runtime::Z
