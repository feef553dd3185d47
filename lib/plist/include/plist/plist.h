// A persistent immutable singly linked list with shared tails: putting a new
// cell in front never changes an existing list, so a list read out of a data
// structure keeps its contents after later updates. Cells are reference
// counted (atomically, so lists may be shared between threads) and freed
// iteratively: a list of millions of cells is destroyed without recursion.
// Their memory comes from a per-thread cache of cell-sized blocks.
#pragma once

#include <atomic>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "plist/block_cache.h"

namespace Plist {

template <class T>
class plist {
  struct cell;

 public:
  using value_type = T;

  /// The empty list.
  plist() noexcept = default;
  /// The list of `items` in order.
  plist(std::initializer_list<T> items) : plist(of_range(items.begin(), items.end())) {}

  /// `head` followed by `tail`; `tail` is shared, not copied.
  static plist cons(T head, plist tail) {
    void* block = cells::allocate();
    cell* c;
    try {
      c = ::new (block) cell{std::move(head), tail.p_};
    } catch (...) {
      cells::deallocate(block);
      throw;
    }
    tail.p_ = nullptr;
    return plist(c);
  }
  /// The list of the elements of [first, last) in order.
  template <class It>
  static plist of_range(It first, It last) {
    std::vector<T> items(first, last);
    plist out;
    for (auto it = items.rbegin(); it != items.rend(); ++it)
      out = cons(std::move(*it), std::move(out));
    return out;
  }

  plist(const plist& o) noexcept : p_(o.p_) { retain(p_); }
  plist(plist&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  plist& operator=(const plist& o) noexcept {
    retain(o.p_);
    release(std::exchange(p_, o.p_));
    return *this;
  }
  plist& operator=(plist&& o) noexcept {
    if (this != &o) release(std::exchange(p_, std::exchange(o.p_, nullptr)));
    return *this;
  }
  ~plist() { release(p_); }

  bool empty() const noexcept { return p_ == nullptr; }
  /// The first element; the list must not be empty.
  const T& head() const noexcept { return p_->head; }
  /// The list without its first element (shared); the list must not be empty.
  plist tail() const noexcept {
    retain(p_->tail);
    return plist(p_->tail);
  }
  /// The number of elements (walks the list).
  std::size_t size() const noexcept {
    std::size_t n = 0;
    for (const cell* c = p_; c != nullptr; c = c->tail) ++n;
    return n;
  }
  /// Whether both lists are the same cells (or both empty).
  bool same(const plist& o) const noexcept { return p_ == o.p_; }

  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;
    iterator() = default;
    reference operator*() const { return c_->head; }
    pointer operator->() const { return &c_->head; }
    iterator& operator++() {
      c_ = c_->tail;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      c_ = c_->tail;
      return old;
    }
    friend bool operator==(iterator a, iterator b) { return a.c_ == b.c_; }

   private:
    friend class plist;
    explicit iterator(const cell* c) : c_(c) {}
    const cell* c_ = nullptr;
  };
  iterator begin() const noexcept { return iterator(p_); }
  iterator end() const noexcept { return iterator(); }

  /// The elements in order, copied into a vector.
  std::vector<T> to_vector() const { return std::vector<T>(begin(), end()); }
  /// The same elements in reverse order.
  plist rev() const {
    plist out;
    for (const T& x : *this) out = cons(x, std::move(out));
    return out;
  }

  /// Structural equality, element by element.
  friend bool operator==(const plist& a, const plist& b) {
    const cell* x = a.p_;
    const cell* y = b.p_;
    while (x != nullptr && y != nullptr) {
      if (x == y) return true;
      if (!(x->head == y->head)) return false;
      x = x->tail;
      y = y->tail;
    }
    return x == y;
  }
  /// Lexicographic order; a strict prefix is smaller.
  friend auto operator<=>(const plist& a, const plist& b) requires std::three_way_comparable<T> {
    const cell* x = a.p_;
    const cell* y = b.p_;
    while (x != nullptr && y != nullptr && x != y) {
      if (auto c = x->head <=> y->head; c != 0) return c;
      x = x->tail;
      y = y->tail;
    }
    if (x == y) return std::compare_three_way_result_t<T>(std::strong_ordering::equal);
    return std::compare_three_way_result_t<T>(x == nullptr ? std::strong_ordering::less
                                                           : std::strong_ordering::greater);
  }

 private:
  struct cell {
    cell(T h, cell* t) : head(std::move(h)), tail(t) {}
    std::atomic<long> refs{1};
    T head;
    cell* tail;
  };
  using cells = block_cache<sizeof(cell), alignof(cell)>;

  explicit plist(cell* c) noexcept : p_(c) {}
  static void retain(cell* c) noexcept {
    if (c != nullptr) c->refs.fetch_add(1, std::memory_order_relaxed);
  }
  // Frees the cells that this reference kept alive, front to back, without
  // recursion: each freed cell hands its reference on its tail to the loop.
  // A count of 1 is this reference alone, which no other thread can copy
  // meanwhile: such a cell is freed without the atomic decrement.
  static void release(cell* c) noexcept {
    while (c != nullptr && (c->refs.load(std::memory_order_acquire) == 1 ||
                            c->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)) {
      cell* next = c->tail;
      c->tail = nullptr;
      c->~cell();
      cells::deallocate(c);
      c = next;
    }
  }

  cell* p_ = nullptr;
};

/// `head` followed by `tail`.
template <class T>
plist<T> cons(T head, plist<T> tail) {
  return plist<T>::cons(std::move(head), std::move(tail));
}

}  // namespace Plist
