// The failure message of the sequential test.
#include "STM/sequential_test.h"

#include <algorithm>

namespace STM {

std::string failure_message(const std::vector<std::pair<std::string, std::string>>& calls,
                            std::size_t total, const std::optional<std::string>& state_before) {
  const std::size_t failing = calls.size();
  const std::string at = std::to_string(failing);
  std::string out = "postcondition failed at call " + at + " of " + std::to_string(total) + "\n\n";
  // Results line up when no command text spans several lines.
  std::size_t width = 0;
  bool one_line = true;
  for (const auto& [cmd, result] : calls) {
    width = std::max(width, cmd.size());
    one_line = one_line && cmd.find('\n') == std::string::npos;
  }
  const std::size_t number_width = at.size();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    out += i + 1 == failing ? "   => " : "      ";
    out += std::string(number_width - n.size(), ' ') + n + "  " + calls[i].first;
    if (one_line) out += std::string(width - calls[i].first.size(), ' ');
    out += "  -> " + calls[i].second + "\n";
  }
  if (state_before) out += "\nmodel state before call " + at + ": " + *state_before + "\n";
  if (failing < total) {
    if (!state_before) out += "\n";
    if (failing + 1 == total) {
      out += "call " + std::to_string(total) + " was not run\n";
    } else {
      out += "calls " + std::to_string(failing + 1) + " to " + std::to_string(total) +
             " were not run\n";
    }
  }
  return out;
}

}  // namespace STM
