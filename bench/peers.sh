#!/usr/bin/env bash
# Runs the Path benchmark beside the shared peer harnesses (other
# property-testing libraries on the same model) in one run, so that the
# figures are taken side by side on the same machine at the same time.
#   bench/peers.sh PATH_SCENARIOS [PEERS_DIR]
#     PATH_SCENARIOS  our benchmark program (use a RelWithDebInfo build)
#     PEERS_DIR       the peer harnesses (default: shared/bench-peers beside the checkout)
#   REPEATS, PEERS    passed on to the harnesses' run_all.sh
# The harnesses install what they lack (Debian packages, an npm package), so
# this needs root and the network. They run from a temporary copy, which is
# removed afterwards; the raw lines and medians are printed.
set -euo pipefail
[ $# -ge 1 ] || {
  echo "usage: bench/peers.sh PATH_SCENARIOS [PEERS_DIR]" >&2
  exit 2
}
ours=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
peers=${2:-$root/../shared/bench-peers}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$peers" "$work/peers"

# The harnesses group result lines by a leading `peer=` field; ours name
# what ran with `subject=`: the engine, or the plain loop without it.
cat >"$work/ours.sh" <<EOF
#!/usr/bin/env bash
set -o pipefail
"$ours" "\$@" | sed -e 's/^subject=engine /peer=ours /' -e 's/^subject=plain_loop /peer=bare /'
EOF
chmod +x "$work/ours.sh"
OURS="$work/ours.sh" OUT="$work/results" bash "$work/peers/run_all.sh"
