// Two accounts and transfers between them, each transfer holding both
// accounts' locks. The faulty bank takes the locks in the order of the
// transfer (from, then to): a transfer from a to b and one from b to a can
// each take their first lock and wait for ever for the second. The correct
// bank always takes a's lock first.
#pragma once

#include <cstdint>
#include <mutex>

#include "sync.h"

template <bool Ordered>
class Bank {
 public:
  /// Moves one unit from account `from` (0 or 1) to the other.
  void transfer(int from) {
    Account& src = accounts_[from];
    Account& dst = accounts_[1 - from];
    Account& first = Ordered ? accounts_[0] : src;
    Account& second = Ordered ? accounts_[1] : dst;
    std::lock_guard<bank_sync::mutex> l1(first.m);
    std::lock_guard<bank_sync::mutex> l2(second.m);
    --src.balance;
    ++dst.balance;
  }
  std::int64_t balance(int which) {
    std::lock_guard<bank_sync::mutex> l(accounts_[which].m);
    return accounts_[which].balance;
  }

 private:
  struct Account {
    bank_sync::mutex m;
    std::int64_t balance = 0;
  };
  Account accounts_[2];
};
