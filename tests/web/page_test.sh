#!/usr/bin/env bash
# Builds the page from this build's game data, serves it, and drives it in headless Chromium;
# the canvas at the intro and in the replayed ride must equal the headless backend's frames.
# usage: page_test.sh SOURCEDIR BUILDDIR INTRO.png RIDE.png   (exit 77: skipped)
set -u
src=$1 build=$2 intro=$3 ride=$4
for tool in chromium em++ node python3 /usr/bin/compare-im6.q16; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
export NODE_PATH=/usr/share/nodejs
web=$build/web
cmake -S "$src" -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$src/cmake/web-toolchain.cmake" \
  -DMOFL_NATIVE_BUILD="$build" >"$build/web-cmake.log" 2>&1 || { cat "$build/web-cmake.log"; exit 1; }
ninja -C "$web" -j4 mofl webpage >"$build/web-build.log" 2>&1 || { tail -30 "$build/web-build.log"; exit 1; }

work=$(mktemp -d)
trap 'kill $server 2>/dev/null; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
# The page, and beside it copies whose data package is missing or cut short, or whose program is missing.
for d in nodata cut nowasm; do mkdir -p "$work/site/broken/$d" && cp "$web/page"/* "$work/site/broken/$d/"; done
rm "$work/site/broken/nodata/mofl.data" "$work/site/broken/nowasm/mofl.wasm"
truncate -s 500000 "$work/site/broken/cut/mofl.data"
ln -s "$web/page" "$work/site/game"
python3 "$src/tools/webserve.py" "$work/site" 0 -q >"$work/server.txt" &
server=$!
for _ in $(seq 50); do grep -q http "$work/server.txt" && break; sleep 0.1; done
url=$(grep -o 'http://[^ ]*' "$work/server.txt") || { echo "the server did not start"; exit 1; }

node --experimental-websocket "$src/tests/web/pagetest.mjs" "$(command -v chromium)" "${url}game/" "$work" "$build/game/lev/tutor1.lev" \
  "$src/tests/web/ride.keys" "${url}broken/" || exit 1
status=0
for pair in "intro:$intro" "replayride:$ride"; do
  shot=$work/${pair%%:*}.png expected=${pair#*:}
  diff=$(/usr/bin/compare-im6.q16 -metric AE "$shot" "$expected" null: 2>&1)
  echo "${pair%%:*}: pixels that differ from the headless frame: $diff"
  [ "$diff" = 0 ] || { cp "$shot" "${expected%.png}.web.png"; status=1; }
done
exit $status
