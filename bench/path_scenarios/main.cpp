// path_scenarios: the Path benchmark, one scenario per run.
//   path_scenarios S1 FIRST_SEED N_SEEDS   find and shrink, once per seed
//   path_scenarios S2 SEED                 throughput of the engine
//   path_scenarios bare SEED               the same commands without the engine
#include <cstdio>
#include <cstdlib>
#include <string>

#include "main/model.h"
#include "qcheck/parse_int.h"
#include "scenarios.h"
#include "util/init.h"
#include "vetra_runtime/init.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: path_scenarios S1 FIRST_SEED N_SEEDS | S2 SEED | bare SEED\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Util::initialise();
  Vetra_runtime::initialise();
  Main::init_state();
  if (argc < 3) return usage();
  const std::string scenario = argv[1];
  const std::optional<std::int64_t> first = QCheck::Test::parse_int(argv[2]);
  if (!first) return usage();
  if (scenario == "S1" && argc == 4) {
    const std::optional<std::int64_t> seeds = QCheck::Test::parse_int(argv[3]);
    if (!seeds || *seeds < 1) return usage();
    return Bench::find_and_shrink(*first, *seeds);
  }
  if (argc != 3) return usage();
  if (scenario == "S2") return Bench::throughput(*first);
  if (scenario == "bare") return Bench::bare(*first);
  return usage();
}
