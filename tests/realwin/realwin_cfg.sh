#!/usr/bin/env bash
# moflcfg under openbox on a virtual X server, used as a person would: open it, Add, the pack dialog's fields typed,
# OK, OK. Then the real mofl, started from the same directory, lists the pack among its Lev-Packs and plays its
# files, as pack_steps.txt goes; each screenshot matched with the headless frame of the edited program file.
# usage: realwin_cfg.sh GAMEDIR REALWIN_FRAMES
set -u
. "$(dirname "$0")/realwin_common.sh" "$1"
keep=$PWD/realwin_cfg_failed
steps=$realwin_dir/pack_steps.txt
start_x
cd "$work" || fail "no $work"
./moflcfg > cfg.log 2>&1 &
cfgpid=$!
x_pids=("$cfgpid" "${x_pids[@]}")
cfgwin=$(window_of '^Motoflux 1.11h beta config')
[ -n "$cfgwin" ] || fail "no moflcfg window appeared: $(cat cfg.log)"
xdotool windowactivate --sync "$cfgwin" 2>/dev/null || xdotool windowfocus --sync "$cfgwin"
echo "moflcfg: $(geometry "$cfgwin")"
# In the list of packs, the ten rows it comes with and the row below them (window pixels).
rows=140x164+262+107 row11=140x16+262+276
crop() { $convert "$1" -crop "$2" +repage "$3"; }
# Drawn once the list holds its rows.
listed() { crop "$1" "$row11" "$work/r.png" && [ "$($convert "$work/r.png" -format %k info:)" = 1 ] &&
  crop "$1" "$rows" "$work/r.png" && [ "$($convert "$work/r.png" -format %k info:)" -gt 1 ]; }
screen_until "$cfgwin" "$shots/cfg_open.png" listed || fail "the list of packs was not drawn as ten rows"

xdotool mousemove --window "$cfgwin" 453 117 click 1 # Add
packwin=$(window_of '^Add a LEV pack$')
[ -n "$packwin" ] || fail "Add opened no pack dialog"
xdotool windowactivate --sync "$packwin" 2>/dev/null || true
# The name field has the focus; Tab goes to the next one.
xdotool type --delay 60 "Real Window"
xdotool key Tab
xdotool type --delay 60 "*o*"
xdotool key Tab
xdotool type --delay 60 "rw.txt"
sleep 0.3
timeout 10 import -window "$packwin" "$shots/cfg_pack.png"
xdotool key Return # OK
poll 20 eval '! xdotool search --onlyvisible --name "^Add a LEV pack$" >/dev/null' || fail "the pack dialog stayed open"
added() { crop "$1" "$row11" "$work/r.png" && [ "$($convert "$work/r.png" -format %k info:)" -gt 1 ]; }
screen_until "$cfgwin" "$shots/cfg_added.png" added || fail "no eleventh row in the list of packs"
crop "$shots/cfg_open.png" "$rows" "$work/before.png"
crop "$shots/cfg_added.png" "$rows" "$work/after.png"
[ "$(differ "$work/before.png" "$work/after.png")" = 0 ] || fail "the ten rows changed with the Add"
echo "moflcfg: the pack is the eleventh row, the ten above it as they were"
xdotool key Return # OK: saved into the game's program file
poll 20 eval '! kill -0 $cfgpid 2>/dev/null' || fail "moflcfg did not end after OK"
wait "$cfgpid"
status=$?
[ "$status" = 0 ] || fail "moflcfg ended with status $status: $(cat cfg.log)"
! cmp -s mofl "$1/mofl" || fail "moflcfg left the program file as it was"
echo "moflcfg: ended with status 0, the program file changed"

headless_frames "$2" "$steps"
grep -q '^Select Lev-Pack!|.*|Tutorial Levels|Real Window|@10$' "$expect/screens.txt" ||
  fail "the headless game does not list the pack: $(cat "$expect/screens.txt")"
grep -qx 'Select External File!|meadow.lev|rocks.lev|tutor1.lev|@0' "$expect/screens.txt" ||
  fail "the headless game does not list the pack's files: $(cat "$expect/screens.txt")"
start_mofl
play_steps "$steps"
[ -s rw.txt ] || fail "the game wrote no statistics file rw.txt for the pack"
echo "mofl: lists Real Window after the ten packs, plays its files, and wrote its statistics to rw.txt"
exit 0
