// The per-thread notes of the checks of "STM/expect.h".
#include "STM/expect.h"

#include <vector>

namespace STM {
namespace {

/// The expected texts of the failed checks on this thread, oldest first.
thread_local std::vector<std::string> noted;

void note(std::string expected) {
  if (noted.size() < detail::max_noted) noted.push_back(std::move(expected));
}

}  // namespace

bool expect_eq(const res& r, const res& expected) {
  if (r == expected) return true;
  note(show_res(expected));
  return false;
}

bool expect(bool holds, std::string_view expected) {
  if (!holds) note(std::string(expected));
  return holds;
}

namespace detail {

void clear_expectations() noexcept {
  noted.clear();
}

std::optional<std::string> take_expectations() {
  if (noted.empty()) return std::nullopt;
  std::string out = noted.front();
  for (std::size_t i = 1; i < noted.size(); ++i) out += " or " + noted[i];
  noted.clear();
  return out;
}

}  // namespace detail
}  // namespace STM
