#!/usr/bin/env bash
# Plays the real program under a virtual X server as a player would: a key leaves
# the intro, a name makes the first player, "Play" and level 1 start a ride, the
# throttle rides it, Escape leaves the ride and the menus, and "Yes" to the quit
# question stops in order with exit status 0, no error report, state.dat and stats.txt.
# usage: smoke_ride.sh GAMEDIR INTRO.png
set -u
gamedir=$1
intro=$2
. "$(dirname "$0")/smoke_common.sh" "$gamedir" xwininfo xdotool import /usr/bin/compare-im6.q16
cat > "$work/inside.sh" <<'INNER'
#!/usr/bin/env bash
cd "$1"
. "$2"
first_player
press Return
press Return 1
xdotool keydown --window "$win" Up
sleep 1.5
import -window root -crop "$geom" +repage ride.png
xdotool keyup --window "$win" Up
press Escape 1
press Escape
press Escape
press Escape
press Return
wait_stopped "the quit question"
INNER
smoke_play
smoke_stopped_clean
[ -s "$work/state.dat" ] && [ -s "$work/stats.txt" ] || { echo "state.dat or stats.txt not written"; exit 1; }
diff=$(/usr/bin/compare-im6.q16 -metric AE "$work/ride.png" "$intro" null: 2>&1)
echo "pixels of the ride frame that differ from the intro: $diff"
[ "$diff" -gt 100000 ] || { echo "the screen still shows the intro"; exit 1; }
colours=$(/usr/bin/convert-im6.q16 "$work/ride.png" -format %k info:)
echo "colours in the ride frame: $colours"
[ "$colours" -gt 20 ] || exit 1
exit 0
