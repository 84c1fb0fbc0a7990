#!/usr/bin/env bash
# Plays the editor in the real program under a virtual X server as a level maker would:
# a player with five completed levels opens the editor from the main menu, leaves the
# file chooser for a new level, draws a triangle with the mouse, saves it as smoke.lev
# and leaves; the game then quits in order and levtool reads the saved file.
# usage: smoke_editor.sh SMOKEDIR GAMEDIR LEVTOOL STATEMAKER EDITOR.png
set -u
smokedir=$1
gamedir=$2
levtool=$3
statemaker=$4
shot=$5
. "$smokedir/smoke_common.sh" "$gamedir" xwininfo xdotool import
(cd "$work" && "$statemaker") || { echo "could not write state.dat"; exit 1; }
cat > "$work/inside.sh" <<'INNER'
#!/usr/bin/env bash
cd "$1"
. "$2"
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 1
# A click held over several pumps, at window pixel ($1, $2).
clickat() {
  xdotool mousemove --window "$win" "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
  sleep 0.5
}
press space 1.5
press Return          # the player "maker"
for _ in 1 2 3 4 5 6 7 8 9; do press Down 0.3; done # the Editor row
press Return 1.5
press Escape 1        # the file chooser: a new level
clickat 50 330        # Create Vertex
clickat 250 215
clickat 330 215
xdotool mousemove --window "$win" 290 260
sleep 0.5
clickat 290 260
press Escape
press s 1
for k in s m o k e; do press $k 0.3; done
press Return 1
import -window root -crop "$geom" +repage editor.png
press x 1
press Escape
press Return
wait_stopped "the quit question"
INNER
chmod +x "$work/inside.sh"
xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1024x768x24" "$work/inside.sh" "$work" "$smokedir/smoke_window.sh" || { cat "$work/mofl.log" 2>/dev/null; exit 1; }
cp "$work/editor.png" "$shot" 2>/dev/null || true
status=$(cat "$work/status")
[ "$status" = 0 ] || { echo "mofl ended with status $status"; cat "$work/mofl.log"; exit 1; }
[ ! -s "$work/error.txt" ] || { echo "error.txt:"; cat "$work/error.txt"; exit 1; }
[ -s "$work/lev/smoke.lev" ] || { echo "lev/smoke.lev was not written"; ls "$work/lev"; exit 1; }
info=$(cd "$work" && "$levtool" info lev/smoke.lev) || { echo "levtool info failed: $info"; exit 1; }
echo "$info"
exit 0
