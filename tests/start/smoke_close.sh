#!/usr/bin/env bash
# Closes the real program's window under a virtual X server as a window manager
# would (its close button's WM_DELETE_WINDOW message), at the intro in front, at
# the intro behind another window, and in the middle of a ride; each time the
# program must stop in order with exit status 0, no error report and no
# sanitizer complaint. In front the window is first made smaller than its
# minimum (no window manager keeps to it here): the whole intro must show, scaled.
# usage: smoke_close.sh GAMEDIR WMCLOSE INTRO.png
set -u
gamedir=$1
wmclose=$2
intro=$3
. "$(dirname "$0")/smoke_common.sh" "$gamedir" xwininfo xdotool import /usr/bin/compare-im6.q16 /usr/bin/convert-im6.q16
[ -x "$wmclose" ] || { echo "missing $wmclose"; exit 1; }
[ -f "$intro" ] || { echo "missing expected frame $intro"; exit 1; }
cat > "$work/inside.sh" <<'INNER'
#!/usr/bin/env bash
# usage: inside.sh WORKDIR smoke_window.sh WMCLOSE CASE
cd "$1"
rm -f mofl.log error.txt status
. "$2"
wmclose=$3
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 1
case $4 in
front)
  xdotool windowsize --sync "$win" 320 240
  sleep 1
  import -window "$win" small.png
  ;;
behind)
  # The input focus goes to the root window: the program is no longer in front.
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  xdotool windowfocus "$root"
  sleep 0.5
  focus=$(xdotool getwindowfocus)
  [ "$focus" != "$win" ] || { echo "the window kept the focus"; kill $pid; exit 1; }
  ;;
ride)
  # A key leaves the intro, the throttle is held: the close comes mid-ride.
  xdotool keydown --window "$win" space
  sleep 0.3
  xdotool keyup --window "$win" space
  sleep 1
  xdotool keydown --window "$win" Up
  sleep 1
  ;;
esac
kill -0 $pid 2>/dev/null || { echo "mofl ended before the close"; cat mofl.log; exit 1; }
"$wmclose" "$win" || { kill $pid; exit 1; }
wait_stopped "the window manager's close"
exit 0
INNER
chmod +x "$work/inside.sh"
window_sh="$(cd "$(dirname "$0")" && pwd)/smoke_window.sh"
for c in front behind ride; do
  echo "closing at: $c"
  xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1024x768x24" "$work/inside.sh" "$work" "$window_sh" "$wmclose" $c ||
    { cat "$work/mofl.log" 2>/dev/null; exit 1; }
  status=$(cat "$work/status")
  [ "$status" = 0 ] || { echo "mofl ended with status $status"; cat "$work/mofl.log"; exit 1; }
  [ ! -s "$work/error.txt" ] || { echo "error.txt:"; cat "$work/error.txt"; exit 1; }
  if grep -E "runtime error|Sanitizer" "$work/mofl.log"; then exit 1; fi
done
size=$(/usr/bin/convert-im6.q16 "$work/small.png" -format %wx%h info:)
[ "$size" = 320x240 ] || { echo "the small window's picture is $size"; exit 1; }
/usr/bin/convert-im6.q16 "$intro" -scale 320x240 "$work/half.png"
diff=$(/usr/bin/compare-im6.q16 -metric AE -fuzz 5% "$work/small.png" "$work/half.png" null: 2>&1)
echo "pixels of the 320x240 window that differ from the intro at half size: $diff"
# A cut view (the middle of the intro at full size) differs in most of them.
[ "$diff" -lt 800 ] || { cp "$work/small.png" "${intro%.png}.small.png"; exit 1; }
exit 0
