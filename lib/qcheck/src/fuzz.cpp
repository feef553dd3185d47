#include "qcheck/fuzz.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "command_marks.h"

#include "qcheck/random.h"
#include "qcheck/runner.h"

namespace QCheck_base_runner {

int fuzz_one(const QCheck::Test::t& test, const std::uint8_t* data, std::size_t size) {
  QCheck::Random_state st = QCheck::Random_state::from_bytes(data, size);
  // Exactly one input: a discarded one is not drawn again from the fallback,
  // and no explicit example runs before it.
  const QCheck::Test::result r =
      test.body().run(st, 1, 1, test.name(), nullptr, false, /*examples=*/false);
  if (r.outcome != QCheck::Test::state::failed && r.outcome != QCheck::Test::state::errored)
    return 0;
  const std::string text = outcome_text(test.name(), r);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  std::abort();
}

namespace {

/// The byte ranges of the commands of the input at `data`: from each mark
/// to the next, the last one up to where the draws stopped.
std::vector<std::pair<std::size_t, std::size_t>> command_spans(const QCheck::Test::t& test,
                                                               const std::uint8_t* data,
                                                               std::size_t size) {
  QCheck::detail::command_marks marks;
  QCheck::Random_state st = QCheck::Random_state::from_bytes(data, size);
  try {
    test.body().draw_only(st);
  } catch (...) {
    // A generator that throws on these bytes: the marks made so far stand.
  }
  const std::size_t end = size - st.bytes_left();
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  const std::vector<std::size_t>& left = marks.left();
  for (std::size_t i = 0; i < left.size(); ++i) {
    const std::size_t from = size - left[i];
    const std::size_t to = i + 1 < left.size() ? size - left[i + 1] : end;
    if (from < to) spans.emplace_back(from, to);
  }
  return spans;
}

/// A small generator of choices for one mutation (SplitMix64 over `seed`).
class choices {
 public:
  explicit choices(unsigned seed) noexcept : x_(seed) {}
  std::size_t below(std::size_t n) noexcept {
    std::uint64_t z = (x_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return static_cast<std::size_t>((z ^ (z >> 31)) % n);
  }

 private:
  std::uint64_t x_;
};

}  // namespace

std::size_t fuzz_mutate(const QCheck::Test::t& test, std::uint8_t* data, std::size_t size,
                        std::size_t max_size, unsigned seed, byte_mutator mutate) {
  choices pick(seed);
  const auto spans = command_spans(test, data, size);
  // One in five is the byte mutator's own, so that the lengths and the
  // bytes past the commands change too.
  if (spans.empty() || pick.below(5) == 0) return mutate(data, size, max_size);
  std::vector<std::uint8_t> bytes(data, data + size);
  const auto [from, to] = spans[pick.below(spans.size())];
  const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(from);
  const auto past = bytes.begin() + static_cast<std::ptrdiff_t>(to);
  switch (pick.below(4)) {
    case 0:  // delete the command
      bytes.erase(at, past);
      break;
    case 1: {  // duplicate it
      const std::vector<std::uint8_t> copy(at, past);
      bytes.insert(past, copy.begin(), copy.end());
      break;
    }
    case 2: {  // replace it by another command
      const auto [other_from, other_to] = spans[pick.below(spans.size())];
      const std::vector<std::uint8_t> other(data + other_from, data + other_to);
      bytes.erase(at, past);
      bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(from), other.begin(), other.end());
      break;
    }
    default: {  // mutate its arguments: the bytes after its first
      if (to - from < 2) return mutate(data, size, max_size);
      std::vector<std::uint8_t> args(at + 1, past);
      const std::size_t room = args.size() + (max_size > size ? max_size - size : 0);
      args.resize(std::max(room, args.size()));
      args.resize(mutate(args.data(), to - from - 1, args.size()));
      bytes.erase(at + 1, past);
      bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(from + 1), args.begin(), args.end());
      break;
    }
  }
  const std::size_t n = std::min(bytes.size(), max_size);
  std::copy_n(bytes.begin(), n, data);
  return n;
}

}  // namespace QCheck_base_runner
