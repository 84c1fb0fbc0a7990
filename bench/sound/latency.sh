#!/usr/bin/env bash
# Measures the sound latency of the real program through a real sound server: from
# a press of the throttle to the motor's change in a recording of the server's
# output, for each Sound Optimization, median over every press of every run.
# usage: bench/sound/latency.sh GAMEDIR [RUNS] [PRESSES]   (GAMEDIR: a build's game/ directory)
# Needs pulseaudio, pulseaudio-utils, xvfb, xdotool and python3.
set -u
gamedir=$(cd "${1:?usage: latency.sh GAMEDIR [RUNS] [PRESSES]}" && pwd)
runs=${2:-3}
presses=${3:-8}
here=$(cd "$(dirname "$0")" && pwd)
smoke=$here/../../tests/start
for tool in pulseaudio parec pactl python3; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing"; exit 77; }
done
. "$smoke/smoke_common.sh" "$gamedir" xwininfo xdotool

# A server of our own: private runtime and state directories, one null sink, no
# modules from the system's configuration, a socket no other client knows.
pulse=$work/pulse
mkdir -p "$pulse/run" "$pulse/state"
export HOME=$pulse XDG_RUNTIME_DIR=$pulse/run PULSE_RUNTIME_PATH=$pulse/run PULSE_STATE_PATH=$pulse/state
export PULSE_SERVER=unix:$pulse/socket
unset PULSE_LATENCY_MSEC # the program's own request is what is measured
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=file:"$pulse/log" \
  -L "module-native-protocol-unix socket=$pulse/socket auth-anonymous=1" \
  -L "module-null-sink sink_name=latency" &
pulsepid=$!
# LATENCY_KEEP=DIR keeps the recordings and logs there to look at (a new directory:
# one that exists is left alone).
keep() {
  [ -n "${LATENCY_KEEP:-}" ] || return 0
  if [ -e "$LATENCY_KEEP" ]; then echo "LATENCY_KEEP: $LATENCY_KEEP exists, nothing kept"; else cp -r "$work" "$LATENCY_KEEP"; fi
}
trap 'kill $pulsepid 2>/dev/null; wait $pulsepid 2>/dev/null; keep; rm -rf "$work"' EXIT
for _ in $(seq 1 50); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
pactl info >/dev/null 2>&1 || { echo "the sound server did not start"; cat "$pulse/log"; exit 1; }
export SDL_AUDIODRIVER=pulseaudio

cat > "$work/inside.sh" <<'INNER'
#!/usr/bin/env bash
# One run: a new player, the option set on the options screen, level 1, the presses.
cd "$1"
. "$2"
option=$3 presses=$4 here=$5
first_player
if [ "$option" = compatibility ]; then
  # Main menu row 4 is Options, its row 4 Sound Optimization (Best Quality for a new player).
  for _ in 1 2 3 4; do press Down 0.3; done
  press Return
  for _ in 1 2 3 4; do press Down 0.3; done
  press Return
  press Escape
  for _ in 1 2 3 4; do press Up 0.3; done
fi
press Return # Play
press Return 1 # level 1
python3 "$here/latency.py" "$win" "$presses" "$1" > latencies.txt || { kill $pid; exit 1; }
# While it rides the sound server has the program's stream: how deep it asked it to be.
pactl list sink-inputs > sinkinput.txt
# Out of the ride and through the quit question; the window may be gone before the
# last key, which xdotool reports, so only the program's own end is checked.
{ press Escape 1; press Escape; press Escape; press Escape; press Return; } 2>/dev/null
wait_stopped "the quit question"
INNER
chmod +x "$work/inside.sh"

# The median of the numbers on standard input.
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "none"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for option in best compatibility; do
  all=$work/$option.txt
  : > "$all"
  for r in $(seq 1 "$runs"); do
    run=$work/run-$option-$r
    mkdir -p "$run"
    cp -r "$gamedir"/. "$run"/
    xvfb-run -a -n $((100 + ($$ + r) % 800)) -s "-screen 0 1024x768x24" \
      "$work/inside.sh" "$run" "$smoke/smoke_window.sh" "$option" "$presses" "$here" ||
      { echo "run $r of $option failed"; cat "$run/mofl.log" 2>/dev/null; exit 1; }
    heard=$(wc -l < "$run/latencies.txt")
    [ "$heard" -gt 0 ] || { echo "run $r of $option: no change heard"; cat "$run/presses.txt"; exit 1; }
    [ "$heard" -eq "$presses" ] || echo "run $r of $option: $heard of $presses presses heard"
    echo "$option run $r: $(tr '\n' ' ' < "$run/latencies.txt")ms;" \
      "stream $(grep -o 'Buffer Latency: [0-9]* usec' "$run/sinkinput.txt" | head -1)," \
      "$(grep -o 'Sink Latency: [0-9]* usec' "$run/sinkinput.txt" | head -1);" \
      "silent gaps: $(cat "$run/gaps.txt")"
    cat "$run/latencies.txt" >> "$all"
  done
  name=$([ "$option" = best ] && echo "Best Quality" || echo "Compatibility")
  echo "$name: median $(median < "$all") ms over $(wc -l < "$all") presses (min $(sort -n "$all" | head -1), max $(sort -n "$all" | tail -1))"
done
