#!/usr/bin/env bash
# Compile time of our Path-model sources beside the peer's Path file, in one
# run: each file is compiled REPEATS times (default 5), the files taking turns
# so that a slow spell of the machine hits all of them, then the median
# seconds of each and its ratio to the peer's median are printed.
#   bench/compile_time.sh BUILD_DIR [PEER_FILE]
#     BUILD_DIR  a configured build folder; its compile_commands.json gives
#                our files' commands (include paths, defines, warnings,
#                language level)
#     PEER_FILE  default: the C++ peer's Path file in shared/bench-peers beside
#                the checkout (for a git worktree: beside its main checkout),
#                compiled with its own minimal flags against the peer's
#                headers as installed (librapidcheck-dev, which
#                shared/bench-peers/run_all.sh installs)
#   REPEATS      compilations per file (default 5)
#   CXX          the compiler for every file (default g++-12)
#   MEASURE      seconds (default), or instructions: the instructions the
#                compiler executes (valgrind's cachegrind, every process of
#                the driver counted), which a busy machine does not change;
#                each file is then compiled once unless REPEATS is set
# Every file is compiled at -O2 without debug information (the build's -O and
# -g flags are replaced), to an object file in a temporary folder.
# gtest:one_test, a file of one test that includes only GoogleTest's header,
# is what a GoogleTest file costs before it tests anything: read the GoogleTest
# example beside it.
set -euo pipefail
[ $# -ge 1 ] || {
  echo "usage: bench/compile_time.sh BUILD_DIR [PEER_FILE]" >&2
  exit 2
}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
peer_rel=shared/bench-peers/rapidcheck/path_rc.cpp
peer=${2:-$root/../$peer_rel}
if [ $# -lt 2 ] && [ ! -f "$peer" ]; then
  # A worktree's main checkout holds the repository's common git folder.
  common=$(git -C "$root" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
  [ -n "$common" ] && peer=$(dirname "$common")/../$peer_rel
fi
measure=${MEASURE:-seconds}
case $measure in
seconds) repeats=${REPEATS:-5} ;;
instructions)
  repeats=${REPEATS:-1}
  command -v valgrind >/dev/null || {
    echo "compile_time: MEASURE=instructions needs valgrind" >&2
    exit 1
  }
  ;;
*)
  echo "compile_time: MEASURE is seconds or instructions, not $measure" >&2
  exit 2
  ;;
esac
cxx=${CXX:-g++-12}
[ -f "$build/compile_commands.json" ] || {
  echo "compile_time: no compile_commands.json in $build" >&2
  exit 1
}
[ -f "$peer" ] || {
  echo "compile_time: no peer file $peer" >&2
  exit 1
}
echo '#include <rapidcheck.h>' | "$cxx" -std=c++17 -fsyntax-only -x c++ - 2>/dev/null || {
  echo "compile_time: the peer's headers are missing (apt-get install librapidcheck-dev)" >&2
  exit 1
}
# instances.cpp compiles the engine and the bridge for the Path specification
# that path_test.cpp only declares; read the two figures together.
# The examples are the test files a user writes: each defines its
# specification and its test in one file.
ours=(bin/main/src/path_test.cpp bin/main/src/instances.cpp bench/path_scenarios/specs.cpp
  bench/path_scenarios/scenarios.cpp tests/readme_example/counter_test.cpp
  examples/counter/counter_test.cpp examples/ring_buffer/ring_buffer_test.cpp
  examples/kv_store/kv_store_test.cpp examples/gtest/counter_gtest.cpp
  examples/bridge_reports/phone_book_test.cpp examples/parallel_counter/parallel_counter_test.cpp
  examples/parallel_counter/parallel_counter_racy_test.cpp
  examples/parallel_counter/parallel_counter_three_test.cpp
  examples/parallel_counter/parallel_counter_lanes_test.cpp examples/parallel_map/parallel_map_test.cpp
  examples/parallel_map/parallel_map_split_test.cpp examples/controlled/racy_counter_test.cpp
  examples/controlled/deadlock_test.cpp examples/controlled/racy_stack_test.cpp
  examples/controlled/correct_counter_test.cpp examples/controlled/correct_bank_test.cpp
  examples/controlled/correct_stack_test.cpp)
