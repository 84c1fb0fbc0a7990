# Shared by the real-window scripts: a virtual X server with a window manager, keys pressed as a person does, and
# screenshots polled until they show an expected picture.
# usage: . realwin_common.sh GAMEDIR TOOL...   (skips with 77 when a tool is missing; $work is a copy of GAMEDIR)
realwin_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for tool in Xvfb openbox xdotool xwininfo xprop import /usr/bin/compare-im6.q16 /usr/bin/convert-im6.q16 "${@:2}"; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing"; exit 77; }
done
work=$(mktemp -d)
cp -r "$1"/. "$work"/
shots=$work/shots
mkdir -p "$shots"
# The game and moflcfg end by leaving what the libraries hold to the exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
compare=/usr/bin/compare-im6.q16
convert=/usr/bin/convert-im6.q16
x_pids=()
# The virtual screen, and the whole factor by which the game scales its 640x480 there (the window's and full screen's).
screen=${REALWIN_SCREEN:-1024x768}
factor=${REALWIN_FACTOR:-1}

# REALWIN_SHOTS=DIR keeps every screenshot and expected frame there, passed or failed.
realwin_end() {
  local p
  [ -n "${REALWIN_SHOTS:-}" ] && mkdir -p "$REALWIN_SHOTS" && cp -r "$shots"/. "$REALWIN_SHOTS"/
  for p in "${x_pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${x_pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap realwin_end EXIT

# Fails the test with a message; keeps the screenshots beside the build for a look.
fail() {
  echo "FAILED: $*"
  if [ -n "${keep:-}" ]; then
    rm -rf "$keep"
    cp -r "$shots" "$keep" && echo "screenshots and expected frames kept in $keep"
  fi
  exit 1
}

# Polls until COMMAND succeeds, every 0.1 s for at most SECONDS of wall time; false when it never does.
poll() {
  local until=$((SECONDS + $1))
  shift
  while :; do
    "$@" && return 0
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.1
  done
}

# A virtual X server on a display nobody else can hold (the server picks a free one itself) and openbox on it.
start_x() {
  local fifo=$work/display
  : > "$fifo"
  Xvfb -displayfd 5 -screen 0 "${screen}x24" -nolisten tcp 5> "$fifo" 2> "$work/xvfb.log" &
  x_pids+=($!)
  poll 20 grep -q '[0-9]' "$fifo" || fail "the virtual X server did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=:$(tr -dc 0-9 < "$fifo")
  openbox > "$work/openbox.log" 2>&1 &
  x_pids+=($!)
  poll 20 wm_running || fail "openbox did not take the screen: $(cat "$work/openbox.log")"
  # The pointer waits in a corner, off the windows.
  xdotool mousemove "$((${screen%x*} - 1))" "$((${screen#*x} - 1))"
}
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Waits for a shown window whose name matches NAME and prints its id.
window_of() {
  timeout 30 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | tail -n 1
}

# WIDTHxHEIGHT+X+Y of a window's inside on the root window.
geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {if (w) print w "x" h "+" x "+" y}'
}

