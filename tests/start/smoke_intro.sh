#!/usr/bin/env bash
# Starts the real program under a virtual X server, waits for the intro and
# compares a screenshot of the window with the intro frame the headless run drew.
# usage: smoke_intro.sh GAMEDIR EXPECTED.png
set -u
gamedir=$1
expected=$2
. "$(dirname "$0")/smoke_common.sh" "$gamedir" xwininfo xdotool import /usr/bin/compare-im6.q16
[ -f "$expected" ] || { echo "missing expected frame $expected"; exit 1; }
cat > "$work/inside.sh" <<'INNER'
#!/usr/bin/env bash
cd "$1"
. "$2"
sleep 2 # the intro is redrawn continuously while it waits for a key
import -window root -crop "$geom" +repage shot.png
alive=1; kill -0 $pid 2>/dev/null || alive=0
kill $pid 2>/dev/null
wait $pid 2>/dev/null
[ $alive = 1 ] || { echo "mofl ended early:"; cat mofl.log; exit 1; }
exit 0
INNER
chmod +x "$work/inside.sh"
xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1024x768x24" "$work/inside.sh" "$work" "$(cd "$(dirname "$0")" && pwd)/smoke_window.sh" || exit 1
diff=$(/usr/bin/compare-im6.q16 -metric AE "$work/shot.png" "$expected" null: 2>&1)
echo "pixels that differ from the headless intro frame: $diff"
[ "$diff" = 0 ] || { cp "$work/shot.png" "${expected%.png}.sdl.png"; exit 1; }
exit 0
