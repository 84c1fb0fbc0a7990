#!/usr/bin/env bash
# Plays moflcfg under a virtual X server as a user would: a file of another size is
# refused in a message box with status 1 and left alone; Escape and "Yes" quit without
# saving; Add, the pack dialog's fields, OK and OK save a new pack into mofl, which
# stays executable, and the game's "Lev-Packs" then lists it (checked on the headless
# backend by PROBE). Without a display the messages go to standard error.
# usage: smoke_cfg.sh GAMEDIR PROBE
set -u
gamedir=$1
probe=$2
. "$(dirname "$0")/../start/smoke_common.sh" "$gamedir" xdotool xwininfo

cd "$work"
cp mofl mofl.built
fail() { echo "$*"; cat "$work"/cfg.log 2>/dev/null; exit 1; }

# Without a display: the file checks speak on standard error; a good file cannot open a dialog.
head -c 1000 mofl.built > mofl
env -u DISPLAY ./moflcfg 2> nodisplay.txt; status=$?
[ $status = 1 ] && grep -q "Wrong file size." nodisplay.txt || fail "no display, short file: status $status, $(cat nodisplay.txt)"
cp mofl.built mofl
printf 'X' | dd of=mofl bs=1 seek=100 conv=notrunc 2>/dev/null
env -u DISPLAY ./moflcfg 2> nodisplay.txt; status=$?
[ $status = 1 ] && grep -q "CRC error in mofl. It is not motoflux 1.11h." nodisplay.txt || fail "changed byte: status $status"
rm mofl
env -u DISPLAY ./moflcfg 2> nodisplay.txt; status=$?
[ $status = 1 ] && grep -q "Cannot open mofl." nodisplay.txt || fail "no mofl: status $status"
[ ! -e mofl ] || fail "a missing mofl was created"
cp -p mofl.built mofl
env -u DISPLAY ./moflcfg 2> nodisplay.txt; status=$?
[ $status = 2 ] || fail "no display, good file: status $status"

cat > inside.sh <<'INNER'
#!/usr/bin/env bash
# Waits for a window whose name matches $1 and prints its id.
window() {
  for _ in $(seq 1 50); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.2
  done
  return 1
}
# Starts moflcfg; its status lands in the file named $1 when it ends.
start() { ( ./moflcfg >> cfg.log 2>&1; echo $? > "$1" ) & }
waitfor() {
  for _ in $(seq 1 50); do [ -s "$1" ] && return 0; sleep 0.2; done
  echo "moflcfg did not end ($1)"; return 1
}

# A file one byte longer: the error box, Enter, status 1.
cp mofl.built mofl; printf 'x' >> mofl; cp mofl long.before
start status.long
box=$(window '^Motoflux 1.11hb configuration$') || { echo "no message box"; exit 1; }
xdotool windowfocus --sync "$box"; sleep 0.3; xdotool key Return
waitfor status.long || exit 1
cmp -s mofl long.before || { echo "the refused file was changed"; exit 1; }

# Escape asks whether to quit without saving; Enter answers Yes.
cp -p mofl.built mofl
start status.quit
main=$(window 'beta config') || { echo "no main dialog"; exit 1; }
xdotool windowfocus --sync "$main"; sleep 0.3; xdotool key Escape
box=$(window '^Motoflux 1.11hb configuration$') || { echo "no quit question"; exit 1; }
xdotool windowfocus --sync "$box"; sleep 0.3; xdotool key Return
waitfor status.quit || exit 1

# Keys by their place on the keyboard: Left, Right, then Left Ctrl answered "No" (AltGr)
# for player A's whirl; Left Alt alone and keypad Enter for player A's brake and alias.
# Then a pack, and OK saves.
keys() {
  for k in "$@"; do
    kw=$(window '^Motoflux 1.11hb configuration$') || { echo "no key window for $k"; exit 1; }
    xdotool windowfocus --sync "$kw"; sleep 0.2; xdotool key "$k"; sleep 0.5
  done
}
start status.save
main=$(window 'beta config') || { echo "no main dialog"; exit 1; }
sleep 0.5
xdotool mousemove --window "$main" 184 48 click 1
keys Left Right Control_L Escape
xdotool mousemove --window "$main" 30 48 click 1
xdotool mousemove --window "$main" 184 144 click 1
keys Alt_L KP_Enter
xdotool mousemove --window "$main" 453 117 click 1
pack=$(window '^Add a LEV pack$') || { echo "no pack dialog"; exit 1; }
xdotool windowfocus --sync "$pack"; sleep 0.3
xdotool type --delay 40 "Smoke Pack"; xdotool key Tab
xdotool type --delay 40 "TUT*"; xdotool key Tab
xdotool type --delay 40 "smoke.txt"; xdotool key Return
sleep 0.8
xdotool windowfocus --sync "$main"; sleep 0.3; xdotool key Return
waitfor status.save || exit 1
INNER
chmod +x inside.sh
xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1024x768x24" ./inside.sh || fail "the session under the virtual X server failed"
[ "$(cat status.long)" = 1 ] || fail "a longer file ended with status $(cat status.long)"
[ "$(cat status.quit)" = 0 ] || fail "quitting ended with status $(cat status.quit)"
[ "$(cat status.save)" = 0 ] || fail "saving ended with status $(cat status.save)"
[ -x mofl ] || fail "mofl lost its permissions"
[ "$(stat -c %s mofl)" = "$(stat -c %s mofl.built)" ] || fail "mofl changed its size"
! cmp -s mofl mofl.built || fail "OK saved nothing"
grep -q "Smoke Pack" mofl || fail "the pack is not in mofl"
# The record's first eleven bytes: whirl keys, rotate left, rotate right, whirl switches,
# brake alias keys, brake keys, for A and B.
record=$(tail -c $((4096 + 24)) mofl | head -c 11 | od -An -tu1 | xargs)
[ "$record" = "184 0 203 0 205 0 1 0 156 0 56" ] || fail "the keys stored are $record"
MOFL_PROBE_PROGRAM="$work/mofl" MOFL_PROBE_PACK="Smoke Pack" "$probe" || fail "Lev-Packs does not list the new pack"
exit 0
