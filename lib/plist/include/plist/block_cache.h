// Per-thread caches of freed memory blocks of one size, for the cells of
// persistent lists and other small nodes made and dropped at a high rate
// (the generators of the property-testing core): each costs a pop and a
// push instead of a trip through the general allocator.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Plist {

/// The blocks of `Size` bytes aligned to `Align` that the current thread
/// freed, reused by its next allocations of that size. A thread keeps at most
/// `limit` blocks and hands them all back when it ends; a block may be freed
/// by another thread than the one that allocated it. Builds with the address
/// sanitizer bypass the cache, so that every use after free is still caught,
/// and so do builds that define PLIST_NO_BLOCK_CACHE: code loaded as a
/// plug-in, whose thread-local data the C library allocates on first use and
/// aborts the process when it cannot.
template <std::size_t Size, std::size_t Align>
class block_cache {
 public:
  static constexpr std::size_t limit = std::size_t{1} << 15;
  /// Whether freed blocks are kept (false under the address sanitizer and
  /// with PLIST_NO_BLOCK_CACHE).
  static constexpr bool caches =
#if defined(PLIST_NO_BLOCK_CACHE) || defined(__SANITIZE_ADDRESS__)
      false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
      false;
#else
      true;
#endif
#else
      true;
#endif

  /// A block of `Size` bytes; throws `std::bad_alloc` like `operator new`.
  static void* allocate() {
    if constexpr (caches) {
      local& l = mine();
      if (l.head != nullptr) {
        block* b = l.head;
        l.head = b->next;
        --l.count;
        return b;
      }
    }
    return fresh();
  }

  /// Gives back a block obtained from `allocate`.
  static void deallocate(void* p) noexcept {
    if constexpr (caches) {
      local& l = mine();
      if (!l.open && !l.closed) open(l);
      if (l.open && l.count < limit) {
        block* b = static_cast<block*>(p);
        b->next = l.head;
        l.head = b;
        ++l.count;
        return;
      }
    }
    release(p);
  }

 private:
  static_assert(Size >= sizeof(void*));
  static constexpr bool over_aligned = Align > __STDCPP_DEFAULT_NEW_ALIGNMENT__;

  struct block {
    block* next;
  };
  // Trivial, so that reaching it costs no initialisation check.
  struct local {
    block* head;
    std::size_t count;
    bool open;    // the flusher of this thread is registered
    bool closed;  // the thread is ending: blocks go straight back
  };
  // Hands the cached blocks back when the thread ends.
  struct flusher {
    ~flusher() {
      local& l = mine();
      while (l.head != nullptr) {
        block* b = l.head;
        l.head = b->next;
        release(b);
      }
      l.count = 0;
      l.open = false;
      l.closed = true;
    }
  };

  static local& mine() noexcept {
    static thread_local constinit local l{};
    return l;
  }
  static void open(local& l) noexcept {
    try {
      static thread_local flusher f;
      (void)f;
      l.open = true;
    } catch (...) {
      // No flusher, no cache: blocks go straight back.
      l.closed = true;
    }
  }
  static void* fresh() {
    if constexpr (over_aligned) {
      return ::operator new(Size, std::align_val_t(Align));
    } else {
      return ::operator new(Size);
    }
  }
  static void release(void* p) noexcept {
    if constexpr (over_aligned) {
      ::operator delete(p, std::align_val_t(Align));
    } else {
      ::operator delete(p);
    }
  }
};

/// An allocator whose single objects come from `block_cache`; arrays come
/// from `operator new`. All instances are equal. For `std::allocate_shared`.
template <class T>
struct cached_allocator {
  using value_type = T;

  cached_allocator() noexcept = default;
  template <class U>
  cached_allocator(const cached_allocator<U>&) noexcept {}  // NOLINT: rebinding

  T* allocate(std::size_t n) {
    if (n == 1) return static_cast<T*>(block_cache<sizeof(T), alignof(T)>::allocate());
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n == 1) {
      block_cache<sizeof(T), alignof(T)>::deallocate(p);
    } else {
      std::allocator<T>().deallocate(p, n);
    }
  }
  template <class U>
  friend bool operator==(const cached_allocator&, const cached_allocator<U>&) noexcept {
    return true;
  }
};

/// A copy of the `T` at `from` built at `where`, and its destruction: the
/// in-place operations of a type-erased value, one instantiation per type
/// for all their users.
template <class T>
void copy_at(void* where, const void* from) {
  ::new (where) T(*static_cast<const T*>(from));
}
template <class T>
void destroy_at(void* where) noexcept {
  static_cast<T*>(where)->~T();
}

/// `x`, shared and immutable, in a block of the thread's cache. Every
/// value boxed this way by a type shares one instantiation of the shared
/// pointer's control block.
template <class T>
std::shared_ptr<const void> boxed(T&& x) {
  using U = std::remove_cvref_t<T>;
  return std::allocate_shared<const U>(cached_allocator<U>(), std::forward<T>(x));
}

}  // namespace Plist
