#!/usr/bin/env bash
# The long soak: the internal levels' rides, recorded and replayed, round after round for SECONDS under ASan and LSan.
#   tests/soak/soak.sh SECONDS [TOLERANCE_KB]
# Builds the sanitizer configuration in build-ci (as the tests do), then runs the soak test
# until SECONDS have passed. Every round rides all 55 internal levels' committed scripts
# with one and with two players, saves each ride's REC file, loads it and plays it back;
# after each round LeakSanitizer checks for leaks and the resident size is printed. The
# resident size after the first round may not grow by more than TOLERANCE_KB (default
# 4096). Exits 0 only when no round failed and nothing was reported.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
if [ $# -lt 1 ] || [ $# -gt 2 ] || ! [[ "$1" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 SECONDS [TOLERANCE_KB]" >&2
  exit 2
fi
build=${MOFL_SOAK_BUILD:-$here/build-ci}
[ -f "$build/CMakeCache.txt" ] ||
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMOFL_SANITIZE=ON >/dev/null
ninja -C "$build" -j 4 soak_test >/dev/null
echo "soak for $1 s on $(uname -n), $(nproc) cores; build $build"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
exec env MOFL_SOAK_SECONDS="$1" MOFL_SOAK_TOLERANCE_KB="${2:-4096}" "$build/tests/soak/soak_test" --gtest_color=no
