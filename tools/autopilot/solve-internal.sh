#!/bin/sh
# Rides every internal level of a built game with the autopilot and writes the committed key scripts.
# usage: tools/autopilot/solve-internal.sh BUILD_DIR [FIRST [LAST]]   (a Release build searches fastest)
set -u
build=${1:?usage: solve-internal.sh BUILD_DIR [FIRST [LAST]]}
first=${2:-1}
last=${3:-55}
here=$(cd "$(dirname "$0")/../.." && pwd)
out=$here/tests/rides/internal
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
missing=""
n=$first
while [ "$n" -le "$last" ]; do
  nn=$(printf %02d "$n")
  if (cd "$tmp" && "$build/game/autopilot" "$n" --jobs 0 --budget "${BUDGET:-300}" --out "ride$nn" 2>/dev/null); then
    mv "$tmp/ride$nn.keys" "$out/$nn.keys"
  else
    missing="$missing $n"
  fi
  rm -f "$tmp/ride$nn.rec"
  n=$((n + 1))
done
[ -z "$missing" ] || { echo "not finished:$missing"; exit 1; }