# What a GoogleTest file costs before it tests anything: one test and only
# GoogleTest's header, compiled with the GoogleTest example's command.
gtest_example=examples/gtest/counter_gtest.cpp
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One command file per source, one argument a line: the build's command with
# our compiler, -O2, no -g, no dependency output, the object in $work.
printf '#include <gtest/gtest.h>\n\nTEST(One, Test) { EXPECT_EQ(1, 1); }\n' >"$work/gtest_one_test.cpp"
ours+=("$gtest_example")
python3 - "$build/compile_commands.json" "$root" "$work" "$cxx" "${ours[@]}" <<'EOF'
import json, os, shlex, sys
db, root, work, cxx, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
entries = {os.path.realpath(os.path.join(e["directory"], e["file"])): e for e in json.load(open(db))}
for i, rel in enumerate(files):
    path = os.path.realpath(os.path.join(root, rel))
    e = entries.get(path)
    compiled = path
    if e is None:
        # A test program built as one unit (STM_UNITY_TESTS) lists its unit,
        # not its sources: the unit's command compiles the source alone.
        unit_dir = os.path.join(os.path.realpath(os.path.dirname(db)), os.path.dirname(rel), "CMakeFiles")
        units = [p for p in entries if p.startswith(unit_dir + os.sep) and os.sep + "Unity" + os.sep in p]
        if len(units) != 1:
            sys.exit(f"compile_time: {rel} is not in {db}")
        e, compiled = entries[units[0]], units[0]
    args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
    if compiled != path:
        args = [path if os.path.realpath(os.path.join(e["directory"], a)) == compiled else a for a in args]
    # The last file is the GoogleTest example's command over the one-test file.
    source = os.path.join(work, "gtest_one_test.cpp") if i == len(files) - 1 else None
    out, skip = [cxx], False
    for a in args[1:]:
        if skip:
            skip = False
        elif a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif a in ("-MD", "-MMD") or a.startswith(("-O", "-g")):
            pass
        elif source is not None and os.path.realpath(os.path.join(e["directory"], a)) == path:
            out.append(source)
        else:
            out.append(a)
    out += ["-O2", "-o", os.path.join(work, f"{i}.o")]
    with open(os.path.join(work, f"{i}.args"), "w") as f:
        f.write(e["directory"] + "\n" + "\n".join(out) + "\n")
EOF
names=("${ours[@]}" "peer:$(basename "$peer")")
names[${#ours[@]} - 1]=gtest:one_test
n=${#ours[@]}
printf '%s\n' "$build" "$cxx" -O2 -std=c++17 -o "$work/$n.o" -c "$peer" >"$work/$n.args"

# Compiles file I once and prints the seconds it took, or the instructions.
compile_once() {
  local dir args
  { read -r dir && mapfile -t args; } <"$work/$1.args"
  if [ "$measure" = instructions ]; then
    local log="$work/$1.cachegrind"
    (cd "$dir" && valgrind --tool=cachegrind --cache-sim=no --trace-children=yes \
      --cachegrind-out-file=/dev/null --log-file="$log.%p" "${args[@]}") || {
      echo "compile_time: compiling ${names[$1]} failed" >&2
      exit 1
    }
    cat "$log".* | awk '/I *refs/ {gsub(",", "", $NF); s += $NF} END {print s}'
    rm -f "$log".*
    return
  fi
  local start end
  start=$(date +%s.%N)
  (cd "$dir" && "${args[@]}") || {
    echo "compile_time: compiling ${names[$1]} failed" >&2
    exit 1
  }
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

echo "# $(date -u +%FT%TZ) $(nproc) cpus, load $(cut -d' ' -f1-3 /proc/loadavg);" \
  "$cxx $("$cxx" -dumpfullversion), MEASURE=$measure REPEATS=$repeats"
for ((r = 0; r < repeats; r++)); do
  for ((i = 0; i <= n; i++)); do
    echo "file=${names[$i]} $measure=$(compile_once "$i")" | tee -a "$work/times"
  done
done
python3 - "$work/times" "${names[$n]}" "$measure" <<'EOF'
import statistics, sys
times, peer, measure = {}, sys.argv[2], sys.argv[3]
for line in open(sys.argv[1]):
    kv = dict(f.split("=", 1) for f in line.split())
    times.setdefault(kv["file"], []).append(float(kv[measure]))
peer_median = statistics.median(times[peer])
for name, ts in times.items():
    m = statistics.median(ts)
    if measure == "instructions":
        shown = f"instructions={m / 1e9:.2f}G"
    else:
        shown = f"seconds={m:.3f} range={min(ts):.3f}..{max(ts):.3f}"
    print(f"median file={name} {shown} ours_over_peer={m / peer_median:.2f}")
EOF
