// Shrink quality: how short, and how alike, the counter-examples of faults
// that need k specific commands are, under the ready-made sequential test's
// standard and (deep) thorough shrinker, and under the engine's sequences
// and thorough shrinker (mode "engine": no growing length bound, no redraw,
// no deep passes).
//   shrink_quality [SEEDS [FIRST_SEED]]   (default 1000 seeds from 0)
// For each fault and mode, over the seeds on which the fault was found: the
// share shrunk to the minimal length, the median and worst length, the
// share of the most frequent final sequence, and the median time of the
// whole test (find and shrink). One line per fault and mode, then the most
// frequent final sequence of each. With SHRINK_QUALITY_MISSES set, every
// sequence longer than the minimum is written to standard error with its seed.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "STM/sequential.h"
#include "qcheck/random.h"
#include "qcheck/test.h"
#include "shrink_faults.h"

namespace {

using clock_type = std::chrono::steady_clock;

template <class T>
T median(std::vector<T> v) {
  if (v.empty()) return T{};
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

/// The reported counter-example of a failed test: its length and its
/// commands joined by "; " (the text holds one indented command a line).
struct last_failure {
  std::size_t length = 0;
  std::string form;
};

last_failure reported(const QCheck::Test::result& r) {
  last_failure out;
  if (r.instances.empty()) return out;
  const std::string& text = r.instances.front().text;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::size_t first = text.find_first_not_of(' ', at);
    const std::string line = first < end ? text.substr(first, end - first) : std::string();
    out.form += (out.length == 0 ? "" : "; ") + line;
    ++out.length;
    at = end + 1;
  }
  return out;
}

struct outcome {
  std::int64_t seeds = 0, found = 0, minimal = 0;
  std::size_t median_length = 0, worst_length = 0;
  double median_ms = 0;
  std::string modal_form;
  std::int64_t modal_count = 0;
};

template <class S>
outcome measure(std::size_t minimal_length, std::int64_t seeds, std::int64_t first_seed,
                const char* mode, const STM::sequential_options& opts) {
  const QCheck::Test::t test = STM::sequential_test<S>(1000, "shrink quality", opts);
  outcome o;
  o.seeds = seeds;
  std::vector<std::size_t> lengths;
  std::vector<double> times;
  std::map<std::string, std::int64_t> forms;
  for (std::int64_t seed = first_seed; seed < first_seed + seeds; ++seed) {
    QCheck::Random_state st = QCheck::Random_state::make(seed);
    const auto t0 = clock_type::now();
    const QCheck::Test::result r = QCheck::Test::check(test, st);
    times.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - t0).count());
    if (r.outcome != QCheck::Test::state::failed) continue;
    ++o.found;
    const last_failure last = reported(r);
    lengths.push_back(last.length);
    if (last.length == minimal_length) {
      ++o.minimal;
    } else if (std::getenv("SHRINK_QUALITY_MISSES") != nullptr) {
      std::fprintf(stderr, "%s seed %lld: %s\n", mode, static_cast<long long>(seed),
                   last.form.c_str());
    }
    ++forms[last.form];
  }
  o.median_length = median(lengths);
  o.worst_length = lengths.empty() ? 0 : *std::max_element(lengths.begin(), lengths.end());
  o.median_ms = median(times);
  for (const auto& [form, n] : forms) {
    if (n > o.modal_count) {
      o.modal_count = n;
      o.modal_form = form;
    }
  }
  return o;
}

double percent(std::int64_t part, std::int64_t whole) {
  return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

template <template <STM::shrinking> class F>
void report(const char* name, std::size_t minimal_length, std::int64_t seeds,
            std::int64_t first_seed, std::vector<std::string>& forms) {
  const outcome standard =
      measure<F<STM::shrinking::standard>>(minimal_length, seeds, first_seed, "standard", {});
  const outcome thorough =
      measure<F<STM::shrinking::thorough>>(minimal_length, seeds, first_seed, "thorough", {});
  // The engine's sequences and thorough shrinker, without the ready-made
  // test's growth, redraw and deep passes: what the ready-made test did
  // before it had them.
  STM::sequential_options engine;
  engine.engine_sequences = true;
  const outcome previous =
      measure<F<STM::shrinking::thorough>>(minimal_length, seeds, first_seed, "engine", engine);
  for (const auto& [mode, o] : {std::pair<const char*, const outcome&>("standard", standard),
                                std::pair<const char*, const outcome&>("thorough", thorough),
                                std::pair<const char*, const outcome&>("engine", previous)}) {
    std::printf(
        "| %-10s | %zu | %-8s | %5.1f%% | %6.1f%% | %3zu | %4zu | %6.1f%% | %7.3f | %4.2f |\n",
        name, minimal_length, mode, percent(o.found, o.seeds), percent(o.minimal, o.found),
        o.median_length, o.worst_length, percent(o.modal_count, o.found), o.median_ms,
        standard.median_ms == 0 ? 0.0 : o.median_ms / standard.median_ms);
    forms.push_back(std::string(name) + " " + mode + ": " + o.modal_form);
  }
  std::fflush(stdout);
}

template <STM::shrinking M>
using counter_3 = Shrink_faults::counter<3, M>;
template <STM::shrinking M>
using counter_7 = Shrink_faults::counter<7, M>;

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t seeds = argc > 1 ? std::atoll(argv[1]) : 1000;
  const std::int64_t first_seed = argc > 2 ? std::atoll(argv[2]) : 0;
  std::printf("seeds %lld from %lld, sequences of up to %lld commands\n\n",
              static_cast<long long>(seeds), static_cast<long long>(first_seed),
              static_cast<long long>(Shrink_faults::longest));
  std::printf(
      "| fault      | k | mode     | found  | minimal | median | worst | same form | ms "
      "median | ratio |\n|---|---|---|---|---|---|---|---|---|---|\n");
  std::vector<std::string> forms;
  report<Shrink_faults::graph>("path", 2, seeds, first_seed, forms);
  report<counter_3>("counter 3", 4, seeds, first_seed, forms);
  report<Shrink_faults::hash_set>("hash set", 5, seeds, first_seed, forms);
  report<Shrink_faults::queue>("queue", 6, seeds, first_seed, forms);
  report<counter_7>("counter 7", 8, seeds, first_seed, forms);
  report<Shrink_faults::steps>("steps", 6, seeds, first_seed, forms);
  report<Shrink_faults::last_index>("last index", 4, seeds, first_seed, forms);
  std::printf("\nmost frequent final sequence:\n");
  for (const std::string& f : forms) std::printf("  %s\n", f.c_str());
}
