#!/usr/bin/env bash
# Sets up a Debian 12 machine for Motoflux, builds it, and plays or tests it.
#   ./run.sh play   install what is missing, build, start the game in its game directory
#   ./run.sh test   install what is missing, build the sanitizer configuration, run every test
#   ./run.sh web    install what is missing, build the game for the browser, serve it on 127.0.0.1 [PORT]
#   ./run.sh fuzz   install clang and its libFuzzer runtime, run every fuzz target SECONDS [JOBS]
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libfltk1.3-dev
  libgtest-dev libbenchmark-dev libfreetype-dev fonts-dejavu-core libpng-dev
  xvfb xauth x11-utils xdotool openbox libx11-dev imagemagick sox wamerican
  libbox2d-dev libcairo2-dev desktop-file-utils appstream
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev ffmpeg
  pulseaudio pulseaudio-utils python3)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

jobs=$(nproc 2>/dev/null || echo 2)

# Only the browser build needs these; the test command stays without them.
webpackages=(emscripten node-acorn)
# The libFuzzer runtime is only recommended by clang, and recommendations are not installed.
fuzzpackages=(clang libclang-rt-14-dev)

case "${1:-}" in
play)
  install_missing
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOFL_TESTS=OFF -DMOFL_BENCH=OFF
  ninja -C build
  cd build/game
  exec ./mofl
  ;;
test)
  install_missing
  cmake -S . -B build-ci -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMOFL_SANITIZE=ON
  ninja -C build-ci
  ctest --test-dir build-ci --output-on-failure -j "$jobs" --timeout 600
  ;;
web)
  packages+=("${webpackages[@]}")
  install_missing
  # The data builder and moflblock run natively; their output is packaged for the page.
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOFL_TESTS=OFF -DMOFL_BENCH=OFF
  ninja -C build gamedata moflblock
  export NODE_PATH=/usr/share/nodejs
  cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/web-toolchain.cmake -DMOFL_NATIVE_BUILD="$PWD/build"
  ninja -C build-web
  exec python3 tools/webserve.py build-web/page "${2:-0}"
  ;;
fuzz)
  packages+=("${fuzzpackages[@]}")
  install_missing
  shift
  exec fuzz/run-all.sh "$@"
  ;;
*)
  echo "usage: $0 play|test|web [PORT]|fuzz SECONDS [JOBS]" >&2
  exit 2
  ;;
esac
