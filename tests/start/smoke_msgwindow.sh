#!/usr/bin/env bash
# An error before the display is up (no mofl.res) with the system's message box passed over
# (MOFL_OWN_MESSAGE_WINDOW=1): the game's own window shows the message in its own letters, and
# Enter, Escape, a click on OK and the window manager's close each end the program with the
# error stop's status, the message on standard error and in error.txt. Without any display
# the message reaches standard error alone.
# usage: smoke_msgwindow.sh GAMEDIR WMCLOSE SHOT.png
set -u
gamedir=$1
wmclose=$2
shotout=$3
. "$(dirname "$0")/smoke_common.sh" "$gamedir" xwininfo xdotool import /usr/bin/convert-im6.q16
[ -x "$wmclose" ] || { echo "missing $wmclose"; exit 1; }
rm -f "$work/mofl.res" "$work/files.inf"
cat > "$work/inside.sh" <<'INNER'
#!/usr/bin/env bash
# usage: inside.sh WORKDIR WMCLOSE CASE
cd "$1"
wmclose=$2
rm -f mofl.log error.txt status shot.png
MOFL_OWN_MESSAGE_WINDOW=1 ./mofl > mofl.log 2>&1 &
pid=$!
win=""
for _ in $(seq 1 100); do
  sleep 0.2
  win=$(xdotool search --onlyvisible --name '^Message$' 2>/dev/null | tail -n 1)
  [ -n "$win" ] && break
done
[ -n "$win" ] || { echo "no window named Message appeared"; cat mofl.log; kill $pid; exit 1; }
sleep 0.5
info=$(xwininfo -id "$win")
w=$(awk '/Width:/ {print $2}' <<<"$info"); h=$(awk '/Height:/ {print $2}' <<<"$info")
x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info"); y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
echo "${w}x${h}+${x}+${y}" > geom
import -window root -crop "${w}x${h}+${x}+${y}" +repage shot.png
sleep 1
kill -0 $pid 2>/dev/null || { echo "mofl ended before the window was answered"; cat mofl.log; exit 1; }
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 0.3
case $3 in
Return|Escape)
  xdotool keydown --window "$win" "$3"; sleep 0.2; xdotool keyup --window "$win" "$3" ;;
click)
  # A click beside the button is none on it.
  xdotool mousemove $((x + 8)) $((y + h - 30)); sleep 0.2
  xdotool mousedown 1; sleep 0.1; xdotool mouseup 1; sleep 0.8
  kill -0 $pid 2>/dev/null || { echo "a click beside OK ended the window"; exit 1; }
  # The OK button is centred under the text, 16 pixels above the bottom, 28 high.
  xdotool mousemove $((x + w / 2)) $((y + h - 30)); sleep 0.2
  xdotool mousedown 1; sleep 0.1; xdotool mouseup 1 ;;
close)
  "$wmclose" "$win" ;;
esac
for _ in $(seq 1 50); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.2
done
if kill -0 $pid 2>/dev/null; then echo "mofl did not stop after $3"; kill $pid; exit 1; fi
wait $pid
echo $? > status
exit 0
INNER
chmod +x "$work/inside.sh"
# With no display at all neither box can show: standard error still has the message, and
# the program ends at once rather than waiting for an answer nobody can give.
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 20 ./mofl > mofl.log 2>&1)
status=$?
[ $status = 0 ] || { echo "without a display mofl ended with status $status"; cat "$work/mofl.log"; exit 1; }
grep -qx "Message: MOFL.RES file is missing!" "$work/mofl.log" || { echo "stderr:"; cat "$work/mofl.log"; exit 1; }
for c in Return Escape click close; do
  echo "answering with: $c"
  xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1024x768x24" "$work/inside.sh" "$work" "$wmclose" $c || exit 1
  status=$(cat "$work/status")
  [ "$status" = 0 ] || { echo "mofl ended with status $status, not the error stop's 0"; cat "$work/mofl.log"; exit 1; }
  grep -qx "Message: MOFL.RES file is missing!" "$work/mofl.log" || { echo "stderr:"; cat "$work/mofl.log"; exit 1; }
  [ "$(tr -d '\r' < "$work/error.txt")" = "MOFL.RES file is missing!" ] || { echo "error.txt:"; cat "$work/error.txt"; exit 1; }
  if grep -E "runtime error|Sanitizer" "$work/mofl.log"; then exit 1; fi
  if [ $c = Return ]; then
    cp "$work/shot.png" "$shotout"
    read -r w h < <(/usr/bin/convert-im6.q16 "$work/shot.png" -format '%w %h' info:)
    # The text band above the button: its dark pixels are the letters.
    texth=$((h - 16 - 28 - 16))
    dark=$(/usr/bin/convert-im6.q16 "$work/shot.png" -crop "${w}x${texth}+0+0" +repage -colorspace gray \
      -threshold 50% -negate -format '%[fx:round(mean*w*h)]' info:)
    echo "window ${w}x${h}, dark pixels in the text band: $dark"
    # Fitted to the text: 25 cells of 12 pixels less the last gap, 16 on each side; one line
    # of 14, the 28-pixel button and three margins of 16.
    [ "${w}x${h}" = "$((25 * 12 - 2 + 32))x$((16 + 14 + 16 + 28 + 16))" ] || { echo "the window does not fit the text"; exit 1; }
    # "MOFL.RES file is missing!": 21 letters of about 12 lit cells, each 2x2 pixels.
    [ "$dark" -gt 600 ] && [ "$dark" -lt 3000 ] || { echo "the text is not drawn as it should be"; exit 1; }
  fi
done
exit 0
