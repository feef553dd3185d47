// A lock-free stack of integers (a Treiber stack) over the instrumented
// atomics, by template parameter. Its nodes stay allocated until the stack
// goes, so that a pop never reads a freed node: each is also pushed on a
// list of every node, which the destructor frees.
//
// The racy push reads the top and then stores the new node over it: a push
// or pop between the two is lost. The correct push publishes the node with a
// compare-exchange and retries when the top has moved.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "STM/sched.h"

template <class P = STM::sched::std_primitives, bool Racy = true>
class Lock_free_stack {
 public:
  Lock_free_stack() = default;
  Lock_free_stack(const Lock_free_stack&) = delete;
  Lock_free_stack& operator=(const Lock_free_stack&) = delete;
  ~Lock_free_stack() {
    for (Node* n = every_.load(); n != nullptr;) {
      Node* older = n->older;
      delete n;
      n = older;
    }
  }

  void push(std::int64_t v) {
    Node* n = new_node(v);
    if constexpr (Racy) {
      n->next = top_.load();
      top_.store(n);
    } else {
      Node* t = top_.load();
      do {
        n->next = t;
      } while (!top_.compare_exchange_weak(t, n));
    }
  }
  std::optional<std::int64_t> pop() {
    Node* t = top_.load();
    while (t != nullptr && !top_.compare_exchange_weak(t, t->next)) {
    }
    if (t == nullptr) return std::nullopt;
    return t->value;
  }

 private:
  struct Node {
    std::int64_t value;
    Node* next = nullptr;
    Node* older = nullptr;  // the list of every node
  };
  Node* new_node(std::int64_t v) {
    // Bookkeeping, not the algorithm under test: a plain atomic, so it adds
    // no switch points to the controlled run.
    Node* n = new Node{v, nullptr, every_.load()};
    while (!every_.compare_exchange_weak(n->older, n)) {
    }
    return n;
  }
  typename P::template atomic<Node*> top_{nullptr};
  std::atomic<Node*> every_{nullptr};
};
