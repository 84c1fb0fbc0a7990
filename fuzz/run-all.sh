#!/usr/bin/env bash
# Builds every fuzz target under clang's libFuzzer (ASan + UBSan) and runs each for SECONDS, JOBS at once.
#   fuzz/run-all.sh SECONDS [JOBS]
# JOBS defaults to every core. Each target runs SECONDS on one core; with more targets than
# JOBS the rest wait for a free core. Corpora, faults and logs stay outside the repository,
# in $MOFL_FUZZ_WORK (default /tmp/moflfuzz-work), and grow from run to run. The build goes
# to $MOFL_FUZZ_BUILD (default build-fuzz in the repository, ignored by git); set
# MOFL_FUZZ_TARGETS to run only some targets (names as in fuzz/CMakeLists.txt).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

usage() {
  echo "usage: $0 SECONDS [JOBS]" >&2
  exit 2
}
[ $# -ge 1 ] && [ $# -le 2 ] || usage
seconds=$1
jobs=${2:-$(nproc)}
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || usage
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || usage

build=${MOFL_FUZZ_BUILD:-$here/build-fuzz}
work=${MOFL_FUZZ_WORK:-/tmp/moflfuzz-work}
case "$work" in "$here"/*) echo "$0: MOFL_FUZZ_WORK must lie outside the repository" >&2; exit 2 ;; esac

targets=${MOFL_FUZZ_TARGETS:-$(sed -n '/^set(MOFL_FUZZ_TARGETS/,/)/p' "$here/fuzz/CMakeLists.txt" |
  sed 's/set(MOFL_FUZZ_TARGETS//; s/)//' | tr -s ' \n' ' ')}

# libFuzzer needs clang's own runtime; say so plainly when this clang cannot link it.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf '#include <cstddef>\n#include <cstdint>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n' >"$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" 2>"$probe/err"; then
  echo "$0: clang++ -fsanitize=fuzzer does not link here:" >&2
  cat "$probe/err" >&2
  exit 1
fi

mkdir -p "$work"
buildjobs=$((jobs < 4 ? jobs : 4))
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DMOFL_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOFL_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
fi
ninja -C "$build" -j "$buildjobs" gamedata $(for t in $targets; do echo "fuzz_$t fuzzdrive_$t"; done) >"$work/build.log" 2>&1 ||
  { tail -30 "$work/build.log" >&2; exit 1; }

for t in $targets; do
  mkdir -p "$work/corpus/$t" "$work/artifacts/$t"
  # The seeds are small valid files; a corpus from an earlier run is kept and grows.
  "$build/fuzz/fuzzdrive_$t" --write-seeds "$work/corpus/$t" >/dev/null
done

echo "fuzzing $(echo $targets | wc -w) targets for ${seconds}s each, $jobs at once; work in $work"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_one() {
  local t=$1
  # The harness works in a scratch tree of its own, so every path given here is absolute.
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/$t/" "$work/corpus/$t" >"$work/$t.log" 2>&1 || true
}
export -f run_one
export build work seconds
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one {}'

printf '%-10s %12s %8s %9s %7s %7s %7s %7s\n' target executions seconds exec/s cov ft corpus faults
total_faults=0
for t in $targets; do
  log="$work/$t.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  faults=$(find "$work/artifacts/$t" -type f | wc -l)
  # A run that ended on a fault stops early; its report is in the log.
  grep -qE '^==[0-9]+==ERROR|runtime error:|^SUMMARY:' "$log" && [ "$faults" -eq 0 ] && faults=1
  total_faults=$((total_faults + faults))
  rate=$([ -n "$secs" ] && [ "$secs" -gt 0 ] && echo $((${runs:-0} / secs)) || echo "-")
  printf '%-10s %12s %8s %9s %7s %7s %7s %7s\n' "$t" "${runs:--}" "${secs:--}" "$rate" "${cov:--}" "${ft:--}" \
    "${corp:--}" "$faults"
done
if [ "$total_faults" -gt 0 ]; then
  echo "faults found: see $work/artifacts/ and the logs $work/TARGET.log"
  exit 1
fi
echo "no crashes, leaks, hangs or sanitizer reports"
