#!/usr/bin/env bash
# The game view's frame natively and in headless Chromium, one after the other on this machine,
# and the browser's time as a multiple of the native one.
# usage: [JOBS=N] bench/web/side_by_side.sh [FRAMES [RUNS]]
set -euo pipefail
cd "$(dirname "$0")/../.."
frames=${1:-2000} runs=${2:-5} jobs=${JOBS:-$(nproc)}
export NODE_PATH=/usr/share/nodejs
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOFL_TESTS=OFF >/dev/null
ninja -C build-bench -j"$jobs" frame_bench >/dev/null
# The page's data is not needed: only the bench is built here.
cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/web-toolchain.cmake \
  -DMOFL_NATIVE_BUILD="$PWD/build" >/dev/null
ninja -C build-web -j"$jobs" frame_bench >/dev/null

work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill $server 2>/dev/null; rm -rf "$work"' EXIT
native=$(build-bench/bench/web/frame_bench "$frames" "$runs")
python3 tools/webserve.py build-web/benchpage 0 -q >"$work/server.txt" &
server=$!
for _ in $(seq 50); do grep -q http "$work/server.txt" && break; sleep 0.1; done
url=$(grep -o 'http://[^ ]*' "$work/server.txt")
browser=$(node --experimental-websocket bench/web/inchromium.mjs "$(command -v chromium)" \
  "${url}?args=$frames+$runs" "$work")
echo "native:"; echo "$native"
echo "browser:"; echo "$browser"
for what in "one bike" "two bikes"; do
  n=$(echo "$native" | sed -n "s/^$what: \([0-9.]*\).*/\1/p")
  b=$(echo "$browser" | sed -n "s/^$what: \([0-9.]*\).*/\1/p")
  python3 -c "print(f'$what: the browser takes {$b / $n:.2f} times the native frame')"
done
# The same last frame on both sides, or the two did not compose the same picture.
[ "$(echo "$native" | grep -o 'last frame [0-9a-f]*')" = "$(echo "$browser" | grep -o 'last frame [0-9a-f]*')" ] ||
  { echo "the two builds drew different frames"; exit 1; }
