// The synchronisation types of this example's modules, chosen by the build:
// a test build defines BANK_CONTROLLED_TEST and gets the instrumented
// primitives, every other build the standard ones. The modules name only
// `bank_sync::mutex` and `bank_sync::atomic`.
#pragma once

#ifdef BANK_CONTROLLED_TEST
#include "STM/sched.h"
namespace bank_sync {
using mutex = STM::sched::mutex;
template <class T>
using atomic = STM::sched::atomic<T>;
}  // namespace bank_sync
#else
#include <atomic>
#include <mutex>
namespace bank_sync {
using mutex = std::mutex;
template <class T>
using atomic = std::atomic<T>;
}  // namespace bank_sync
#endif
