#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs the test program `main`.
# Arguments are passed on to `main` (for example --seed 42 or -v).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build"
if [ ! -x "$root/build/bin/main/main" ]; then
  echo "Built everything; the program main is not part of this build yet, so nothing was run." >&2
  exit 1
fi
exec "$root/build/bin/main/main" "$@"
