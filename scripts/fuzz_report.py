"""Checks the report of a specification's fuzz target.

  fuzz_report.py REGEX LOG [REPLAY_LOG]

LOG is the fuzzer's output when it found a failure, REPLAY_LOG the output of
the same binary run on the input it saved. The report is the text from the
test's "Test ... failed" line to the fuzzer's own crash line. Exits 0 when
LOG's report matches the Python regular expression REGEX and REPLAY_LOG, if
given, holds the same report; else prints why and exits 1.
"""
import re
import sys


def report(path):
    text = open(path, errors="replace").read()
    found = re.search(r"^Test .*? failed \(.*?(?=^==\d+== ERROR: libFuzzer)", text, re.M | re.S)
    return found.group(0) if found else None


def main(expect, log, replay=None):
    first = report(log)
    if first is None or not re.search(expect, first):
        print("fuzz_report: no report of the expected form in " + log, file=sys.stderr)
        return 1
    if replay is not None and report(replay) != first:
        print("fuzz_report: the saved input replays another report (" + replay + ")",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
