#!/usr/bin/env bash
# Loads the failure pictures of two controlled-mode examples (a race and a
# deadlock) in headless Chromium: the page's script must have run to its end
# (it marks the document "drawn"), the lanes and command spans must be in
# the DOM, the deadlock's wait-for edges too, and a screenshot of each must
# be a non-empty PNG. Uses the build folder BUILD_DIR (default build), as
# scripts/run-tests.sh leaves it.
# Usage: scripts/picture-check.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
examples="$build/examples/controlled"
bash "$root/scripts/setup.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# CI runs as root, where Chromium's sandbox cannot start.
browser() {
  timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-dev-shm-usage \
    --user-data-dir="$work/profile" "$@" 2>>"$work/chromium.log"
}

fail() {
  echo "picture-check: $*" >&2
  exit 1
}

check() {
  local example=$1 page=$2
  shift 2
  # The example fails (that is its point); its output must name the page.
  local out
  out=$(STM_PICTURE="$work/pictures" "$examples/example_controlled_$example" --seed 1 \
    --no-colors || true)
  grep -qF "picture of the failure: $work/pictures/$page" <<<"$out" ||
    fail "$example: no line naming $page in its output"
  local file="$work/pictures/$page"
  [ -s "$file" ] || fail "$example: $file is missing or empty"
  browser --dump-dom "file://$file" >"$work/$example.dom" ||
    fail "$example: chromium could not load $file"
  grep -q 'data-picture="drawn"' "$work/$example.dom" ||
    fail "$example: the page's script did not run to its end"
  local lanes spans
  lanes=$(grep -o 'class="lane"' "$work/$example.dom" | wc -l)
  spans=$(grep -o 'class="span ' "$work/$example.dom" | wc -l)
  [ "$lanes" -ge 2 ] || fail "$example: $lanes lanes in the DOM"
  [ "$spans" -ge 2 ] || fail "$example: $spans command spans in the DOM"
  for needle in "$@"; do
    grep -q "$needle" "$work/$example.dom" || fail "$example: no $needle in the DOM"
  done
  browser --screenshot="$work/$example.png" --window-size=1200,800 "file://$file" ||
    fail "$example: chromium took no screenshot"
  [ -s "$work/$example.png" ] && [ "$(head -c 8 "$work/$example.png" | od -An -tx1 | tr -d ' ')" = \
    89504e470d0a1a0a ] || fail "$example: the screenshot is not a PNG"
  echo "picture-check: $example: $lanes lanes, $spans spans, screenshot $(stat -c %s \
"$work/$example.png") bytes"
}

check racy_counter bounded_counter.html 'class="step preempt'
check deadlock bank.html 'class="edge wait"' 'class="edge hold"'
