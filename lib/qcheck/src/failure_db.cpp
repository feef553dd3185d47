/*
 * Keeps test failures as text files in one directory, each named after the hashes of its test and
 * its token. store writes a temporary file and renames it into place, so a reader sees a whole
 * entry or none. entries_of picks files by the test's hash, has parse_entry undo what entry_text
 * wrote, and then compares the full test name. I/O trouble comes back as text, either a returned
 * reason or a warning in the listing, so one bad file does not hide the others.
 */
#include "qcheck/failure_db.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "qcheck/random.h"
#include "qcheck/replay_token.h"

namespace QCheck::Failure_db {
namespace {

namespace fs = std::filesystem;

const std::string header = "stm failure entry ";
const std::string suffix = ".failure";
// Neither the leading dot nor the ending of a temporary name fits the pattern entries_of looks
// for, so an unfinished file is not taken for an entry.
const std::string temporary = ".tmp-";
// Entries larger than this are not read: a database holds shrunk failures.
constexpr std::uintmax_t largest_entry = std::uintmax_t{16} << 20;

// Eight digits with leading zeros, so names have a fixed width: 255 gives 000000ff. The ninth byte
// holds the terminator.
std::string hex8(std::uint32_t v) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", v);
  return text;
}

// Lets entries_of choose files by name without opening them. Two tests can share a 32-bit hash, so
// the name inside the entry still has to be compared.
std::string test_prefix(const std::string& test) {
  return hex8(Replay::hash(test)) + "-";
}

// Marks each line with a bar so that no line of the text can pass for a label. "a", an empty line
// and "b" become "| a", "|" and "| b". An empty text gives a single "|", and a final newline gives
// a last "|", so both survive the round trip.
void put_block(std::string& out, std::string_view text) {
  for (;;) {
    const std::size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    out += line.empty() ? "|\n" : "| " + std::string(line) + "\n";
    if (nl == std::string_view::npos) return;
    text.remove_prefix(nl + 1);
  }
}

// The text's lines, front to back.
class lines {
 public:
  // Holds only a view, so the text must outlive the reader.
  explicit lines(std::string_view text) : text_(text) {}
  bool next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    const std::size_t nl = text_.find('\n', at_);
    if (nl == std::string_view::npos) return false;  // a whole file ends with a newline
    line = text_.substr(at_, nl - at_);
    at_ = nl + 1;
    return true;
  }
  // A block after its "<label>:" line; false when none of its lines is there.
  bool block(std::string& out) {
    std::string_view line;
    bool first = true;
    for (;;) {
      // The line that ends a block is the next label; going back to the mark leaves it for the
      // caller to read.
      const std::size_t mark = at_;
      if (!next(line)) return !first;
      if (line.empty() || line[0] != '|') {
        at_ = mark;
        return !first;
      }
      // Accepts a bare "|" or "| " followed by text. Forms that put_block does not write, such as
      // "|x" or "| " with nothing after it, make the entry malformed.
      if (line.size() > 1 && (line[1] != ' ' || line.size() == 2)) return false;
      // The newline goes between lines and not after the last, which mirrors put_block; out must
      // start empty because lines are appended.
      if (!first) out += '\n';
      if (line.size() > 2) out += line.substr(2);
      first = false;
    }
  }
  bool at_end() const { return at_ == text_.size(); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

std::string reason(int error) {
  return std::strerror(error);
}

// Writes all of `text` to `fd`.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    // write may take only part of the text, so the loop drops what was taken and goes on. An
    // interrupted call is repeated; on other errors errno is left for the caller.
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A name for a temporary file no other writer picks: the process, a counter
// and random bits.
std::string temporary_name() {
  static std::atomic<std::uint64_t> counter{0};
  // Drawn once per process. It separates writers whose process ids coincide, as in two containers
  // sharing a directory, while the counter separates calls within one process.
  static const std::uint64_t salt = Random_state::make_self_init().next_u64();
  return temporary + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
         hex8(static_cast<std::uint32_t>(salt)) + hex8(static_cast<std::uint32_t>(salt >> 32));
}

// Removes temporary files older than an hour: what writers killed mid-write
// left behind (a live writer renames its file within moments).
void remove_stale_temporaries(const fs::path& dir) {
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(temporary, 0) != 0) continue;
    // A separate error code, so that a file that vanishes or cannot be dated does not end the
    // loop, which stops on ec. Failures here are ignored: the cleanup is only a courtesy.
    std::error_code time_ec;
    const auto written = fs::last_write_time(it->path(), time_ec);
    if (!time_ec && now - written > std::chrono::hours(1)) fs::remove(it->path(), time_ec);
  }
}

}  // namespace

// The token is written bare on its own line and so must not contain a newline; the other texts go
// through put_block and may.
std::string entry_text(const entry& e) {
  std::string text = header + std::to_string(entry_version) + "\ntest:\n";
  put_block(text, e.test);
  text += "token: " + e.token + "\ninput:\n";
  put_block(text, e.input);
  text += "message:\n";
  put_block(text, e.message);
  return text + "end\n";
}

