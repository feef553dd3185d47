/*
 * Runs one test with the failures recorded earlier taking precedence over a fresh search. A given
 * token is replayed first, then the stored failures, and the ordinary check runs only if none of
 * them reproduces. Whichever source supplies the result, its token, when it has one, is then
 * brought up to date in the failure database. Database trouble and differences from the recording
 * end up as notes and do not change the outcome.
 */
#include "qcheck/kept_failures.h"

#include "qcheck/failure_db.h"

namespace QCheck::Test {
namespace {

// The notes on a replay that failed again, where it differs from the
// recording: another kind of failure, another input, another message.
void compare(const Replay::token& recorded, const Replay::token& now, const replay_outcome& how,
             const std::string& what, std::vector<std::string>& notes) {
  if (recorded.errored != now.errored) {
    notes.push_back(what + " now " + (now.errored ? "raises an exception" : "fails") +
                    " where it " + (recorded.errored ? "raised an exception" : "failed"));
  }
  // With 3 of 7 steps followed, the note reads "3 of its 7 recorded shrink steps still hold".
  if (how.diverged) {
    notes.push_back(what + ": " + std::to_string(how.followed) + " of its " +
                    std::to_string(recorded.path.steps.size()) +
                    " recorded shrink steps still hold; shrinking searched on from there");
  }
  // The messages are compared only when the inputs agree, since a different input can be expected
  // to bring a different message.
  if (recorded.input != now.input) {
    notes.push_back(what + " shrinks to another input than the recorded one");
  } else if (recorded.message != now.message) {
    notes.push_back(what + " fails with another message than the recorded one");
  }
}

// Needs a result with a token and at least one instance: both are dereferenced unchecked. The
// first instance supplies the input text.
Failure_db::entry entry_of(const std::string& name, const kept_result& k) {
  return Failure_db::entry{name, Replay::encode(*k.token), k.r.instances.front().text,
                           Replay::failure_text(k.r)};
}

}  // namespace

// The random state, long_mode and statistics matter only to the ordinary check; a replay takes its
// path from the recording and leaves st untouched.
kept_result check_kept(const t& test, Random_state& st, bool long_mode, listener* events,
                       bool statistics, const keep_settings& keep) {
  kept_result k;
  const std::string& name = test.name();
  bool done = false;

  if (keep.token) {
    replay_outcome how;
    // Exactly the recorded failure: no search past its last step.
    result r = replay(test, keep.token->path, events, how, false);
    const std::string what = "the replay token";
    if (how.reproduced) {
      k.r = std::move(r);
      k.from = kept_result::origin::token;
      // The token is made anew from this replay's result and not copied from the recording, so
      // compare can show what has changed.
      k.token = Replay::token_of(name, k.r);
      if (k.token) compare(*keep.token, *k.token, how, what, k.notes);
      done = true;
    } else {
      // A token that no longer reproduces is only noted; done stays false and the search moves on
      // to the stored failures.
      k.notes.push_back(what + " " + Replay::encode(*keep.token) +
                        " no longer reproduces a failure of " + name +
                        ": its case passes now (the test, its generator or the code under test "
                        "changed); running the test normally");
    }
  }

  // Remember which stored entry reproduced, so that the end of the function can tell whether to
  // keep or replace it.
  std::string stored_file;
  std::string stored_token;
  if (!done && !keep.failure_db.empty()) {
    Failure_db::listing found = Failure_db::entries_of(keep.failure_db, name);
    for (std::string& w : found.warnings) k.notes.push_back("failure database: " + std::move(w));
    for (const Failure_db::stored& s : found.entries) {
      const Replay::decoded d = Replay::decode(s.value.token);
      // An entry whose token cannot be decoded, or belongs to another test, is skipped with a note
      // and its file stays in place.
      if (!d.value) {
        k.notes.push_back("failure database: skipped the stored failure " + s.file +
                          ": its token is not valid: " + d.error);
        continue;
      }
      if (d.value->test != Replay::hash(name)) {
        k.notes.push_back("failure database: skipped the stored failure " + s.file +
                          ": its token is of another test");
        continue;
      }
      replay_outcome how;
      result r = replay(test, d.value->path, events, how);
      if (how.reproduced) {
        k.r = std::move(r);
        k.from = kept_result::origin::stored;
        k.token = Replay::token_of(name, k.r);
        if (k.token) compare(*d.value, *k.token, how, "the stored failure " + s.file, k.notes);
        stored_file = s.file;
        stored_token = s.value.token;
        done = true;
        // The first stored failure that reproduces settles the result; later entries are not
        // replayed and remain for another run.
        break;
      }
      k.fixed.push_back("the stored failure " + s.file + " of " + name + " passes now; removed it");
      // The case passes now, so its entry is dropped and the loop tries the next one. A removal
      // that fails adds a note and does not stop the search.
      if (std::string why = Failure_db::remove(s.file); !why.empty()) {
        k.notes.push_back("failure database: " + why);
      }
    }
  }

  if (!done) {
    k.r = check(test, st, long_mode, events, statistics);
    // Without a token there is nothing to record, and the database step below is skipped.
    k.token = Replay::token_of(name, k.r);
  }

  if (k.token && !keep.failure_db.empty()) {
    const Failure_db::entry e = entry_of(name, k);
    // An unchanged token means the entry that was replayed already records this failure, so its
    // file is left alone. A failure found by the given token or by the ordinary check is stored
    // here too.
    if (e.token != stored_token) {
      // The new entry is stored before the old one is removed; if storing fails, the old file is
      // still there for the next run.
      if (std::string why = Failure_db::store(keep.failure_db, e); !why.empty()) {
        k.notes.push_back("failure database: could not store the failure of " + name + ": " + why);
      } else if (!stored_file.empty()) {
        // Shrunk further (or changed): the new entry replaces the old one.
        if (std::string gone = Failure_db::remove(stored_file); !gone.empty()) {
          k.notes.push_back("failure database: " + gone);
        }
      }
    }
  }
  return k;
}

}  // namespace QCheck::Test
