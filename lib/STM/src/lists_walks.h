// The walk of the lists engine (lists_engine.cpp), which also shrinks the
// triples, written over an access as in "sequence_walks.h": the single
// commands of a list shrunk along the states it reaches. Instantiated for
// the erased access in the library.
#pragma once

#include <cstddef>
#include <vector>

#include "qcheck/iter.h"

namespace STM::Internal::walk {

template <class A>
using cmd_list_of = std::vector<typename A::cmd>;

/// Offers to `k` the lists with one command of `cmds` replaced by one of the
/// candidates `elem(command, state)` gives in the state before it, front to
/// back, stopping at the first command whose precondition fails;
/// `next_state` failures propagate. False when `k` stopped.
template <class A, class Elem>
bool shrink_elems_along(const A& a, const Elem& elem, const cmd_list_of<A>& cmds,
                        const typename A::state& s, QCheck::Iter::consumer<cmd_list_of<A>> k);

// ---------------------------------------------------------------------------

template <class A, class Elem>
bool shrink_elems_along(const A& a, const Elem& elem, const cmd_list_of<A>& cmds,
                        const typename A::state& s, QCheck::Iter::consumer<cmd_list_of<A>> k) {
  // Front to back without recursion: the commands before position i are
  // kept, the state is advanced over them only once their candidates have
  // been offered.
  typename A::state current = s;
  for (std::size_t i = 0; i < cmds.size(); ++i) {
    if (!a.precond(cmds[i], current)) return true;
    const bool more = elem(cmds[i], current)([&](const typename A::cmd& candidate) {
      cmd_list_of<A> copy = cmds;
      copy[i] = candidate;
      return k(copy);
    });
    if (!more) return false;
    a.step(cmds[i], current);
  }
  return true;
}

}  // namespace STM::Internal::walk