# Presses one key on the focused window as a person does: down, held (MS ms; long enough for several of the
# game's polls), up. KEY*MS holds it MS ms.
press() {
  local key=${1%%\**} hold=250
  [[ $1 == *\** ]] && hold=${1##*\*}
  xdotool keydown "$key"
  sleep "$(awk -v m="$hold" 'BEGIN {print m / 1000}')"
  xdotool keyup "$key"
  sleep 0.25
}

# Differing pixels between two pictures of the same size (a large number when they cannot be compared).
differ() {
  local n
  n=$($compare -metric AE "$1" "$2" null: 2>&1) || true
  [[ $n =~ ^[0-9]+$ ]] && echo "$n" || echo 999999999
}

# Screenshots window WIN to OUT until TEST OUT ARG... holds, for at most 20 s; false when it never does.
# The tests below print nothing and succeed on 0 differing pixels.
screen_until() {
  local win=$1 out=$2
  shift 2
  poll 20 shot_then "$win" "$out" "$@"
}
# import waits on for a window that went away with its program: bounded.
shot_then() {
  timeout 10 import -window "$1" "$2" 2>/dev/null || return 1
  "${@:3}" "$2"
}
# The same picture as EXPECTED.
same_as() { [ "$(differ "$2" "$1")" = 0 ]; }
# The same picture as EXPECTED outside the box WxH+X+Y (both painted black there). usage: same_outside BOX EXPECTED SHOT
same_outside() {
  local x y w h
  IFS='x+' read -r w h x y <<< "$1"
  local draw="rectangle $x,$y $((x + w - 1)),$((y + h - 1))"
  $convert "$2" -fill black -draw "$draw" "$work/a.png" && $convert "$3" -fill black -draw "$draw" "$work/b.png" &&
    same_as "$work/a.png" "$work/b.png"
}
# Pixels of SHOT that are neither FRONT's nor BACK's where KEEP is white.
neither_layer() {
  $convert "$1" "$2" -compose difference -composite -separate -evaluate-sequence max -threshold 0 \
    \( "$1" "$3" -compose difference -composite -separate -evaluate-sequence max -threshold 0 \) \
    -compose multiply -composite \( "$4" -colorspace gray \) -compose multiply -composite \
    -format "%[fx:round(mean*w*h)]" info: 2>/dev/null || echo 999999999
}
# An animated menu: 0 pixels of the shot outside the layers of the headless step NAME (in directory DIR).
layers_of() { [ "$(neither_layer "$3" "$1/$2.front.png" "$1/$2.back.png" "$1/$2.keep.png")" = 0 ]; }

# The headless run of the steps file STEPS in a copy of the game directory $work holds now (its program file with
# the settings as they are), its frames in $expect.
expect=$work/expect
headless_frames() {
  local frames=$1 steps=$2
  rm -rf "$work/hl" && mkdir -p "$work/hl" && cp -r "$work"/lev "$work"/lgr "$work"/rec "$work"/mofl "$work"/mofl.res "$work/hl"/ ||
    fail "cannot copy the game directory"
  (cd "$work/hl" && "$frames" "$steps" "$expect") > "$work/frames.log" 2>&1 || fail "the headless run: $(cat "$work/frames.log")"
  # A doubled window shows each pixel as a block of four: the frames are scaled up by the whole factor to match.
  local f
  if [ "$factor" != 1 ]; then
    for f in "$expect"/*.png; do $convert "$f" -sample "$((factor * 100))%" "$f" || fail "cannot scale $f"; done
  fi
}

# Starts $game/mofl (the copy in $work unless set) and waits for its window: sets pid, win and windowed (its
# geometry, 640x480 times the factor).
start_mofl() {
  cd "${game:-$work}" || fail "no ${game:-$work}"
  ./mofl > mofl.log 2>&1 &
  pid=$!
  x_pids=("$pid" "${x_pids[@]}")
  win=$(window_of '^Motoflux$')
  [ -n "$win" ] || fail "no window named Motoflux appeared: $(cat mofl.log)"
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
  windowed=$(geometry "$win")
  [[ $windowed == $((640 * factor))x$((480 * factor))+* ]] || fail "the window is $windowed, not $factor times 640x480"
  echo "window: $windowed; the headless frames scaled up by $factor"
}

# Runs start_mofl and play_steps STEPS in a subshell, once more from a fresh copy GAMEDIR when that fails: the
# game reads the keys it finds held at each frame, and on a loaded machine a press now and then falls wholly
# between two frames. Fails only when both sessions fail. usage: session_twice GAMEDIR STEPS
session_twice() {
  local try
  for try in 1 2; do
    (
      trap '[ -n "${pid:-}" ] && kill "$pid" 2>/dev/null' EXIT
      start_mofl && play_steps "$2"
    ) && return 0
    [ "$try" = 2 ] && exit 1
    echo "the first session failed (above); once more from a fresh copy of the game directory"
    poll 20 eval '! xdotool search --onlyvisible --name "^Motoflux$" >/dev/null' || fail "the first window stayed"
    game=$work/again
    rm -rf "$game" && mkdir -p "$game" && cp -r "$1"/. "$game"/ || fail "cannot copy the game directory again"
  done
}

# Plays the steps file on the real window, each step's screenshot matched with $expect (see the steps file's head).
play_steps() {
  local name how keys k shot moved hlmoved status
  local clockbox=$((160 * factor))x$((70 * factor))+$((480 * factor))+0 # the ride's clock, top right
  local pixels=$((640 * 480 * factor * factor))
  while read -r name how keys <&3; do
    [ -z "$name" ] || [[ $name == \#* ]] && continue
    for k in $keys; do
      # A wait lets the headless clock reach a state; here the screenshots are polled until they show it.
      [[ $k == wait\** ]] || press "$k"
    done
    shot=$shots/$name.png
    cp "$expect/$name.png" "$shots/$name.headless.png" 2>/dev/null
    case $how in
    same)
      screen_until "$win" "$shot" same_as "$expect/$name.png" ||
        fail "$name: $(differ "$shot" "$expect/$name.png") pixels differ from the headless frame"
      poll 10 eval '[ "$(geometry "$win")" = "$windowed" ]' || fail "$name: the window is $(geometry "$win"), not $windowed"
      echo "$name: 0 pixels differ from the headless frame"
      ;;
    anim)
      screen_until "$win" "$shot" layers_of "$expect" "$name" ||
        fail "$name: $(neither_layer "$shot" "$expect/$name.front.png" "$expect/$name.back.png" "$expect/$name.keep.png") pixels are neither layer's"
      echo "$name: 0 pixels are neither menu layer's (animated; the helmet's box left out)"
      ;;
    rest)
      screen_until "$win" "$shot" same_outside "$clockbox" "$expect/$name.png" ||
        fail "$name: $(differ "$shot" "$expect/$name.png") pixels differ from the headless frame, the clock's among them"
      echo "$name: 0 pixels differ from the headless frame outside the clock's box $clockbox"
      ;;
    motion)
      timeout 10 import -window "$win" "$shot"
      moved=$(differ "$shot" "$shots/ride.png")
      hlmoved=$(differ "$expect/$name.png" "$expect/ride.png")
      echo "$name: $moved pixels moved from the rest (headless: $hlmoved)"
      [ "$moved" -gt $((pixels / 16)) ] && [ "$moved" -lt "$pixels" ] && [ "$hlmoved" -gt $((pixels / 16)) ] || fail "$name: the ride did not move"
      ;;
    full)
      poll 20 eval '[[ $(geometry "$win") == $screen+0+0 ]]' || fail "$name: full screen is $(geometry "$win")"
      $convert "$expect/$name.png" -background black -gravity center -extent "$screen" "$shots/$name.headless.png"
      screen_until "$win" "$shot" same_as "$shots/$name.headless.png" ||
        fail "$name: $(differ "$shot" "$shots/$name.headless.png") pixels differ from the headless frame centred on black"
      echo "$name: $screen+0+0, 0 pixels differ from the headless frame at $factor:1 centred on black"
      ;;
    quit)
      poll 20 eval '! kill -0 $pid 2>/dev/null' || fail "$name: mofl did not stop"
      wait "$pid"
      status=$?
      [ "$status" = 0 ] || fail "$name: mofl ended with status $status: $(cat mofl.log)"
      [ ! -s error.txt ] || fail "$name: error.txt: $(cat error.txt)"
      [ -s state.dat ] || fail "$name: no state.dat"
      ! grep -E "runtime error|Sanitizer" mofl.log || fail "$name: sanitizer report"
      echo "$name: stopped with status 0, no error report"
      ;;
    *) fail "$name: no comparison named $how" ;;
    esac
  done 3< "$1"
}
