/*
 * Builds the runner's texts and writes them to a sink, flushing after each piece so that output
 * appears as the run goes on. Coloured words go through styled, so one flag turns their escape
 * codes on or off. For a running test, test_display remembers when it started and when it last
 * wrote a line; start, on_progress and finish share the columns made by counter, which header is
 * laid out to match. With colours a later line overwrites the unfinished one, without them it
 * begins on a new line.
 */
#include "console.h"

#include "exn/exn.h"

namespace QCheck_base_runner::Console {
namespace {

// ESC [2K erases the terminal's current line and \r returns to its first column, so the text put
// next takes the place of an unfinished progress line.
constexpr std::string_view clear = "\x1b[2K\r";

std::string repeat(char c, std::size_t n) {
  return std::string(n, c);
}

// Pads on the left with spaces: 42 in width 5 gives three spaces and 42. A number wider than the
// field is kept whole, so large counts push the columns out of line but lose no digit.
std::string right(std::int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (digits.size() < static_cast<std::size_t>(width)) {
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  }
  return digits;
}

std::string right(std::string_view word, int width) {
  std::string text(word);
  if (text.size() < static_cast<std::size_t>(width)) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

// " on example K" for a failure that started from explicit example K.
std::string on_example(const QCheck::Test::counter_example& c) {
  // Examples count from 1 here; 0 adds no words.
  return c.example > 0 ? " on example " + std::to_string(c.example) : std::string();
}

}  // namespace

std::string styled(bool colors, colour c, std::string_view word) {
  if (!colors) return std::string(word);
  // The enumerator's value is the digit's character itself, so red opens with ESC [31;1m, red and
  // bold; the closing ESC [0m resets both.
  std::string text = "\x1b[3";
  text += static_cast<char>(c);
  text += ";1m";
  text += word;
  text += "\x1b[0m";
  return text;
}

void seed_line(sink& out, bool colors, std::int64_t seed) {
  if (colors) out.put(clear);
  out.put("random seed: " + std::to_string(seed) + "\n");
  // Flushed at once, so the seed is already out if a test later brings the process down.
  out.flush();
}

// The first column is four wider than the others to cover the "[ ] " that opens a progress line,
// and the padded word "time" spans nine columns, like counter's space plus its eight-character
// seconds.
void header(sink& out, int w) {
  out.put(right("generated", w + 4) + " " + right("error", w) + " " + right("fail", w) + " " +
          right("pass", w) + " / " + right("total", w) + "     time test name\n");
  out.flush();
}

// A success shows its warnings alone, and without any the text is empty. A failed or errored test
// gets one section per counter-example, each followed by that example's messages.
std::string sections_text(bool colors, const std::string& name, const QCheck::Test::result& r) {
  using QCheck::Test::state;
  std::string text;
  auto messages = [&](const QCheck::Test::counter_example& c) {
    if (c.messages.empty()) return;
    text += "\n+++ " + styled(colors, colour::blue, "Messages") + " " + repeat('+', 68) +
            "\n\nMessages for test " + name + ":\n\n";
    for (const std::string& m : c.messages) text += m + "\n";
  };
  switch (r.outcome) {
    case state::success:
      for (const std::string& warning : r.warnings) {
        text += "\n!!! " + styled(colors, colour::yellow, "Warning") + " " + repeat('!', 68) +
                "\n\nWarning for test " + name + ":\n\n" + warning;
      }
      break;
    case state::failed:
      for (const QCheck::Test::counter_example& c : r.instances) {
        // The count brings the rule to 80 columns: 4 + 7 + 1 + 68 with the word Failure, and 4 + 5
        // + 1 + 70 with Error below.
        text += "\n--- " + styled(colors, colour::red, "Failure") + " " + repeat('-', 68) + "\n\n";
        text += "Test " + name + " failed" + on_example(c) + " (" + std::to_string(c.shrink_steps) +
                " shrink steps):\n\n" + c.text + "\n";
        messages(c);
      }
      break;
    case state::errored:
      for (const QCheck::Test::counter_example& c : r.instances) {
        text += "\n=== " + styled(colors, colour::red, "Error") + " " + repeat('=', 70) + "\n\n";
        text += "Test " + name + " errored on" + on_example(c) + " (" +
                std::to_string(c.shrink_steps) + " shrink steps):\n\n" + c.text + "\n\nexception " +
                (r.exception ? Exn::to_string(*r.exception) : std::string()) + "\n" + r.backtrace +
                "\n";
        messages(c);
      }
      break;
  }
  return text;
}

std::string regression_text(bool colors, const std::string& name, const QCheck::Test::result& r) {
  std::string text;
  for (const QCheck::Test::counter_example& c : r.instances) {
    if (!c.regression_test) continue;
    text += "\n+++ " + styled(colors, colour::blue, "Regression test") + " " + repeat('+', 61) +
            "\n\nA GoogleTest case that reruns the failure of test " + name + ":\n\n" +
            *c.regression_test;
    // Adds the final newline when the regression text lacks one, so that what follows starts on
    // its own line. The empty check comes first because back() needs a character.
    if (!c.regression_test->empty() && c.regression_test->back() != '\n') text += "\n";
  }
  return text;
}

void sections(sink& out, bool colors, const std::string& name, const QCheck::Test::result& r) {
  out.put(sections_text(colors, name, r));
  out.flush();
}

void summary(sink& out, bool colors, std::int64_t warnings, std::int64_t failed,
             std::int64_t errored, std::int64_t tests) {
  out.put(repeat('=', 80) + "\n");
  if (warnings != 0) out.put(std::to_string(warnings) + " warning(s)\n");
  // Warnings alone do not make the run a failure; a single failed or errored test does.
  if (failed == 0 && errored == 0) {
    out.put(styled(colors, colour::green, "success") + " (ran " + std::to_string(tests) +
            " tests)\n");
  } else {
    out.put(styled(colors, colour::red, "failure") + " (" + std::to_string(failed) +
            " tests failed, " + std::to_string(errored) + " tests errored, ran " +
            std::to_string(tests) + " tests)\n");
  }
  out.flush();
}

// The sink and the name are kept as references and the log as a pointer, so all of them must
// outlive the display.
test_display::test_display(sink& out, bool colors, int w, double interval, bool verbose,
                           sink* shrink_log, const std::string& name, std::int64_t count)
    : out_(out),
      colors_(colors),
      w_(w),
      interval_(interval),
      verbose_(verbose),
      shrink_log_(shrink_log),
      name_(name),
      count_(count),
      started_(clock::now()),
      last_line_(started_) {}

std::string test_display::counter(std::int64_t generated, std::int64_t errored, std::int64_t failed,
                                  std::int64_t passed) const {
  char seconds[32];
  // The time runs from started_ and fills eight characters: 12.34 seconds gives three spaces and
  // 12.3s.
  std::snprintf(seconds, sizeof seconds, "%7.1fs",
                std::chrono::duration<double>(clock::now() - started_).count());
  return right(generated, w_) + " " + right(errored, w_) + " " + right(failed, w_) + " " +
         right(passed, w_) + " / " + right(count_, w_) + " " + seconds;
}

void test_display::start() {
  // Both times restart here, so a delay between construction and start is not charged to the test,
  // and the first progress line waits a full interval.
  started_ = last_line_ = clock::now();
  if (!verbose_) return;
  // Ends without a newline: the next line either erases this one or begins with its own newline.
  out_.put(std::string(colors_ ? clear : "") + "[ ] " + counter(0, 0, 0, 0) + " " + name_);
  out_.flush();
}

void test_display::finish(const QCheck::Test::result& r) {
  if (!verbose_) return;
  const bool ok = r.outcome == QCheck::Test::state::success;
  const std::string mark =
      ok ? styled(colors_, colour::green, "\u2713") : styled(colors_, colour::red, "\u2717");
  out_.put(std::string(colors_ ? clear : "\n") + "[" + mark + "] " +
           counter(r.generated, r.errored, r.failed, r.passed) + " " + name_ + "\n");
  out_.flush();
}

void test_display::on_progress(const QCheck::Test::progress& p) {
  if (!verbose_) return;
  const clock::time_point now = clock::now();
  // Holds lines back until more than interval_ seconds have passed since the last one written.
  // last_line_ moves only when a line is written, so skipped events do not prolong the wait.
  if (!(std::chrono::duration<double>(now - last_line_).count() > interval_)) return;
  last_line_ = now;
  char stage[48];
  switch (p.at) {
    case QCheck::Test::stage::generating:
      std::snprintf(stage, sizeof stage, "generating");
      break;
    case QCheck::Test::stage::collecting:
      std::snprintf(stage, sizeof stage, "collecting");
      break;
    case QCheck::Test::stage::testing:
      // Padded to ten characters, the length of the other two words, so the line keeps its width
      // between these stages.
      std::snprintf(stage, sizeof stage, "   testing");
      break;
    case QCheck::Test::stage::shrinking:
      // Step 3 with 12 attempts shows as 3.0012 after the padding; with no attempts yet the step
      // stands alone.
      if (p.shrink_attempts == 0) {
        std::snprintf(stage, sizeof stage, "shrinking: %4lld",
                      static_cast<long long>(p.shrink_steps));
      } else {
        std::snprintf(stage, sizeof stage, "shrinking: %4lld.%04lld",
                      static_cast<long long>(p.shrink_steps),
                      static_cast<long long>(p.shrink_attempts));
      }
      break;
  }
  out_.put(std::string(colors_ ? clear : "\n") + "[ ] " +
           counter(p.generated, p.errored, p.failed, p.passed) + " " + name_ + " (" + stage + ")");
  out_.flush();
}

void test_display::on_shrink_step(std::int64_t step, const QCheck::Test::lazy_text& input) {
  // Returns before input() is called, so the counter-example's text is built only when there is a
  // log to hold it. The log does not depend on verbose_.
  if (shrink_log_ == nullptr) return;
  shrink_log_->put("\n~~~ " + styled(colors_, colour::cyan, "Shrink") + " " + repeat('~', 69) +
                   "\n\n");
  shrink_log_->put("Test " + name_ + " successfully shrunk counter example (step " +
                   std::to_string(step) + ") to:\n\n" + input() + "\n");
  shrink_log_->flush();
}

}  // namespace QCheck_base_runner::Console
