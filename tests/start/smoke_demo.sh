#!/usr/bin/env bash
# Plays the real program under a virtual X server as a player would: a key leaves the
# intro, a name makes the first player, "Demo" plays a recorded ride before any ride was
# ridden, Escape leaves it and the main menu, and "Yes" to the quit question stops in order
# with exit status 0 and no error report; the demo frame shows the game, not the intro.
# usage: smoke_demo.sh GAMEDIR INTRO.png
set -u
gamedir=$1
intro=$2
. "$(dirname "$0")/smoke_common.sh" "$gamedir" xwininfo xdotool import /usr/bin/compare-im6.q16
cat > "$work/inside.sh" <<'INNER'
#!/usr/bin/env bash
cd "$1"
. "$2"
first_player
for i in 1 2 3 4 5 6 7; do press Down 0.2; done
press Return 3
import -window root -crop "$geom" +repage demo.png
press Escape 1
press Escape
press Return
wait_stopped "the quit question"
INNER
smoke_play
smoke_stopped_clean
diff=$(/usr/bin/compare-im6.q16 -metric AE "$work/demo.png" "$intro" null: 2>&1)
echo "pixels of the demo frame that differ from the intro: $diff"
[ "$diff" -gt 100000 ] || { echo "the screen still shows the intro"; exit 1; }
colours=$(/usr/bin/convert-im6.q16 "$work/demo.png" -format %k info:)
echo "colours in the demo frame: $colours"
[ "$colours" -gt 20 ] || exit 1
exit 0
