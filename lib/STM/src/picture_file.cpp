// Writing a failure's picture once the test's run is over.
#include "picture_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace STM::detail {
namespace {

/// Writes the page; the line that names the file, or says why it is missing.
std::string write_picture(const std::string& dir, const std::string& test, const picture& p) {
  const std::string path = picture_path(dir, test);
  std::error_code ec;
  // With an error code this reports failure instead of throwing, and a directory that already
  // exists is not an error.
  std::filesystem::create_directories(dir, ec);
  if (!ec) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << picture_html(p, test);
    // Closing flushes the buffer, so the check that follows also sees a write that fails only at
    // the end.
    out.close();
    if (out) return "picture of the failure: " + path;
  }
  // Only a failed directory creation supplies a reason; a failed stream leaves the line at the
  // path.
  return "picture of the failure: could not write " + path +
         (ec ? ": " + ec.message() : std::string());
}

// Lets the wrapped test run or replay as usual and only then looks at its result, so one picture
// at most is written per run, not one for each failure met while shrinking.
class picture_cell final : public QCheck::Test::forwarding_cell {
 public:
  picture_cell(QCheck::Test::t inner, std::shared_ptr<picture_sink> sink, std::string dir)
      : forwarding_cell(std::move(inner)), sink_(std::move(sink)), dir_(std::move(dir)) {}

  QCheck::Test::result run(QCheck::Random_state& st, std::int64_t count, std::int64_t max_gen,
                           const std::string& name, QCheck::Test::listener* events, bool statistics,
                           bool examples) const override {
    return pictured(forwarding_cell::run(st, count, max_gen, name, events, statistics, examples),
                    name);
  }
  QCheck::Test::result replay(const QCheck::Test::case_path& path, const std::string& name,
                              QCheck::Test::listener* events, QCheck::Test::replay_outcome& outcome,
                              bool search_on) const override {
    return pictured(forwarding_cell::replay(path, name, events, outcome, search_on), name);
  }

 private:
  // The last message of the last instance serves as the key into the sink, so it must still equal
  // the text given to `keep`. Without a match the result is returned unchanged.
  QCheck::Test::result pictured(QCheck::Test::result r, const std::string& name) const {
    if (r.outcome != QCheck::Test::state::failed || r.instances.empty()) return r;
    std::vector<std::string>& messages = r.instances.back().messages;
    if (messages.empty()) return r;
    if (std::optional<picture> p = sink_->take(messages.back()))
      messages.back() += "\n" + write_picture(dir_, name, *p);
    return r;
  }

  std::shared_ptr<picture_sink> sink_;
  std::string dir_;
};

}  // namespace

// Replaces whatever was kept before, whether or not it was taken.
void picture_sink::keep(const std::string& message, picture p) {
  const std::lock_guard<std::mutex> lock(mutex_);
  message_ = message;
  picture_ = std::move(p);
}

std::optional<picture> picture_sink::take(const std::string& message) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!picture_ || message != message_) return std::nullopt;
  // The exchange empties the optional, which moving from it would not do, so a second call with
  // the same message finds nothing.
  return std::exchange(picture_, std::nullopt);
}

std::string picture_dir(const std::string& option) {
  if (!option.empty()) return option;
  const char* env = std::getenv("STM_PICTURE");
  return env != nullptr ? std::string(env) : std::string();
}

// "a b/c" becomes "a_b_c.html". The replacement works on bytes, so a two-byte UTF-8 letter turns
// into "__", and names that differ only in replaced characters share a file.
std::string picture_path(const std::string& dir, const std::string& name) {
  std::string file;
  for (const char c : name) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
    file += keep ? c : '_';
  }
  if (file.empty()) file = "test";
  return (std::filesystem::path(dir) / (file + ".html")).string();
}

QCheck::Test::t with_picture(const QCheck::Test::t& test, std::shared_ptr<picture_sink> sink,
                             std::string dir) {
  return test.with_body(
      std::make_shared<const picture_cell>(test, std::move(sink), std::move(dir)));
}

}  // namespace STM::detail
