#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that every file a desktop game needs is there and valid.
# usage: check_install.sh BUILDDIR PREFIX
set -euo pipefail
build=$1 prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
fail=0
need() { [ -f "$prefix/$1" ] || { echo "missing: $1"; fail=1; }; }
for p in mofl moflcfg levtool levelpic recinfo ridetrace ridepng; do
  need "bin/$p"
  [ -x "$prefix/bin/$p" ] || { echo "not executable: bin/$p"; fail=1; }
done
for f in mofl.res lgr/default.lgr lev/meadow.lev lev/tutor1.lev; do need "share/motoflux/$f"; done
need share/applications/org.motoflux.Motoflux.desktop
need share/metainfo/org.motoflux.Motoflux.metainfo.xml
# The settings block and moflcfg's digest of the program hold only for an unchanged copy.
cmp -s "$build/game/mofl" "$prefix/bin/mofl" || { echo "bin/mofl differs from the built program"; fail=1; }
# Only what the data builder made is installed, whatever else is in the game directory.
[ -z "$(ls "$prefix/share/motoflux/rec" 2>/dev/null)" ] || { echo "player files installed"; fail=1; }
# PNG width and height are the big-endian words at bytes 16 and 20.
for s in 48 128 256; do
  f="$prefix/share/icons/hicolor/${s}x${s}/apps/org.motoflux.Motoflux.png"
  need "${f#"$prefix/"}"
  [ -f "$f" ] || continue
  sig=$(od -An -tx1 -N8 "$f" | tr -d ' \n')
  wh=$(od -An -tu1 -j16 -N8 "$f" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$sig" = 89504e470d0a1a0a ] && [ "$wh" = "$s $s" ] || { echo "icon $s is not a $s x $s PNG: $sig $wh"; fail=1; }
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/org.motoflux.Motoflux.desktop" || fail=1
else
  echo "desktop-file-validate is missing: not checked"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.motoflux.Motoflux.metainfo.xml" || fail=1
else
  echo "appstreamcli is missing: not checked"
fi
exit $fail
