# Shared by the smoke tests: skips when a tool is missing, copies the game
# directory to a scratch place ($work, removed at exit).
# usage: . smoke_common.sh GAMEDIR TOOL...
smoke_gamedir=$1
smoke_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
shift
for tool in xvfb-run "$@"; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$smoke_gamedir"/. "$work"/

# Runs the player's keys of $work/inside.sh under a virtual X server beside the game
# window; a failing run shows the program's log and fails the test.
# usage: smoke_play [ARG...]   (given to inside.sh after the work and window-script paths)
# Every smoke script starts its display search at a number of its own (-n): two xvfb-run -a
# started at the same moment can otherwise both take the first free display.
smoke_play() {
  chmod +x "$work/inside.sh"
  xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1024x768x24" "$work/inside.sh" "$work" "$smoke_dir/smoke_window.sh" "$@" ||
    { cat "$work/mofl.log" 2>/dev/null; exit 1; }
}
# The program stopped in order: exit status 0 and no error report.
smoke_stopped_clean() {
  local status
  status=$(cat "$work/status")
  [ "$status" = 0 ] || { echo "mofl ended with status $status"; cat "$work/mofl.log"; exit 1; }
  [ ! -s "$work/error.txt" ] || { echo "error.txt:"; cat "$work/error.txt"; exit 1; }
}
