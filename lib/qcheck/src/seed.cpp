#include "qcheck/seed.h"

namespace QCheck_base_runner {
namespace {

std::int64_t seed_cell = -1;

}  // namespace

std::int64_t seed() noexcept {
  return seed_cell;
}
void set_seed(std::int64_t s) noexcept {
  seed_cell = s;
}

}  // namespace QCheck_base_runner
