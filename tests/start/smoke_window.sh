# Sourced inside the virtual X server by the smoke tests: starts mofl in the
# current directory and waits for its window. Sets pid, win and geom (the
# window's 640x480 area on the root window); fails the test when none appears.
./mofl > mofl.log 2>&1 &
pid=$!
win=""
for _ in $(seq 1 100); do
  sleep 0.2
  win=$(xdotool search --name '^Motoflux$' 2>/dev/null | head -n 1) && [ -n "$win" ] && break
done
[ -n "$win" ] || { echo "no window named Motoflux appeared"; kill $pid; exit 1; }
info=$(xwininfo -id "$win")
w=$(awk '/Width:/ {print $2}' <<<"$info"); h=$(awk '/Height:/ {print $2}' <<<"$info")
x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info"); y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
[ "$w" = 640 ] && [ "$h" = 480 ] || { echo "the window is ${w}x${h}, not 640x480"; kill $pid; exit 1; }
geom="640x480+${x}+${y}"
