# Sourced inside the virtual X server by the smoke tests: starts mofl in the
# current directory and waits for its window. Sets pid, win and geom (the
# window's 640x480 area on the root window); fails the test when none appears.
./mofl > mofl.log 2>&1 &
pid=$!
win=""
# SDL may replace its first window while it sets up the renderer: wait for one
# that is shown and stays.
for _ in $(seq 1 100); do
  sleep 0.2
  win=$(xdotool search --onlyvisible --name '^Motoflux$' 2>/dev/null | tail -n 1)
  [ -n "$win" ] || continue
  sleep 0.2
  info=$(xwininfo -id "$win" 2>/dev/null) && grep -q 'IsViewable' <<<"$info" && break
  win=""
done
[ -n "$win" ] || { echo "no window named Motoflux appeared"; kill $pid; exit 1; }
w=$(awk '/Width:/ {print $2}' <<<"$info"); h=$(awk '/Height:/ {print $2}' <<<"$info")
x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info"); y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
[ "$w" = 640 ] && [ "$h" = 480 ] || { echo "the window is ${w}x${h}, not 640x480"; kill $pid; exit 1; }
geom="640x480+${x}+${y}"

# Presses key $1 on the window, held long enough for several pumps (a key pressed and
# released between two is never seen), then waits ${2:-0.6} seconds.
press() {
  xdotool keydown --window "$win" "$1"
  sleep 0.2
  xdotool keyup --window "$win" "$1"
  sleep "${2:-0.6}"
}

# Waits up to 10 s for mofl to end and writes its exit status to ./status; when it
# goes on, kills it and fails with "mofl did not stop after $1".
wait_stopped() {
  for _ in $(seq 1 50); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 $pid 2>/dev/null; then
    echo "mofl did not stop after $1"; kill $pid; exit 1
  fi
  wait $pid
  echo $? > status
}

# From the intro to the main menu as a new player would: a key leaves the intro, the
# name "a" makes the first player.
first_player() {
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  sleep 1
  press space 1.5
  press a
  press Return
}
