#!/usr/bin/env bash
# The game view's frame natively and in headless Chromium (as a plain build and with Asyncify,
# as the game's page has it), one after the other on this machine, and the browser's time as a
# multiple of the native one.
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
ninja -C build-web -j"$jobs" frame_bench frame_bench_async >/dev/null

work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill $server 2>/dev/null; rm -rf "$work"' EXIT
native=$(build-bench/bench/web/frame_bench "$frames" "$runs")
python3 tools/webserve.py build-web/benchpage 0 -q >"$work/server.txt" &
server=$!
for _ in $(seq 50); do grep -q http "$work/server.txt" && break; sleep 0.1; done
url=$(grep -o 'http://[^ ]*' "$work/server.txt")
inbrowser() {
  rm -rf "$work/profile"
  node --experimental-websocket bench/web/inchromium.mjs "$(command -v chromium)" "${url}?args=$frames+$runs&prog=$1" "$work"
}
plain=$(inbrowser frame_bench)
async=$(inbrowser frame_bench_async)
echo "native:"; echo "$native"
echo "browser:"; echo "$plain"
echo "browser, with Asyncify:"; echo "$async"
ms() { echo "$1" | sed -n "s/^$2: \([0-9.]*\).*/\1/p"; }
for what in "one bike" "two bikes"; do
  python3 -c "print(f'$what: the browser takes {$(ms "$plain" "$what") / $(ms "$native" "$what"):.2f} times the native frame, \
{$(ms "$async" "$what") / $(ms "$native" "$what"):.2f} with Asyncify')"
done
# The same last frames on every side, or they did not compose the same pictures.
sums() { echo "$1" | grep -o 'last frame [0-9a-f]*'; }
[ "$(sums "$native")" = "$(sums "$plain")" ] && [ "$(sums "$native")" = "$(sums "$async")" ] ||
  { echo "the builds drew different frames"; exit 1; }
