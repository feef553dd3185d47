// The failure database: its entries' text, writers in many processes at
// once and writers killed mid-write, and a test run that replays its stored
// failures before any random case, drops the fixed ones and skips the files
// it cannot trust.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "qcheck/arbitrary.h"
#include "qcheck/failure.h"
#include "qcheck/failure_db.h"
#include "qcheck/gen.h"
#include "qcheck/kept_failures.h"
#include "qcheck/print.h"
#include "qcheck/replay_token.h"
#include "qcheck/shrink.h"

namespace {

namespace fs = std::filesystem;
namespace Db = QCheck::Failure_db;

// A fresh directory under the system's temporary folder, removed at the end.
struct temp_dir {
  fs::path path;
  temp_dir() {
    // mkdtemp overwrites the six X in place to form a unique name, so the pattern must be a
    // writable string that ends with them.
    std::string pattern = (fs::temp_directory_path() / "stm-failure-db-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~temp_dir() {
    // The error_code form does not throw on a failed removal, which a destructor must not do.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& e : fs::directory_iterator(path)) all.push_back(e.path().filename().string());
    // Directory iteration has no fixed order; sorting makes names()[0] and the comparisons
    // repeatable.
    std::sort(all.begin(), all.end());
    return all;
  }
};

std::string read_file(const fs::path& p) {
  // Binary mode keeps line ends and nul bytes as they are on disk.
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FailureDbEntry, TextRoundTripsAnyText) {
  // Texts chosen to collide with the format: line breaks in the name, lines that begin with the
  // block marker, a line reading "end", a carriage return. The nul text gives its length, 8,
  // because a plain literal would stop at the nul.
  const std::vector<Db::entry> entries = {
      {"Counter", "stm1-AAAA", "   incr sut\n   get sut\n", "postcondition failed\n"},
      {"", "", "", ""},
      {"name\nwith lines", "t", "| looks like a block\n|\n\n", "\r\n end\nend"},
      {std::string("nul\0byte", 8), "t", std::string(5000, 'x'), "m"},
  };
  for (const Db::entry& e : entries) {
    const std::string text = Db::entry_text(e);
    const Db::parsed p = Db::parse_entry(text);
    ASSERT_TRUE(p.value) << p.error << "\n" << text;
    EXPECT_EQ(*p.value, e);
  }
  // Fixes the layout on disk. Each line of a text is written after "| ", and an empty line as a
  // bare "|". The input ends with a line break, so it has an empty last line, hence the "|" before
  // "message:".
  EXPECT_EQ(Db::entry_text(entries[0]),
            "stm failure entry 1\ntest:\n| Counter\ntoken: stm1-AAAA\ninput:\n|    incr sut\n"
            "|    get sut\n|\nmessage:\n| postcondition failed\n|\nend\n");
}

TEST(FailureDbEntry, DamagedTextsAreRefusedWithTheirReason) {
  const std::string good = Db::entry_text({"T", "tok", "in", "msg"});
  struct row {
    std::string text, reason;
  };
  // Cutting 4 characters removes the whole "end" line and cutting 1 just its line break; both are
  // refused, so a file short by a single byte is noticed, as is text after the end. "|x" is
  // refused because the marker needs its space.
  const std::vector<row> rows = {
      {"", "not a failure entry"},
      {"hello\n", "not a failure entry"},
      {"stm failure entry 2\ntest:\n| T\n", "of version 2, this program reads version 1"},
      {"stm failure entry \x01\x02\n", "of version ??"},
      {good.substr(0, good.size() - 4), "does not end with \"end\""},
      {good.substr(0, good.size() - 1), "does not end with \"end\""},
      {good + "more\n", "does not end with \"end\""},
      {"stm failure entry 1\ntest:\ntoken: x\n", "its test is missing"},
      {"stm failure entry 1\ntest:\n|x\n", "its test is missing"},
      {"stm failure entry 1\ntest:\n| T\ntoken x\n", "its token is missing"},
      {"stm failure entry 1\ntest:\n| T\ntoken: x\nmessage:\n", "its input is missing"},
  };
  for (const row& r : rows) {
    const Db::parsed p = Db::parse_entry(r.text);
    EXPECT_FALSE(p.value) << r.text;
    // The reason is searched for within the error, which may say more around it.
    EXPECT_NE(p.error.find(r.reason), std::string::npos) << r.text << ": " << p.error;
  }
}

// `text` with a few random edits: bytes flipped, cut, doubled, inserted
// (line breaks and the block marker among them, to reach the parser's cases).
std::string mutated(std::string text, QCheck::Random_state& st) {
  static const std::string inserts[] = {"\n", "| ", "|", "end\n", "token: ", "\0", "stm1-"};
  const int edits = static_cast<int>(st.in_range(1, 4));
  for (int e = 0; e < edits; ++e) {
    // An earlier cut may have left the text empty, and then 0 is the only valid position.
    const std::size_t at = text.empty() ? 0 : st.below(text.size());
    switch (st.below(4)) {
      case 0:
        if (!text.empty()) text[at] = static_cast<char>(st.below(256));
        break;
      case 1:
        text.resize(at);
        break;
      case 2:
        // Doubles up to 39 characters; substr stops at the end of the text, so a position near the
        // end is fine.
        text.insert(at, text.substr(at, st.below(40)));
        break;
      default:
        text.insert(at, inserts[st.below(std::size(inserts))]);
    }
  }
  return text;
}

// Damaged files of every kind: the reader refuses them with a reason, or
// reads a text that writes back as itself; it never throws or crashes.
TEST(FailureDbEntry, MutatedEntriesAndTokensNeverBreakTheReader) {
  // Starts from an entry with a token that decodes, so the edits damage something valid and reach
  // deep into both readers.
  QCheck::Replay::token t;
  t.test = QCheck::Replay::hash("T");
  t.path.steps = {3, 0, 12};
  const std::string token = QCheck::Replay::encode(t);
  const std::string good = Db::entry_text({"T", token, "[1; 2]\n[3]", "found a 7\n"});
  QCheck::Random_state st = QCheck::Random_state::make(17);
  int refused = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::string text = mutated(good, st);
    const Db::parsed p = Db::parse_entry(text);
    if (!p.value) {
      EXPECT_FALSE(p.error.empty()) << text;
      ++refused;
      continue;
    }
    // What was accepted must survive being written and read again. Entries are compared, not
    // bytes.
    const Db::parsed again = Db::parse_entry(Db::entry_text(*p.value));
    ASSERT_TRUE(again.value) << text;
    EXPECT_EQ(*again.value, *p.value) << text;
    // The entry reader takes the token as plain text, so an accepted entry may still hold a
    // damaged token. That is judged here: it either decodes and encodes back to the same value, or
    // gives a reason.
    const QCheck::Replay::decoded d = QCheck::Replay::decode(p.value->token);
    if (d.value) {
      EXPECT_EQ(QCheck::Replay::decode(QCheck::Replay::encode(*d.value)).value, d.value);
    } else {
      EXPECT_FALSE(d.error.empty()) << p.value->token;
    }
  }
  EXPECT_GT(refused, 1000);  // the edits reach the refusals, not only the blocks' text
}

// Uses the writer as the test's name, so that entries_of can pick out one writer's entries, and
// gives each i its own token, input length and message, so that no two are alike.
Db::entry numbered(int writer, int i) {
  return {"writer " + std::to_string(writer), "token " + std::to_string(i),
          std::string(static_cast<std::size_t>(2000 + i), 'c'), "message " + std::to_string(i)};
}

TEST(FailureDbStore, EightProcessesAtOnceLoseNoEntry) {
  const temp_dir dir;
  constexpr int writers = 8, each = 25;
  std::vector<pid_t> children;
  for (int w = 0; w < writers; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // A failed expectation in the child would not reach the parent's results, so the child
      // counts its failed stores (store returns an empty text on success) and reports them by its
      // exit status.
      int failures = 0;
      for (int i = 0; i < each; ++i)
        failures += !Db::store(dir.path.string(), numbered(w, i)).empty();
      // Leaves without running destructors. A normal return would destroy the child's copy of dir,
      // deleting the directory the others still write to, and go on running tests in the child.
      std::_Exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit status has a meaning only after a normal exit, so WIFEXITED is asked first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // 8 writers with 25 entries each give 200 files. The exact count also shows that no temporary
  // file was left behind.
  EXPECT_EQ(dir.names().size(), static_cast<std::size_t>(writers * each));
  for (int w = 0; w < writers; ++w) {
    const Db::listing l = Db::entries_of(dir.path.string(), "writer " + std::to_string(w));
    EXPECT_TRUE(l.warnings.empty());
    ASSERT_EQ(l.entries.size(), static_cast<std::size_t>(each));
    for (const Db::stored& s : l.entries) EXPECT_EQ(s.value.test, "writer " + std::to_string(w));
  }
}

TEST(FailureDbStore, AWriterKilledAtAnyMomentLeavesOnlyWholeEntries) {
  const temp_dir dir;
  for (int round = 0; round < 6; ++round) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Large entries, so that a kill lands inside a write.
      for (int i = 0;; ++i) {
        // The child loops until it is killed, so it never gets back to the code of the parent.
        Db::entry e = numbered(round, i);
        e.input.assign(200000, 'k');
        (void)Db::store(dir.path.string(), e);
      }
    }
    // The wait grows from 3000 to 15500 microseconds over the six rounds, so that the kills fall
    // at different points of the writing.
    std::this_thread::sleep_for(std::chrono::microseconds(3000 + 2500 * round));
    ::kill(pid, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so nothing is still writing when the directory is read
    // below.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  }
  int whole = 0;
  for (const std::string& name : dir.names()) {
    if (name.rfind(".tmp-", 0) == 0) continue;  // a write that never completed
    // Any file under its final name must parse completely; a partial one may exist only under a
    // temporary name.
    const Db::parsed p = Db::parse_entry(read_file(dir.path / name));
    EXPECT_TRUE(p.value) << name << ": " << p.error;
    ++whole;
  }
  // Without at least one finished entry the loop above would have checked nothing.
  EXPECT_GT(whole, 0);
  // Leftover temporary files must not cause warnings for later readers either.
  for (int round = 0; round < 6; ++round) {
    EXPECT_TRUE(
        Db::entries_of(dir.path.string(), "writer " + std::to_string(round)).warnings.empty());
  }
}

// A property over lists of small numbers that fails when `broken` and a
// list holds a 7; the inputs drawn are counted.
struct subject {
  // Plays the part of the bug: clearing it fixes the property without changing the test's name or
  // generator, so stored tokens still apply.
  bool broken = true;
  int drawn = 0;
  // Both lambdas hold a pointer to this subject, so it must outlive the test it returns.
  QCheck::Test::t test() {
    QCheck::Gen::gen<std::vector<std::int64_t>> list = QCheck::Gen::list(QCheck::Gen::int_bound(9));
    auto arb = QCheck::make<std::vector<std::int64_t>>(
        [this, list](QCheck::Random_state& st) {
          // Counts calls of the generator, not of the property: a replayed case adds 1, while
          // shrinking it adds nothing.
          ++drawn;
          return list(st);
        },
        QCheck::Print::list<std::int64_t>(QCheck::Print::int_),
        QCheck::Shrink::list<std::int64_t>(QCheck::Shrink::int_));
    return QCheck::Test::make(300, "holds no 7", arb, [this](const std::vector<std::int64_t>& xs) {
      for (std::int64_t x : xs) {
        if (broken && x == 7) QCheck2::Test::fail_reportf("found a 7");
      }
      return true;
    });
  }
  // Resets the counter, so drawn tells about the latest run alone.
  QCheck::Test::kept_result run(const std::string& dir, std::int64_t seed) {
    drawn = 0;
    QCheck::Random_state st = QCheck::Random_state::make(seed);
    QCheck::Test::keep_settings keep;
    keep.failure_db = dir;
    return QCheck::Test::check_kept(test(), st, false, nullptr, false, keep);
  }
};

// A replay token given to the run: its case alone when it still fails,
// a clear note and the random cases when it does not.
TEST(KeptRun, ATokenRunsItsCaseAloneOrSaysWhyNot) {
  subject s;
  // The failure found here with seed 11 supplies the token that the rows below replay.
  const QCheck::Test::kept_result found = s.run("", 11);
  ASSERT_TRUE(found.token);
  QCheck::Replay::token off_path = *found.token;
  off_path.path.steps.push_back(1000000);  // a step past every candidate
  struct row {
    const char* what;
    QCheck::Replay::token token;
    bool broken;
    QCheck::Test::state outcome;
    int drawn;
    std::string note;  // "" for none
  };
  // When the token's case passes now, it costs one draw and the full 300 random cases follow. When
  // the last step leads nowhere, the steps before it still reach the failure, so one draw is
  // enough and a note tells how many steps held.
  const std::vector<row> rows = {
      {"still failing", *found.token, true, QCheck::Test::state::failed, 1, ""},
      {"fixed", *found.token, false, QCheck::Test::state::success, 1 + 300,
       "no longer reproduces a failure of holds no 7: its case passes now"},
      {"steps that no longer hold", off_path, true, QCheck::Test::state::failed, 1,
       "of its " + std::to_string(off_path.path.steps.size()) +
           " recorded shrink steps still hold"},
  };
  for (const row& r : rows) {
    s.broken = r.broken;
    // check_kept is called directly here, not through run, so the counter is reset by hand.
    s.drawn = 0;
    // Seed 99 is not the seed the failure was found with, so the case must come from the token and
    // not from the random stream.
    QCheck::Random_state st = QCheck::Random_state::make(99);
    QCheck::Test::keep_settings keep;
    keep.token = r.token;
    const QCheck::Test::kept_result k =
        QCheck::Test::check_kept(s.test(), st, false, nullptr, false, keep);
    EXPECT_EQ(k.r.outcome, r.outcome) << r.what;
    EXPECT_EQ(s.drawn, r.drawn) << r.what;
    if (r.note.empty()) {
      // gtest evaluates the streamed text only when the check fails, so front() is not called on
      // an empty list.
      EXPECT_TRUE(k.notes.empty()) << r.what << ": " << k.notes.front();
      EXPECT_EQ(k.from, QCheck::Test::kept_result::origin::token) << r.what;
    } else {
      ASSERT_EQ(k.notes.size(), 1u) << r.what;
      EXPECT_NE(k.notes[0].find(r.note), std::string::npos) << k.notes[0];
    }
    if (r.outcome == QCheck::Test::state::failed) {
      EXPECT_EQ(k.r.instances.at(0).text, "[7]") << r.what;
    }
  }
}

TEST(FailureDbRun, AStoredFailureRunsBeforeAnyRandomCaseUntilItIsFixed) {
  const temp_dir dir;
  subject s;
  const QCheck::Test::kept_result first = s.run(dir.path.string(), 11);
  ASSERT_EQ(first.r.outcome, QCheck::Test::state::failed);
  EXPECT_EQ(first.from, QCheck::Test::kept_result::origin::random);
  EXPECT_GT(s.drawn, 1);  // the seed's first cases pass
  ASSERT_EQ(dir.names().size(), 1u);
  // The file is read and parsed directly, to check what is on disk apart from what the run
  // reports.
  const Db::parsed stored = Db::parse_entry(read_file(dir.path / dir.names()[0]));
  ASSERT_TRUE(stored.value);
  EXPECT_EQ(stored.value->input, "[7]");
  EXPECT_EQ(stored.value->message, "found a 7\n");
  EXPECT_EQ(stored.value->token, QCheck::Replay::encode(*first.token));

  // Another seed: the stored case is the first and only one drawn.
  const QCheck::Test::kept_result second = s.run(dir.path.string(), 99);
  EXPECT_EQ(second.from, QCheck::Test::kept_result::origin::stored);
  EXPECT_EQ(second.r.outcome, QCheck::Test::state::failed);
  EXPECT_EQ(s.drawn, 1);
  EXPECT_EQ(second.r.instances.at(0).text, "[7]");
  EXPECT_TRUE(second.notes.empty());
  // Replaying a stored failure must not add a second entry for it.
  EXPECT_EQ(dir.names().size(), 1u);

  // Fixed: the entry is removed, said so, and the random cases run.
  s.broken = false;
  const QCheck::Test::kept_result third = s.run(dir.path.string(), 99);
  EXPECT_EQ(third.r.outcome, QCheck::Test::state::success);
  ASSERT_EQ(third.fixed.size(), 1u);
  EXPECT_NE(third.fixed[0].find("passes now; removed it"), std::string::npos);
  // One draw for the stored case, which passes now, then the 300 random ones.
  EXPECT_EQ(s.drawn, 1 + 300);
  EXPECT_TRUE(dir.names().empty());
}

TEST(FailureDbRun, AStoredFailureIsShrunkFurtherAndReplaced) {
  const temp_dir dir;
  subject s;
  const QCheck::Test::kept_result first = s.run(dir.path.string(), 11);
  ASSERT_TRUE(first.token);
  // An older entry of the same failure, before any shrink step.
  QCheck::Replay::token unshrunk = *first.token;
  // A token without steps points at the case as it was drawn, before any shrinking.
  unshrunk.path.steps.clear();
  const std::string old_token = QCheck::Replay::encode(unshrunk);
  // Removes the entry of the first run, so the older one is the only thing to replay.
  fs::remove(dir.path / dir.names()[0]);
  // The input text is a mere placeholder: the replay works from the token, as the "[7]" found
  // below shows.
  ASSERT_EQ(Db::store(dir.path.string(), {"holds no 7", old_token, "[?]", "found a 7\n"}), "");

  const QCheck::Test::kept_result again = s.run(dir.path.string(), 11);
  EXPECT_EQ(again.from, QCheck::Test::kept_result::origin::stored);
  EXPECT_EQ(s.drawn, 1);
  EXPECT_EQ(again.r.instances.at(0).text, "[7]");
  // Still one file: the further shrunk entry takes the place of the old one.
  ASSERT_EQ(dir.names().size(), 1u);
  const Db::parsed now = Db::parse_entry(read_file(dir.path / dir.names()[0]));
  ASSERT_TRUE(now.value);
  // Shrinking again from the drawn case takes the same steps as the first run, so it ends with the
  // same token.
  EXPECT_EQ(now.value->token, QCheck::Replay::encode(*first.token));
  EXPECT_EQ(now.value->input, "[7]");
}

TEST(FailureDbRun, UntrustedFilesAreSkippedWithAWarning) {
  const temp_dir dir;
  subject s;
  // The first 9 characters of a file name, up to and including the dash, depend on the test. With
  // them the files below look like entries of "holds no 7" and have to be opened.
  const std::string prefix = Db::file_name({"holds no 7", "", "", ""}).substr(0, 9);
  QCheck::Replay::token other;
  other.test = QCheck::Replay::hash("another test");
  struct row {
    std::string file, text, warning;
  };
  // Each row gets one step further before it is refused: no entry at all, an unknown version, an
  // entry naming another test, a token that does not decode, a token that decodes but belongs to
  // another test. The last is a file cut off inside its token line.
  const std::vector<row> rows = {
      {prefix + "00000001.failure", "garbage", "not a failure entry"},
      {prefix + "00000002.failure", "stm failure entry 7\n", "of version 7"},
      {prefix + "00000003.failure", Db::entry_text({"another test", "t", "i", "m"}),
       "a failure of another test"},
      {prefix + "00000004.failure", Db::entry_text({"holds no 7", "stm1-zz", "i", "m"}),
       "its token is not valid"},
      {prefix + "00000005.failure",
       Db::entry_text({"holds no 7", QCheck::Replay::encode(other), "i", "m"}),
       "its token is of another test"},
      {prefix + "00000006.failure",
       "stm failure entry 1\ntest:\n| holds no 7\ntoken: ", "its token is missing"},
  };
  for (const row& r : rows) std::ofstream(dir.path / r.file, std::ios::binary) << r.text;
  // Files of other tests and stray files are not looked at.
  std::ofstream(dir.path / "0badf00d-00000000.failure") << "garbage";
  std::ofstream(dir.path / "README") << "kept by CI";

  // With the property fixed no new failure is stored, so the number of files at the end depends
  // only on what was skipped.
  s.broken = false;
  const QCheck::Test::kept_result k = s.run(dir.path.string(), 3);
  EXPECT_EQ(k.r.outcome, QCheck::Test::state::success);
  // One note for each refused file and none for the two stray ones.
  ASSERT_EQ(k.notes.size(), rows.size());
  for (const row& r : rows) {
    // Finds the note by its file name, so the order of the notes does not matter.
    const auto note = std::find_if(k.notes.begin(), k.notes.end(), [&](const std::string& n) {
      return n.find(r.file) != std::string::npos;
    });
    ASSERT_NE(note, k.notes.end()) << r.file;
    EXPECT_NE(note->find(r.warning), std::string::npos) << *note;
  }
  // Skipped files stay for whoever wants to look at them.
  EXPECT_EQ(dir.names().size(), rows.size() + 2);
}

TEST(FailureDbRun, AnUnwritableDatabaseIsNotedAndTheFailureStillReported) {
  subject s;
  // No directory can be created under /proc, whatever rights the user has, so storing fails there
  // even for root.
  const QCheck::Test::kept_result k = s.run("/proc/self/no-such-dir", 11);
  // The failed store becomes a note and must not hide or change the failure that was found.
  EXPECT_EQ(k.r.outcome, QCheck::Test::state::failed);
  ASSERT_EQ(k.notes.size(), 1u);
  EXPECT_NE(k.notes[0].find("could not store the failure of holds no 7"), std::string::npos)
      << k.notes[0];
}

}  // namespace
