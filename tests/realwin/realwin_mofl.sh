#!/usr/bin/env bash
# Plays the real mofl under openbox on a virtual X server as a person would, by the steps of mofl_steps.txt: the
# intro, a new player, the menus, Options, a ride of level 1 left with Escape, the after-play menu, Alt+Enter to
# full screen and back, the quit question. Each step's screenshot is matched with the headless frame of that step.
# usage: realwin_mofl.sh GAMEDIR REALWIN_FRAMES
set -u
gamedir=$1
frames=$2
. "$(dirname "$0")/realwin_common.sh" "$gamedir"
keep=$PWD/realwin_mofl_failed
steps=$realwin_dir/mofl_steps.txt
clockbox=160x70+480+0 # the ride's clock, top right

# The headless run of the same steps, in a game directory of its own.
expect=$work/expect
mkdir -p "$work/hl"
cp -r "$gamedir"/. "$work/hl"/
(cd "$work/hl" && "$frames" "$steps" "$expect") > "$work/frames.log" 2>&1 || fail "the headless run: $(cat "$work/frames.log")"

start_x
cd "$work"
./mofl > mofl.log 2>&1 &
pid=$!
x_pids=("$pid" "${x_pids[@]}")
win=$(window_of '^Motoflux$')
[ -n "$win" ] || fail "no window named Motoflux appeared: $(cat mofl.log)"
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
windowed=$(geometry "$win")
[[ $windowed == 640x480+* ]] || fail "the window is $windowed, not 640x480"
echo "window: $windowed"

while read -r name how keys; do
  [ -z "$name" ] || [[ $name == \#* ]] && continue
  for k in $keys; do
    if [[ $k == wait\** ]]; then sleep "$(awk -v m="${k#*\*}" 'BEGIN {print m / 1000}')"; else press "$k"; fi
  done
  shot=$shots/$name.png
  cp "$expect/$name.png" "$shots/$name.headless.png" 2>/dev/null
  case $how in
  same)
    screen_until "$win" "$shot" same_as "$expect/$name.png" ||
      fail "$name: $(differ "$shot" "$expect/$name.png") pixels differ from the headless frame"
    [ "$(geometry "$win")" = "$windowed" ] || fail "$name: the window is $(geometry "$win"), not $windowed"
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
    import -window "$win" "$shot"
    moved=$(differ "$shot" "$shots/ride.png")
    hlmoved=$(differ "$expect/$name.png" "$expect/ride.png")
    echo "$name: $moved pixels moved from the rest (headless: $hlmoved)"
    [ "$moved" -gt 20000 ] && [ "$moved" -lt 307200 ] && [ "$hlmoved" -gt 20000 ] || fail "$name: the ride did not move"
    ;;
  full)
    poll 20 eval '[[ $(geometry "$win") == 1024x768+0+0 ]]' || fail "$name: full screen is $(geometry "$win")"
    $convert "$expect/$name.png" -background black -gravity center -extent 1024x768 "$shots/$name.headless.png"
    screen_until "$win" "$shot" same_as "$shots/$name.headless.png" ||
      fail "$name: $(differ "$shot" "$shots/$name.headless.png") pixels differ from the headless frame centred on black"
    echo "$name: 1024x768+0+0, 0 pixels differ from the headless frame at 1:1 centred on black"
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
done < "$steps"
exit 0
