// The failure database: a directory that keeps the shrunk failures of tests
// so that the next run of a test replays them first.
//
// One file per failure, "<test hash>-<token hash>.failure", of readable,
// versioned text:
//
//   stm failure entry 1
//   test:
//   | <the test's name>
//   token: stm1-...
//   input:
//   | <the shrunk input as the failure shows it, one line each>
//   message:
//   | <its message, or the text of its exception>
//   end
//
// A block's lines each start with "| " ("|" alone for an empty line), so any
// text, its line breaks included, comes back as it was written. A file is
// written whole to a temporary file of the same directory (".tmp-..."), then
// renamed over its name: a reader sees either no entry or a whole one, and
// any number of processes may write at once. Temporary files that a killed
// writer left are removed by the next listing once they are an hour old.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QCheck::Failure_db {

/// The entry version this build writes and reads.
inline constexpr int entry_version = 1;

/// One stored failure.
struct entry {
  std::string test;     ///< the test's name
  std::string token;    ///< its replay token (`QCheck::Replay`)
  std::string input;    ///< the shrunk input as shown
  std::string message;  ///< the failure's messages, or its exception's text
  friend bool operator==(const entry&, const entry&) = default;
};

/// The text of the file of `e`.
std::string entry_text(const entry& e);

/// An entry read back, or why the text is not one.
struct parsed {
  std::optional<entry> value;
  std::string error;  ///< empty when `value` is set
};
/// Reads an entry's text; never throws on bad input.
parsed parse_entry(std::string_view text);

/// The file name of `e` in its directory.
std::string file_name(const entry& e);

/// Stores `e` in `dir` (created when missing) atomically; returns "" or the
/// reason it could not be stored.
std::string store(const std::string& dir, const entry& e);

/// An entry found in a directory, with its file's path.
struct stored {
  std::string file;
  entry value;
};
/// The entries of the test `test` in `dir`, by file name, and a warning for
/// each file of that test's name that was skipped (unreadable, corrupt, of
/// another version, of another test). A missing directory has none.
struct listing {
  std::vector<stored> entries;
  std::vector<std::string> warnings;
};
listing entries_of(const std::string& dir, const std::string& test);

/// Removes an entry's file; returns "" or the reason it could not be removed.
std::string remove(const std::string& file);

}  // namespace QCheck::Failure_db
