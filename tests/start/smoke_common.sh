# Shared by the smoke tests: skips when a tool is missing, copies the game
# directory to a scratch place ($work, removed at exit).
# usage: . smoke_common.sh GAMEDIR TOOL...
smoke_gamedir=$1
shift
for tool in xvfb-run "$@"; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$smoke_gamedir"/. "$work"/