// Expects the parts in exactly the order entry_text writes them and reports the first that does
// not fit.
parsed parse_entry(std::string_view text) {
  auto fail = [](std::string why) { return parsed{std::nullopt, std::move(why)}; };
  lines in(text);
  std::string_view line;
  if (!in.next(line) || line.substr(0, header.size()) != header) {
    return fail("it is not a failure entry (its first line is not \"" + header + "N\")");
  }
  const std::string_view version = line.substr(header.size());
  if (version != std::to_string(entry_version)) {
    // The version comes from a file that may be damaged, so at most 20 characters are quoted and
    // unprintable ones become "?".
    std::string shown;
    for (const char c : version.substr(0, 20)) shown += c >= ' ' && c <= '~' ? c : '?';
    return fail("it is of version " + shown + ", this program reads version " +
                std::to_string(entry_version));
  }
  entry e;
  if (!in.next(line) || line != "test:" || !in.block(e.test)) return fail("its test is missing");
  if (!in.next(line) || line.substr(0, 7) != "token: ") return fail("its token is missing");
  e.token = std::string(line.substr(7));
  if (!in.next(line) || line != "input:" || !in.block(e.input)) return fail("its input is missing");
  if (!in.next(line) || line != "message:" || !in.block(e.message)) {
    return fail("its message is missing");
  }
  // The closing "end" must be the last line, so a file cut short or with something after it is
  // refused.
  if (!in.next(line) || line != "end" || !in.at_end()) return fail("it does not end with \"end\"");
  return parsed{std::move(e), {}};
}

// Depends on the test and token alone, so storing the same failure again replaces its file instead
// of adding another.
std::string file_name(const entry& e) {
  return test_prefix(e.test) + hex8(Replay::hash(e.token)) + suffix;
}

std::string store(const std::string& dir, const entry& e) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return "cannot create " + dir + ": " + ec.message();
  // The temporary file lives in the target's own directory because rename cannot move a file
  // across file systems.
  const fs::path temp = fs::path(dir) / temporary_name();
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return "cannot create " + temp.string() + ": " + reason(errno);
  // Synced before the rename, so that the final name does not come to stand for contents that
  // never reached the disk.
  const bool written = write_all(fd, entry_text(e)) && ::fsync(fd) == 0;
  // Saved at once, since close and unlink may overwrite errno.
  const int write_error = errno;
  // close comes first in the condition, so the descriptor is released even when writing failed.
  if (::close(fd) != 0 || !written) {
    ::unlink(temp.c_str());
    return "cannot write " + temp.string() + ": " + reason(written ? errno : write_error);
  }
  const fs::path target = fs::path(dir) / file_name(e);
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int rename_error = errno;
    ::unlink(temp.c_str());
    return "cannot rename " + temp.string() + " to " + target.string() + ": " +
           reason(rename_error);
  }
  return "";
}

listing entries_of(const std::string& dir, const std::string& test) {
  listing found;
  std::error_code ec;
  // A missing directory means nothing has been stored yet, so the listing is empty without a
  // warning.
  if (!fs::is_directory(dir, ec)) return found;
  remove_stale_temporaries(dir);
  const std::string prefix = test_prefix(test);
  std::vector<fs::path> files;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) == 0 && name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      files.push_back(it->path());
    }
  }
  if (ec) found.warnings.push_back("cannot list " + dir + ": " + ec.message());
  // Directory order is unspecified; sorting makes the replay order the same from run to run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    auto skip = [&](const std::string& why) {
      found.warnings.push_back("skipped the stored failure " + file.string() + ": " + why);
    };
    std::error_code size_ec;
    const std::uintmax_t size = fs::file_size(file, size_ec);
    if (size_ec) {
      // Removed by another run since the listing, or not a regular file.
      if (fs::exists(file, size_ec)) skip("it cannot be read");
      continue;
    }
    if (size > largest_entry) {
      skip("it is larger than any entry (" + std::to_string(size) + " bytes)");
      continue;
    }
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) {
      // A file removed between the listing and this point is passed over silently, since another
      // run may have dropped it.
      if (errno != ENOENT) skip("it cannot be read: " + reason(errno));
      continue;
    }
    std::string text;
    char chunk[4096];
    std::size_t n = 0;
    // Bounds the text again in case the file grew after its size was taken. A read that stops
    // early leaves no closing "end", so parse_entry refuses it.
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && text.size() <= largest_entry)
      text.append(chunk, n);
    std::fclose(f);
    parsed p = parse_entry(text);
    if (!p.value) {
      skip(p.error);
    } else if (p.value->test != test) {
      skip("it is a failure of another test");
    } else {
      found.entries.push_back(stored{file.string(), std::move(*p.value)});
    }
  }
  return found;
}

std::string remove(const std::string& file) {
  // A file that is already gone counts as removed.
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
    return "cannot remove " + file + ": " + reason(errno);
  }
  return "";
}

}  // namespace QCheck::Failure_db
