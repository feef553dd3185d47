// A counter written for at most two concurrent users, and the same counter
// made safe for any number. An increment takes the main lane under a flag;
// when the flag is taken, the two-user counter adds to a spare lane without
// one, on the reasoning that the only other user holds the main lane, so the
// spare lane is free. With two threads that holds on every schedule. A third
// thread breaks it: while one holds the main lane, the other two both take
// the spare lane, and one of their increments is lost. No two-thread test
// can show it.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

template <bool Spare_is_shared>
class Lane_counter {
 public:
  void incr() {
    if (!main_busy_.exchange(true)) {
      bump(main_);
      main_busy_.store(false);
    } else if constexpr (Spare_is_shared) {
      spare_.fetch_add(1);
    } else {
      bump(spare_);
    }
  }
  // The lanes only grow, so the sum read lane by lane is the count at some
  // moment of the read.
  std::int64_t get() const { return main_.load() + spare_.load(); }

 private:
  // A read then a write: safe for a lane one user has at a time.
  static void bump(std::atomic<std::int64_t>& lane) {
    const std::int64_t read = lane.load();
    // Stands for the work a real operation does between its read and its
    // write, so that lanes held at once overlap within a few runs.
    std::this_thread::yield();
    lane.store(read + 1);
  }

  std::atomic<bool> main_busy_{false};
  std::atomic<std::int64_t> main_{0};
  std::atomic<std::int64_t> spare_{0};
};

/// Right for two users, wrong for three.
using Two_user_counter = Lane_counter<false>;
/// Right for any number of users.
using Shared_spare_counter = Lane_counter<true>;
