/*
 * Keeps the process-wide seed and replay settings and builds the line that tells a user how to
 * repeat a run. The runner stores the seed and the environment words here, and replay_line joins
 * them with the quoted program name.
 */
#include "qcheck/seed.h"

#include <string>
#include <utility>

#include "qcheck/random.h"

namespace QCheck_base_runner {
namespace {

std::int64_t seed_cell = -1;
bool host_replays_cell = false;
std::string replay_environment_cell;

}  // namespace

std::int64_t seed() noexcept {
  return seed_cell;
}
void set_seed(std::int64_t s) noexcept {
  seed_cell = s;
}
const std::string& replay_environment() noexcept {
  return replay_environment_cell;
}
void set_replay_environment(std::string words) {
  replay_environment_cell = std::move(words);
}

std::int64_t draw_seed() {
  QCheck::Random_state system = QCheck::Random_state::make_self_init();
  // The range runs from 0 to 536870911, so a drawn seed can't be mistaken for the -1 of no seed.
  return system.in_range(0, (std::int64_t{1} << 29) - 1);
}

bool host_replays() noexcept {
  return host_replays_cell;
}
void set_host_replays(bool on) noexcept {
  host_replays_cell = on;
}

namespace {

// `text` in single quotes, each quote inside as '\''.
std::string single_quoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

std::string shell_word(std::string_view text) {
  // Empty text must be quoted, or the shell would see no word at all.
  const bool literal = !text.empty() && text.find_first_not_of(
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                            "0123456789_-+=./:,@%") == std::string_view::npos;
  return literal ? std::string(text) : single_quoted(text);
}

std::string shell_program(std::string_view path) {
  // An unquoted '=' in first position could make the shell read the word as a variable assignment;
  // in later arguments it is harmless, so shell_word lets it through.
  return path.find('=') != std::string_view::npos ? single_quoted(path) : shell_word(path);
}

std::string replay_line(std::string_view program) {
  // With host_replays set the line is left out entirely.
  if (host_replays()) return "";
  const std::string line =
      "replay with: " + replay_environment_cell + shell_program(program) + " --seed ";
  if (seed_cell != -1) return line + std::to_string(seed_cell) + "\n";
  return line + "N, where N is the random seed printed at the start of the run\n";
}

}  // namespace QCheck_base_runner
