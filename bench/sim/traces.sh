#!/bin/bash
# Prints a digest of the full ridetrace of every committed ride, for comparing two builds bit for bit.
# usage: bench/sim/traces.sh BUILD_DIR > digests.txt   (then diff the files of two builds)
# The rides: the internal levels' committed rides and the demos (levels rebuilt from their
# text as level files), the golden rides on level texts, and the shipped levels' rides.
set -eu
build=$(cd "${1:?usage: traces.sh BUILD_DIR}" && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)
rt=$build/game/ridetrace
lt=$build/game/levtool
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for f in "$src"/tools/databuilder/levels/internal/*.txt; do
  n=$(basename "$f" .txt)
  sed '/^variant internal/d' "$f" > "$tmp/t.txt"
  "$lt" build "$tmp/t.txt" "$tmp/i$n.lev" >/dev/null 2>&1
done
i=0
for f in "$src"/tests/sim/golden/levels/*.txt; do
  i=$((i + 1))
  # Short names, as the level file format asks; a warning about the name is no matter here.
  "$lt" build "$f" "$tmp/g$i.lev" >/dev/null 2>&1 || [ -f "$tmp/g$i.lev" ]
  ln -s "g$i.lev" "$tmp/g_$(basename "$f" .txt).lev"
done
{
  for k in "$src"/tests/rides/internal/*.keys; do echo "$tmp/i$(basename "$k" .keys).lev $k"; done
  sed -n 's/^const demo Demos\[\] = //p' "$src/tools/databuilder/demo_recs.cpp" | grep -o '{[0-9]*, "demo[0-9]*.keys"}' |
    sed 's/{\([0-9]*\), "\(.*\)"}/\1 \2/' | while read -r n k; do
      printf '%s %s\n' "$tmp/i$(printf %02d "$n").lev" "$src/tools/databuilder/demos/$k"
    done
  for k in "$src"/tests/sim/golden/*.keys; do
    l=$(sed -n 's/^# level: //p' "$k" | head -1)
    [ -e "$tmp/g_$l.lev" ] && echo "$tmp/g_$l.lev $k"
  done
  for k in "$src"/tools/databuilder/levels/*.keys; do echo "$build/game/lev/$(basename "$k" .keys).lev $k"; done
} | while read -r lev keys; do
  # The first line names the level file, whose temporary path differs from run to run.
  printf '%s %s %s\n' "$(basename "$lev")" "$(basename "$keys")" \
    "$("$rt" "$lev" "$keys" | sed '1s|^ridetrace [^ ]*||' | md5sum | cut -c1-32)"
done
