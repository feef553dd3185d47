#include "qcheck/seed.h"

#include "qcheck/random.h"

namespace QCheck_base_runner {
namespace {

std::int64_t seed_cell = -1;
bool host_replays_cell = false;

}  // namespace

std::int64_t seed() noexcept {
  return seed_cell;
}
void set_seed(std::int64_t s) noexcept {
  seed_cell = s;
}
std::int64_t draw_seed() {
  QCheck::Random_state system = QCheck::Random_state::make_self_init();
  return system.in_range(0, (std::int64_t{1} << 29) - 1);
}

bool host_replays() noexcept {
  return host_replays_cell;
}
void set_host_replays(bool on) noexcept {
  host_replays_cell = on;
}

}  // namespace QCheck_base_runner
