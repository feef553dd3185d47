// Runs a check on a thread with a small stack, inside a forked child, so
// that a recursion as deep as the input is long overflows the stack and
// ends the child with a signal instead of passing unnoticed.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdio>
#include <functional>

#include "exn/exn.h"
#include "support/process.h"

namespace Robustness {

/// The stack given to the checks: 256 KiB, or 1 MiB under AddressSanitizer,
/// whose frames are several times larger. A recursion over 10^4 commands or
/// 10^6 list cells needs far more than either.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::size_t small_stack = 1024 * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr std::size_t small_stack = 1024 * 1024;
#else
inline constexpr std::size_t small_stack = 256 * 1024;
#endif
#else
inline constexpr std::size_t small_stack = 256 * 1024;
#endif

/// Runs `body` on a new thread with a stack of `bytes` and returns its
/// status; an exception escaping `body` is printed and gives 1.
inline int on_small_stack(const std::function<int()>& body, std::size_t bytes = small_stack) {
  struct job {
    const std::function<int()>* body;
    int status;
  } j{&body, 1};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, bytes);
  pthread_t thread;
  auto run = [](void* p) -> void* {
    auto* jp = static_cast<job*>(p);
    try {
      jp->status = (*jp->body)();
    } catch (...) {
      std::fprintf(stderr, "exception %s\n", Exn::to_string(Exn::value::current()).c_str());
      jp->status = 1;
    }
    return nullptr;
  };
  if (pthread_create(&thread, &attr, run, &j) != 0) return 2;
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  return j.status;
}

/// `on_small_stack` in a forked child: what it printed and how it ended.
inline Support::outcome in_child_on_small_stack(const std::function<int()>& body) {
  return Support::run_in_child([&] { return on_small_stack(body); });
}

}  // namespace Robustness
