// Whether the interleaving searches of a specification remember the model
// states they have settled, and with which comparison of states.
#pragma once

#include <concepts>
#include <cstddef>

#include "STM/declarations.h"
#include "values/function.h"

namespace STM::detail {

/// States the searches keep in a hash set: equality and `std::hash`.
template <class T>
concept hashable_state = std::equality_comparable<T> && requires(const T& x) {
  { std::hash<T>{}(x) } -> std::convertible_to<std::size_t>;
};

/// States the searches keep at all: in a hash set when they have a hash, in
/// an ordered set when they are totally ordered.
template <class T>
concept rememberable_state = hashable_state<T> || std::totally_ordered<T>;

/// Whether the searches of `S` remember settled states: only when `S`
/// declares `equal_states_behave_alike` and its states can be kept.
template <class S>
inline constexpr bool remembers_states =
    equal_states_behave_alike<S>&& rememberable_state<typename S::state>;

}  // namespace STM::detail
