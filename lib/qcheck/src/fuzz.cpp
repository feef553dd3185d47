#include "qcheck/fuzz.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "qcheck/random.h"
#include "qcheck/runner.h"

namespace QCheck_base_runner {

int fuzz_one(const QCheck::Test::t& test, const std::uint8_t* data, std::size_t size) {
  QCheck::Random_state st = QCheck::Random_state::from_bytes(data, size);
  // Exactly one input: a discarded one is not drawn again from the fallback.
  const QCheck::Test::result r = test.body().run(st, 1, 1, test.name(), nullptr, false);
  if (r.outcome != QCheck::Test::state::failed && r.outcome != QCheck::Test::state::errored)
    return 0;
  const std::string text = outcome_text(test.name(), r);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace QCheck_base_runner
