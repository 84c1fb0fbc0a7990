#!/usr/bin/env bash
# Starts the installed program under a virtual X server with a fresh home: the player's
# directory is made, the intro shows, Escape at the name ends it, and nothing else is written.
# usage: smoke_installed.sh PREFIX STARTDIR
set -u
prefix=$1
startdir=$2
for tool in xvfb-run xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/home"
# The program finds its data from its own file, wherever it is started from.
ln -s "$prefix/bin/mofl" "$work/mofl"
before=$(cd "$prefix" && find . | sort)
cat > "$work/inside.sh" <<'INNER'
#!/usr/bin/env bash
cd "$1"
. "$2"
press space 1.5
press Escape
wait_stopped "Escape at the name"
INNER
chmod +x "$work/inside.sh"
HOME="$work/home" env -u XDG_DATA_HOME xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1024x768x24" \
  "$work/inside.sh" "$work" "$startdir/smoke_window.sh" || exit 1
fail=0
[ "$(cat "$work/status")" = 0 ] || { echo "mofl ended with $(cat "$work/status")"; cat "$work/mofl.log"; fail=1; }
user="$work/home/.local/share/motoflux"
for d in lev rec lgr; do [ -d "$user/$d" ] || { echo "no $user/$d"; fail=1; }; done
[ ! -s "$user/error.txt" ] || { echo "error.txt: $(cat "$user/error.txt")"; fail=1; }
extra=$(cd "$work" && ls | grep -v -x -e mofl -e home -e mofl.log -e status -e inside.sh)
[ -z "$extra" ] || { echo "written beside the player's directory: $extra"; fail=1; }
[ "$(cd "$prefix" && find . | sort)" = "$before" ] || { echo "the installed files changed"; fail=1; }
exit $fail
