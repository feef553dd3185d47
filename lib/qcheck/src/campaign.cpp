// Campaigns: the block arithmetic, the workers that run blocks, and the
// merge of the blocks' results in block order ("qcheck/campaign.h").
#include "qcheck/campaign.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "exn/exn.h"
#include "qcheck/test.h"

namespace QCheck::Test {
namespace {

// The extra draws a single-stream run may make beyond its count.
constexpr std::int64_t extra_draws = 200;

std::uint64_t mix(std::uint64_t z) noexcept {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// floor(a x b / c) without overflow, for 0 <= a, b and c > 0.
std::int64_t scaled(std::int64_t a, std::int64_t b, std::int64_t c) noexcept {
  __extension__ const __int128 product = static_cast<__int128>(a) * b;
  return static_cast<std::int64_t>(product / c);
}

void check_settings(const campaign& c) {
  if (c.block_size < 1) throw Exn::Invalid_argument("campaign: block_size must be >= 1");
  if (c.workers < 0) throw Exn::Invalid_argument("campaign: workers must be >= 0");
  if (c.shards < 1 || c.shard < 0 || c.shard >= c.shards) {
    throw Exn::Invalid_argument("campaign: shard must be in 0 .. shards - 1");
  }
}

std::int64_t resolved_workers(std::int64_t asked, std::int64_t blocks) noexcept {
  std::int64_t n = asked;
  if (n == 0) n = std::max<std::int64_t>(1, std::thread::hardware_concurrency());
  return std::max<std::int64_t>(1, std::min(n, blocks));
}

// Raised by a block's listener to stop a block that can no longer be
// reported; it leaves the check loop at a step where no input is held.
struct cancelled {};

// Adds the classes of `from` to `into`, keeping the order of first occurrence.
void add_classes(std::vector<std::pair<std::string, std::int64_t>>& into,
                 std::vector<std::pair<std::string, std::int64_t>>& from) {
  for (auto& entry : from) {
    auto it = std::find_if(into.begin(), into.end(),
                           [&entry](const auto& e) { return e.first == entry.first; });
    if (it == into.end()) {
      into.push_back(std::move(entry));
    } else {
      it->second += entry.second;
    }
  }
}

// One campaign: its blocks, the workers' shared cursor and what each block
// left behind.
class campaign_run {
 public:
  campaign_run(const t& test, const Random_state& start, std::int64_t count,
               std::int64_t block_size, shard_blocks range, std::int64_t cases, listener* events,
               bool statistics)
      : test_(test),
        start_(start),
        count_(count),
        block_size_(block_size),
        range_(range),
        events_(events),
        statistics_(statistics),
        blocks_(static_cast<std::size_t>(range.end - range.first)),
        next_(range.first),
        lowest_failed_(range.end),
        cases_(cases) {}

  // What a worker does: take the next block until none is left or every
  // block left comes after one that failed.
  void work() {
    for (;;) {
      const std::int64_t b = next_.fetch_add(1);
      if (b >= range_.end || b > lowest_failed_.load()) return;
      run_block(b);
    }
  }

  // The campaign's result, from the blocks in order up to the lowest that
  // failed.
  result merged();

 private:
  struct block_outcome {
    std::optional<result> r;
    std::exception_ptr raised;
    std::vector<std::pair<std::int64_t, std::string>> shrink_steps;
  };

  // The listener of one running block: stops it once a lower block failed,
  // passes progress on (merged) and keeps its shrink steps.
  class block_listener final : public listener {
   public:
    block_listener(campaign_run& run, std::int64_t b) : run_(run), b_(b) {}
    void on_progress(const progress& p) override {
      // Only at these two events does the loop hold no input and catch
      // nothing around the listener.
      const bool between_steps =
          p.at == stage::generating || (p.at == stage::shrinking && p.shrink_attempts == 0);
      if (between_steps && run_.lowest_failed_.load(std::memory_order_relaxed) < b_) {
        throw cancelled{};
      }
      if (run_.events_ != nullptr) run_.forward(b_, p);
    }
    void on_shrink_step(std::int64_t step, const lazy_text& input) override {
      if (run_.events_ != nullptr) run_.slot(b_).shrink_steps.emplace_back(step, input());
    }

   private:
    campaign_run& run_;
    std::int64_t b_;
  };

  block_outcome& slot(std::int64_t b) {
    return blocks_[static_cast<std::size_t>(b - range_.first)];
  }

  void note_failed(std::int64_t b) {
    std::int64_t lowest = lowest_failed_.load();
    while (b < lowest && !lowest_failed_.compare_exchange_weak(lowest, b)) {
    }
  }

  void run_block(std::int64_t b) {
    const block_range blk = block_of(count_, block_size_, b);
    Random_state st = block_state(start_, b);
    block_listener events(*this, b);
    block_outcome& out = slot(b);
    try {
      out.r = test_.body().run(st, blk.count, blk.max_gen, test_.name(), &events, statistics_,
                               /*examples=*/b == 0);
    } catch (const cancelled&) {
      return;
    } catch (...) {
      out.raised = std::current_exception();
      note_failed(b);
      return;
    }
    if (out.r->outcome != state::success) note_failed(b);
    if (events_ != nullptr) finish(b, *out.r);
  }

  // Progress of every block so far, as one test's: the finished blocks'
  // counts plus the running ones' latest.
  void forward(std::int64_t b, const progress& p) {
    const std::lock_guard<std::mutex> lock(progress_mutex_);
    auto mine =
        std::find_if(running_.begin(), running_.end(), [b](const auto& e) { return e.first == b; });
    if (mine == running_.end()) {
      running_.emplace_back(b, p);
    } else {
      mine->second = p;
    }
    progress total = p;
    total.generated = done_.generated;
    total.errored = done_.errored;
    total.failed = done_.failed;
    total.passed = done_.passed;
    for (const auto& [block, q] : running_) {
      total.generated += q.generated;
      total.errored += q.errored;
      total.failed += q.failed;
      total.passed += q.passed;
    }
    total.count = cases_;
    events_->on_progress(total);
  }

  void finish(std::int64_t b, const result& r) {
    const std::lock_guard<std::mutex> lock(progress_mutex_);
    std::erase_if(running_, [b](const auto& e) { return e.first == b; });
    done_.generated += r.generated;
    done_.errored += r.errored;
    done_.failed += r.failed;
    done_.passed += r.passed;
  }

  const t& test_;
  const Random_state start_;
  const std::int64_t count_, block_size_;
  const shard_blocks range_;
  listener* const events_;
  const bool statistics_;
  std::vector<block_outcome> blocks_;
  std::atomic<std::int64_t> next_;
  std::atomic<std::int64_t> lowest_failed_;

  // The merged progress (only with `events_`): the finished blocks' counts
  // and each running block's latest.
  std::mutex progress_mutex_;
  std::vector<std::pair<std::int64_t, progress>> running_;
  progress done_{};
  const std::int64_t cases_;
};

result campaign_run::merged() {
  const std::int64_t cases = cases_;
  result out;
  out.count = cases;
  const bool tallied = statistics_;
  std::optional<std::int64_t> reported;
  for (std::int64_t b = range_.first; b < range_.end; ++b) {
    block_outcome& blk = slot(b);
    if (blk.raised) std::rethrow_exception(blk.raised);
    result& r = *blk.r;
    out.examples += r.examples;
    out.generated += r.generated;
    out.passed += r.passed;
    out.failed += r.failed;
    out.errored += r.errored;
    out.discarded += r.discarded;
    if (tallied) {
      add_classes(out.collected, r.collected);
      add_classes(out.parts, r.parts);
      if (out.stats.empty()) {
        out.stats = std::move(r.stats);
      } else {
        for (std::size_t i = 0; i < out.stats.size() && i < r.stats.size(); ++i) {
          auto& into = out.stats[i].second;
          into.insert(into.end(), r.stats[i].second.begin(), r.stats[i].second.end());
        }
      }
    }
    // A block's own "too few passed" warning is judged again on the
    // merged counts below; any other warning is kept once.
    const std::string own_warning = detail::too_few_passed_warning(
        test_.name(), r.passed, block_of(count_, block_size_, b).count);
    for (std::string& w : r.warnings) {
      if (w != own_warning &&
          std::find(out.warnings.begin(), out.warnings.end(), w) == out.warnings.end()) {
        out.warnings.push_back(std::move(w));
      }
    }
    if (r.outcome != state::success) {
      out.outcome = r.outcome;
      out.instances = std::move(r.instances);
      out.exception = std::move(r.exception);
      out.backtrace = std::move(r.backtrace);
      reported = b;
      break;
    }
  }
  if (!reported && cases > 0 && out.passed * 20 < cases) {
    out.warnings.insert(out.warnings.begin(),
                        detail::too_few_passed_warning(test_.name(), out.passed, cases));
  }
  if (reported && events_ != nullptr) {
    for (const auto& [step, text] : slot(*reported).shrink_steps) {
      const auto same = [&text = text] { return text; };
      events_->on_shrink_step(step, lazy_text(same));
    }
  }
  return out;
}

}  // namespace

std::int64_t block_count(std::int64_t count, std::int64_t block_size) noexcept {
  return count <= 0 ? 0 : (count - 1) / block_size + 1;
}

block_range block_of(std::int64_t count, std::int64_t block_size, std::int64_t b) noexcept {
  block_range blk;
  blk.first_case = b * block_size;
  blk.count = std::min(block_size, count - blk.first_case);
  const std::int64_t share = scaled(extra_draws, blk.first_case + blk.count, count) -
                             scaled(extra_draws, blk.first_case, count);
  blk.max_gen = blk.count > INT64_MAX - share ? INT64_MAX : blk.count + share;
  return blk;
}

shard_blocks blocks_of_shard(std::int64_t blocks, std::int64_t shard,
                             std::int64_t shards) noexcept {
  return {scaled(blocks, shard, shards), scaled(blocks, shard + 1, shards)};
}

Random_state block_state(const Random_state& start, std::int64_t b) noexcept {
  if (b == 0) return start;
  Random_state s = start;
  const std::uint64_t first = s.next_u64();
  const std::uint64_t second = s.next_u64();
  const std::uint64_t seed =
      mix(first ^ mix(second + static_cast<std::uint64_t>(b) * 0x9e3779b97f4a7c15ULL));
  return Random_state::make(static_cast<std::int64_t>(seed));
}

std::int64_t shard_cases(std::int64_t count, const campaign& c) noexcept {
  const shard_blocks range = blocks_of_shard(block_count(count, c.block_size), c.shard, c.shards);
  if (range.end <= range.first) return 0;
  const block_range last = block_of(count, c.block_size, range.end - 1);
  return last.first_case + last.count - range.first * c.block_size;
}

result check_campaign(const t& test, const Random_state& start, const campaign& c, bool long_mode,
                      listener* events, bool statistics) {
  check_settings(c);
  const std::int64_t count = test.expected_count(long_mode);
  const shard_blocks range = blocks_of_shard(block_count(count, c.block_size), c.shard, c.shards);
  campaign_run run(test, start, count, c.block_size, range, shard_cases(count, c), events,
                   statistics);
  const std::int64_t workers = resolved_workers(c.workers, range.end - range.first);
  // The calling thread is one of the workers. A thread that cannot be
  // started leaves its blocks to the others.
  std::vector<std::thread> threads;
  for (std::int64_t i = 1; i < workers; ++i) {
    try {
      threads.emplace_back([&run] { run.work(); });
    } catch (const std::system_error&) {
      break;
    }
  }
  run.work();
  for (std::thread& th : threads) th.join();
  return run.merged();
}

}  // namespace QCheck::Test
