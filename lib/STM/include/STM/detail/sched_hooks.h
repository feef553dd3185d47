// What the instrumented primitives of "STM/sched.h" call inside a controlled
// run (compiled in the library, src/sched_*.cpp). Not for users.
#pragma once

#include <string_view>

namespace STM::sched::detail {

/// A worker thread of a controlled run (opaque outside the scheduler).
struct thread_slot;

/// The calling thread's slot while it runs commands under the controlled
/// scheduler; null everywhere else. Constant-initialised, so reading it is
/// one thread-local load.
extern constinit thread_local thread_slot* current;

/// The operations shown in an interleaving.
enum class op_kind : unsigned char {
  start,
  load,
  store,
  exchange,
  compare_exchange,
  fetch_add,
  fetch_sub,
  fetch_and,
  fetch_or,
  fetch_xor,
  lock,
  try_lock,
  unlock,
  wait,
  wake,
  notify_one,
  notify_all,
  yield,
};

/// The controlled state of a mutex: the thread that holds it, or -1.
/// Touched only by the one thread that runs at a time.
struct mutex_state {
  int owner = -1;
};

void yield(thread_slot* t, std::string_view label);
void atomic_op(thread_slot* t, op_kind k, const void* object, const char* name);
void mutex_lock(thread_slot* t, mutex_state* m, const char* name);
bool mutex_try_lock(thread_slot* t, mutex_state* m, const char* name);
void mutex_unlock(thread_slot* t, mutex_state* m, const char* name);
void cv_wait(thread_slot* t, const void* cv, const char* cv_name, mutex_state* m,
             const char* m_name);
void cv_notify(thread_slot* t, const void* cv, const char* name, bool all);

}  // namespace STM::sched::detail
