#!/usr/bin/env bash
# The real program under a virtual X server meets a damaged level (the first external file
# after a new player, "Play" and "External File"): the
# error shows on the menu's message screen, keys other than Escape and Enter leave it
# there, Enter ends the program with its report in error.txt.
# usage: smoke_message.sh STARTDIR GAMEDIR SHOT.png
set -u
startdir=$1
gamedir=$2
shot=$3
. "$startdir/smoke_common.sh" "$gamedir" xwininfo xdotool import
printf 'not a level at all, just some text that is long enough to be read\n' > "$work/lev/aaaa.lev"
cat > "$work/inside.sh" <<'INNER'
#!/usr/bin/env bash
cd "$1"
. "$2"
first_player
press Return
press Up
press Return
press Return 1
xdotool keydown --window "$win" a
sleep 0.3
xdotool keyup --window "$win" a
sleep 0.5
kill -0 $pid 2>/dev/null || { echo "mofl stopped before Enter"; exit 1; }
import -window root -crop "$geom" +repage message.png
xdotool keydown --window "$win" Return
sleep 0.3
xdotool keyup --window "$win" Return
wait_stopped "Enter"
INNER
smoke_play
cp "$work/message.png" "$shot" 2>/dev/null
status=$(cat "$work/status")
[ "$status" = 0 ] || { echo "mofl ended with status $status"; exit 1; }
[ -s "$work/error.txt" ] || { echo "no error.txt"; exit 1; }
echo "error.txt: $(cat "$work/error.txt")"
colours=$(/usr/bin/convert-im6.q16 "$work/message.png" -format %k info:)
echo "colours on the message screen: $colours"
[ "$colours" -gt 8 ] || { echo "the message screen is blank"; exit 1; }
exit 0
