/*
 * Picks tests by exact name or, failing that, by a pattern in which '*' stands for any run of
 * characters and '?' for one.
 */
#include "qcheck/selection.h"

namespace QCheck::Test {

bool name_matches(std::string_view pattern, std::string_view name) noexcept {
  // Greedy matching with one backtrack point (the last '*'): linear in
  // practice, never exponential.
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      // Lets the last '*' swallow one more character and retries behind it: "*ab" on "aab" fails
      // at the second 'a', resumes at 1 and matches.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::size_t> select(const std::vector<t>& tests, std::string_view selector) {
  std::vector<std::size_t> picked;
  for (std::size_t i = 0; i < tests.size(); ++i) {
    if (tests[i].name() == selector) picked.push_back(i);
  }
  // An exact name wins, so a test whose own name holds a '*' can be picked alone.
  if (!picked.empty()) return picked;
  for (std::size_t i = 0; i < tests.size(); ++i) {
    if (name_matches(selector, tests[i].name())) picked.push_back(i);
  }
  return picked;
}

}  // namespace QCheck::Test
