// The thorough shrinker of command sequences, chosen by declaring
// `STM::shrink_mode<S> = STM::shrinking::thorough` (see "STM/spec.h"),
// and the deep shrinker that the ready-made tests use in the thorough mode
// (`shrink_list_deep`), which adds the candidates that leave the thorough
// shrinker's local minima: runs of adjacent commands and any three or four
// commands removed at once, and a removal together with the change of one
// remaining command.
//
// It offers, after the logarithmic spine candidates of the standard
// shrinker, candidates that can reach a sequence from which no single
// command can go: the cut after the failing call, every single command and
// every adjacent pair removed, then commands shrunk in place one at a time
// and, on short sequences, two at a time. Each shrink step restarts the
// enumeration on the smaller sequence, so the passes repeat until none of
// their candidates fails any more.
//
// Where the run stopped: the sequential checks of the engine, of the public
// sequential test and of the bridge note, per thread, how many calls the
// last run executed before a check failed, with the length of its list.
// The check loop runs the property on the current failing list right
// before it asks the shrinker for that list's candidates (and every kept
// candidate is one that just failed), so the note read when the shrinker is
// called describes that list. A note for a list of another length is
// ignored; a wrong cut would only be one more candidate that passes.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "qcheck/iter.h"
#include "qcheck/shrink.h"

