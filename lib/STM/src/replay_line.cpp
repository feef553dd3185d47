// The replay line of a parallel failure's message.
#include "replay_line.h"

#include <errno.h>

#include "qcheck/seed.h"

namespace STM::detail {

std::string replay_line(std::int64_t seed) {
  // "--seed" means nothing to a host such as GoogleTest, which prints its own line.
  if (QCheck_base_runner::host_replays()) return "";
  const std::string program = program_invocation_name;
  if (seed >= 0) {
    return "replay with: " + program + " --seed " + std::to_string(seed) + "\n";
  }
  return "replay with: " + program +
         " --seed N, where N is the random seed printed at the start of the run\n";
}

}  // namespace STM::detail
