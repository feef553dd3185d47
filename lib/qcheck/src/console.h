// The runner's console texts: styled words, the seed line, the verbose
// header and progress lines, the outcome sections and the summary. All of
// them go to one stream (standard output), the shrink log to its own file;
// each is a `sink` that remembers a failed write.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "qcheck/test.h"
#include "sink.h"

namespace QCheck_base_runner::Console {

/// The colour digits of the styled words.
enum class colour : char { red = '1', green = '2', yellow = '3', blue = '4', cyan = '6' };

/// ESC "[3" digit ";1m" word ESC "[0m" when `colors`, else the word.
std::string styled(bool colors, colour c, std::string_view word);

void seed_line(sink& out, bool colors, std::int64_t seed);
/// The verbose header; `w` is the width of each counter field.
void header(sink& out, int w);
/// The outcome sections of one test (failures, error, messages, warnings).
std::string sections_text(bool colors, const std::string& name, const QCheck::Test::result& r);
/// The regression test section of each counter-example that has one; ""
/// when none has.
std::string regression_text(bool colors, const std::string& name, const QCheck::Test::result& r);
/// Writes `sections_text` to `out` and flushes.
void sections(sink& out, bool colors, const std::string& name, const QCheck::Test::result& r);
/// The separator, the warnings count and the summary line.
void summary(sink& out, bool colors, std::int64_t warnings, std::int64_t failed,
             std::int64_t errored, std::int64_t tests);

/// The listener of one running test: the verbose start, progress and end
/// lines, and the shrink log.
class test_display final : public QCheck::Test::listener {
 public:
  /// `verbose` for the progress lines; `shrink_log` (or null) for the log.
  test_display(sink& out, bool colors, int w, double interval, bool verbose, sink* shrink_log,
               const std::string& name, std::int64_t count);

  void start();
  void finish(const QCheck::Test::result& r);
  void on_progress(const QCheck::Test::progress& p) override;
  void on_shrink_step(std::int64_t step, const QCheck::Test::lazy_text& input) override;

 private:
  using clock = std::chrono::steady_clock;
  std::string counter(std::int64_t generated, std::int64_t errored, std::int64_t failed,
                      std::int64_t passed) const;

  sink& out_;
  bool colors_;
  int w_;
  double interval_;
  bool verbose_;
  sink* shrink_log_;
  const std::string& name_;
  std::int64_t count_;
  clock::time_point started_;
  clock::time_point last_line_;
};

}  // namespace QCheck_base_runner::Console