namespace STM::Internal {

/// Where the last sequential run of this thread stopped: `executed` calls of
/// a list of `length` commands ran, the last of them failing its check.
struct failing_call {
  std::size_t length = 0;
  std::size_t executed = 0;
};

/// Notes that a run of a list of `length` commands failed at call `executed`
/// (counted from 1).
void note_failing_call(std::size_t length, std::size_t executed) noexcept;
/// Forgets the note: called when a run starts, so that a run that ends
/// otherwise (passing, or by an exception) leaves none behind.
void forget_failing_call() noexcept;
/// The note of the last run on this thread, if its check failed.
std::optional<failing_call> last_failing_call() noexcept;

/// Sequences of at most this many commands also get the candidates that
/// shrink two commands at once (their number grows with the square of the
/// length): a value several commands share, such as a vertex added by one
/// and used by another, can then shrink in all of them.
inline constexpr std::size_t pairwise_shrink_limit = 12;

/// The thorough candidates for the failing list `cmds`, in this order: the
/// spine candidates (`QCheck::Shrink::list_spine`); the first
/// `last_failing_call()->executed` commands, when the note is for a list of
/// this length and some commands were not run; `cmds` without command i,
/// for i from the first; without commands i and i + 1; with command i
/// replaced by each candidate of `elem`; and, for lists of at most
/// `pairwise_shrink_limit` commands, with commands i < j both replaced by a
/// candidate of `elem`. Candidates are built as the enumeration reaches them.
template <class Cmd>
QCheck::Iter::iter<std::vector<Cmd>> shrink_list_thorough(
    const std::optional<QCheck::Shrink::shrinker<Cmd>>& elem, const std::vector<Cmd>& cmds);

/// The removals the thorough shrinker offers after the spine's, front to
/// back, each passed to `k` until it returns false: `cmds` without command i
/// (on lists of more than four, where the spine has not offered them all);
/// without commands i and i + 1; and, on lists of at most
/// `pairwise_shrink_limit` commands, without any other two. False when `k`
/// stopped the enumeration.
template <class Cmd>
bool thorough_removals(const std::vector<Cmd>& cmds, QCheck::Iter::consumer<std::vector<Cmd>> k);

/// On lists of at most `pairwise_shrink_limit` commands, `cmds` with
/// commands i < j both replaced by one of their candidates, where
/// `elem_at(n, c)` gives the candidates (a `QCheck::Iter::iter<Cmd>`) of
/// command `c` at position n; nothing on longer lists. False when `k`
/// stopped the enumeration.
template <class Cmd, class Elem_at>
bool thorough_pair_shrinks(const Elem_at& elem_at, const std::vector<Cmd>& cmds,
                           QCheck::Iter::consumer<std::vector<Cmd>> k);

/// Runs of 3 .. `run_removal_limit` adjacent commands are removed at once by
/// the deep shrinker (each length costs one candidate per position): a
/// block whose commands only cancel out together, such as a push and the
/// pops that undo it, can then go, where removing part of it changes the
/// state the rest relies on.
inline constexpr std::size_t run_removal_limit = 8;

/// Sequences of at most this many commands also get the removals of any
/// three and any four commands (at most 220 + 495 candidates): the
/// commands that cancel out together need not be adjacent, such as a step
/// up and the steps down that undo it spread among others.
inline constexpr std::size_t subset_removal_limit = 12;

/// Sequences of at most this many commands also get the candidates that
/// remove one command and shrink one other at once (about n x n x the
/// command's candidates): a command that refers to what the removed one
/// made, such as the index of the last element pushed, must change with it.
inline constexpr std::size_t removal_change_limit = 24;

/// The deep candidates for the failing list `cmds`, the default of the
/// ready-made tests, in this order: the spine candidates; the cut after
/// the failing call; the thorough removals (`thorough_removals`); the
/// removals of every run of 3 .. `run_removal_limit` adjacent commands;
/// each command replaced by each of its candidates; on lists of at most
/// `subset_removal_limit` commands, the removals of any three and any four
/// commands; the thorough pair shrinks (`thorough_pair_shrinks`); and, on
/// lists of at most `removal_change_limit` commands, `cmds` without command
/// i and with another command j replaced by one of its candidates (i from
/// the first, then j). The costly passes come last: the check loop reaches
/// them only from a list that none of the cheaper candidates shortens or
/// changes.
template <class Cmd>
QCheck::Iter::iter<std::vector<Cmd>> shrink_list_deep(
    const std::optional<QCheck::Shrink::shrinker<Cmd>>& elem, const std::vector<Cmd>& cmds);

/// Removals of every run of 3 .. `run_removal_limit` adjacent commands
/// (shorter runs first, front to back; never the whole list). False when
/// `k` stopped the enumeration.
template <class Cmd>
bool run_removals(const std::vector<Cmd>& cmds, QCheck::Iter::consumer<std::vector<Cmd>> k);

/// On lists of at most `subset_removal_limit` commands, `cmds` without any
/// three, then any four of its commands (in the lexicographic order of
/// their positions), never all of them. False when `k` stopped the
/// enumeration.
template <class Cmd>
bool subset_removals(const std::vector<Cmd>& cmds, QCheck::Iter::consumer<std::vector<Cmd>> k);

/// On lists of at most `removal_change_limit` commands, `cmds` without
/// command i and with command j != i replaced by a candidate of
/// `elem_at(j, c)` (a `QCheck::Iter::iter<Cmd>`); nothing on longer lists.
/// False when `k` stopped the enumeration.
template <class Cmd, class Elem_at>
bool removal_changes(const Elem_at& elem_at, const std::vector<Cmd>& cmds,
                     QCheck::Iter::consumer<std::vector<Cmd>> k);

// ---------------------------------------------------------------------------

namespace detail {

inline thread_local std::optional<failing_call> failing_call_note;

/// `cmds` without the `count` commands from position `at`.
template <class Cmd>
std::vector<Cmd> without(const std::vector<Cmd>& cmds, std::size_t at, std::size_t count) {
  std::vector<Cmd> out;
  out.reserve(cmds.size() - count);
  out.insert(out.end(), cmds.begin(), cmds.begin() + static_cast<std::ptrdiff_t>(at));
  out.insert(out.end(), cmds.begin() + static_cast<std::ptrdiff_t>(at + count), cmds.end());
  return out;
}

/// Removals of `count` adjacent commands, front to back.
template <class Cmd>
bool remove_runs(const std::vector<Cmd>& cmds, std::size_t count,
                 QCheck::Iter::consumer<std::vector<Cmd>> k) {
  for (std::size_t i = 0; i + count <= cmds.size(); ++i) {
    if (!k(without(cmds, i, count))) return false;
  }
  return true;
}

/// Removals of two commands i + 1 < j (the adjacent ones are offered before).
template <class Cmd>
bool remove_pairs(const std::vector<Cmd>& cmds, QCheck::Iter::consumer<std::vector<Cmd>> k) {
  for (std::size_t i = 0; i < cmds.size(); ++i) {
    for (std::size_t j = i + 2; j < cmds.size(); ++j) {
      std::vector<Cmd> out;
      out.reserve(cmds.size() - 2);
      for (std::size_t n = 0; n < cmds.size(); ++n) {
        if (n != i && n != j) out.push_back(cmds[n]);
      }
      if (!k(out)) return false;
    }
  }
  return true;
}

/// Commands i < j both replaced by one of their own candidates, those of
/// the command at position n given by `elem_at(n, command)`.
template <class Cmd, class Elem_at>
bool shrink_pairs(const Elem_at& elem_at, const std::vector<Cmd>& cmds,
                  QCheck::Iter::consumer<std::vector<Cmd>> k) {
  for (std::size_t i = 0; i < cmds.size(); ++i) {
    for (std::size_t j = i + 1; j < cmds.size(); ++j) {
      const bool more = elem_at(i, cmds[i])([&](const Cmd& ci) {
        return elem_at(j, cmds[j])([&](const Cmd& cj) {
          std::vector<Cmd> copy = cmds;
          copy[i] = ci;
          copy[j] = cj;
          return k(copy);
        });
      });
      if (!more) return false;
    }
  }
  return true;
}

}  // namespace detail

inline void note_failing_call(std::size_t length, std::size_t executed) noexcept {
  detail::failing_call_note = failing_call{length, executed};
}

inline void forget_failing_call() noexcept {
  detail::failing_call_note.reset();
}

inline std::optional<failing_call> last_failing_call() noexcept {
  return detail::failing_call_note;
}

template <class Cmd>
QCheck::Iter::iter<std::vector<Cmd>> shrink_list_thorough(
    const std::optional<QCheck::Shrink::shrinker<Cmd>>& elem, const std::vector<Cmd>& cmds) {
  using list = std::vector<Cmd>;
  // Read now, before any candidate runs and replaces the note.
  std::size_t cut = cmds.size();
  if (const std::optional<failing_call> note = last_failing_call();
      note && note->length == cmds.size() && note->executed < cmds.size()) {
    cut = note->executed;
  }
  return [elem, cmds, cut](QCheck::Iter::consumer<list> k) {
    if (!QCheck::Shrink::list_spine(cmds)(k)) return false;
    if (cut < cmds.size() &&
        !k(list(cmds.begin(), cmds.begin() + static_cast<std::ptrdiff_t>(cut))))
      return false;
    if (!thorough_removals(cmds, k)) return false;
    if (!elem) return true;
    if (!QCheck::Shrink::list_elems(*elem)(cmds)(k)) return false;
    return thorough_pair_shrinks([&e = *elem](std::size_t, const Cmd& c) { return e(c); }, cmds, k);
  };
}

template <class Cmd>
bool thorough_removals(const std::vector<Cmd>& cmds, QCheck::Iter::consumer<std::vector<Cmd>> k) {
  // Up to four commands the spine has already offered every single removal.
  if (cmds.size() > 4 && !detail::remove_runs(cmds, 1, k)) return false;
  if (!detail::remove_runs(cmds, 2, k)) return false;
  return cmds.size() > pairwise_shrink_limit || detail::remove_pairs(cmds, k);
}

template <class Cmd, class Elem_at>
bool thorough_pair_shrinks(const Elem_at& elem_at, const std::vector<Cmd>& cmds,
                           QCheck::Iter::consumer<std::vector<Cmd>> k) {
  return cmds.size() > pairwise_shrink_limit || detail::shrink_pairs(elem_at, cmds, k);
}

template <class Cmd>
bool run_removals(const std::vector<Cmd>& cmds, QCheck::Iter::consumer<std::vector<Cmd>> k) {
  for (std::size_t count = 3; count <= run_removal_limit && count < cmds.size(); ++count) {
    if (!detail::remove_runs(cmds, count, k)) return false;
  }
  return true;
}

namespace detail {

/// Removals of `count` commands at the positions of every increasing choice
/// from `first` on, after those already chosen in `removed`.
template <class Cmd>
bool remove_choices(const std::vector<Cmd>& cmds, std::size_t count, std::size_t first,
                    std::vector<std::size_t>& removed, QCheck::Iter::consumer<std::vector<Cmd>> k) {
  if (removed.size() == count) {
    std::vector<Cmd> out;
    out.reserve(cmds.size() - count);
    std::size_t next = 0;
    for (std::size_t n = 0; n < cmds.size(); ++n) {
      if (next < removed.size() && removed[next] == n) {
        ++next;
      } else {
        out.push_back(cmds[n]);
      }
    }
    return k(out);
  }
  for (std::size_t at = first; at + (count - removed.size()) <= cmds.size(); ++at) {
    removed.push_back(at);
    const bool more = remove_choices(cmds, count, at + 1, removed, k);
    removed.pop_back();
    if (!more) return false;
  }
  return true;
}

}  // namespace detail

template <class Cmd>
bool subset_removals(const std::vector<Cmd>& cmds, QCheck::Iter::consumer<std::vector<Cmd>> k) {
  if (cmds.size() > subset_removal_limit) return true;
  std::vector<std::size_t> removed;
  for (std::size_t count = 3; count <= 4 && count < cmds.size(); ++count) {
    if (!detail::remove_choices(cmds, count, 0, removed, k)) return false;
  }
  return true;
}

template <class Cmd, class Elem_at>
bool removal_changes(const Elem_at& elem_at, const std::vector<Cmd>& cmds,
                     QCheck::Iter::consumer<std::vector<Cmd>> k) {
  if (cmds.size() < 2 || cmds.size() > removal_change_limit) return true;
  for (std::size_t i = 0; i < cmds.size(); ++i) {
    const std::vector<Cmd> rest = detail::without(cmds, i, 1);
    for (std::size_t j = 0; j < rest.size(); ++j) {
      // Position j of `rest` is command j or j + 1 of `cmds`.
      const std::size_t from = j < i ? j : j + 1;
      const bool more = elem_at(from, cmds[from])([&](const Cmd& c) {
        std::vector<Cmd> copy = rest;
        copy[j] = c;
        return k(copy);
      });
      if (!more) return false;
    }
  }
  return true;
}

template <class Cmd>
QCheck::Iter::iter<std::vector<Cmd>> shrink_list_deep(
    const std::optional<QCheck::Shrink::shrinker<Cmd>>& elem, const std::vector<Cmd>& cmds) {
  using list = std::vector<Cmd>;
  std::size_t cut = cmds.size();
  if (const std::optional<failing_call> note = last_failing_call();
      note && note->length == cmds.size() && note->executed < cmds.size()) {
    cut = note->executed;
  }
  return [elem, cmds, cut](QCheck::Iter::consumer<list> k) {
    if (!QCheck::Shrink::list_spine(cmds)(k)) return false;
    if (cut < cmds.size() &&
        !k(list(cmds.begin(), cmds.begin() + static_cast<std::ptrdiff_t>(cut))))
      return false;
    if (!thorough_removals(cmds, k)) return false;
    if (!run_removals(cmds, k)) return false;
    // After the single changes: a step that a change makes does not pay
    // for the hundreds of subsets first.
    if (elem && !QCheck::Shrink::list_elems(*elem)(cmds)(k)) return false;
    if (!subset_removals(cmds, k)) return false;
    if (!elem) return true;
    const auto elem_at = [&e = *elem](std::size_t, const Cmd& c) { return e(c); };
    if (!thorough_pair_shrinks(elem_at, cmds, k)) return false;
    return removal_changes(elem_at, cmds, k);
  };
}

}  // namespace STM::Internal
