#!/usr/bin/env bash
# Closes the real program's window under a virtual X server as a window manager
# would (its close button's WM_DELETE_WINDOW message), at the intro in front, at
# the intro behind another window, and in the middle of a ride; each time the
# program must stop in order with exit status 0, no error report and no
# sanitizer complaint.
# usage: smoke_close.sh GAMEDIR WMCLOSE
set -u
gamedir=$1
wmclose=$2
. "$(dirname "$0")/smoke_common.sh" "$gamedir" xwininfo xdotool
[ -x "$wmclose" ] || { echo "missing $wmclose"; exit 1; }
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
front) ;;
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
for _ in $(seq 1 50); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.2
done
if kill -0 $pid 2>/dev/null; then
  echo "mofl did not stop after the window manager's close"; kill $pid; exit 1
fi
wait $pid
echo $? > status
exit 0
INNER
chmod +x "$work/inside.sh"
window_sh="$(cd "$(dirname "$0")" && pwd)/smoke_window.sh"
for c in front behind ride; do
  echo "closing at: $c"
  xvfb-run -a -s "-screen 0 1024x768x24" "$work/inside.sh" "$work" "$window_sh" "$wmclose" $c ||
    { cat "$work/mofl.log" 2>/dev/null; exit 1; }
  status=$(cat "$work/status")
  [ "$status" = 0 ] || { echo "mofl ended with status $status"; cat "$work/mofl.log"; exit 1; }
  [ ! -s "$work/error.txt" ] || { echo "error.txt:"; cat "$work/error.txt"; exit 1; }
  if grep -E "runtime error|Sanitizer" "$work/mofl.log"; then exit 1; fi
done
exit 0
