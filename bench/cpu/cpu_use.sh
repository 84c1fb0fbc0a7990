#!/usr/bin/env bash
# Measures the CPU use of the real program under a virtual X server (which cannot
# wait for the retrace): while the intro waits for a key, and during a ride with the
# throttle held. Prints seconds of CPU over the wall time and the share of one core.
# usage: bench/cpu/cpu_use.sh GAMEDIR [SECONDS]   (GAMEDIR: a build's game/ directory)
set -u
gamedir=$(cd "${1:?usage: cpu_use.sh GAMEDIR [SECONDS]}" && pwd)
secs=${2:-8}
here=$(cd "$(dirname "$0")" && pwd)
smoke=$here/../../tests/start
. "$smoke/smoke_common.sh" "$gamedir" xwininfo xdotool
cat > "$work/inside.sh" <<'INNER'
#!/usr/bin/env bash
cd "$1"
. "$2"
secs=$3
tck=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
# CPU ticks of mofl over $secs seconds, printed as "LABEL: C s of CPU in W s (P % of a core)".
measure() {
  local a b t0 t1
  a=$(cpu); t0=$(date +%s.%N)
  sleep "$secs"
  b=$(cpu); t1=$(date +%s.%N)
  awk -v l="$1" -v a="$a" -v b="$b" -v t0="$t0" -v t1="$t1" -v k="$tck" \
    'BEGIN { c = (b - a) / k; w = t1 - t0; printf "%s: %.2f s of CPU in %.2f s (%.1f %% of a core)\n", l, c, w, 100 * c / w }'
}
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 2
measure "intro waiting for a key"
press space 1.5
press a
press Return
press Return
press Return 1
xdotool keydown --window "$win" Up
measure "ride, throttle held"
xdotool keyup --window "$win" Up
press Escape 1
press Escape
press Escape
press Escape
press Return
wait_stopped "the quit question"
INNER
smoke_play "$secs"
