#!/usr/bin/env bash
# Plays the real mofl under openbox on a virtual X server as a person would, by the steps of mofl_steps.txt: the
# intro, a new player, the menus, Options, a ride of level 1 left with Escape, the after-play menu, Alt+Enter to
# full screen and back, the quit question. Each step's screenshot is matched with the headless frame of that step.
# usage: realwin_mofl.sh GAMEDIR REALWIN_FRAMES
set -u
. "$(dirname "$0")/realwin_common.sh" "$1"
keep=$PWD/realwin_mofl_x${REALWIN_FACTOR:-1}_failed
steps=$realwin_dir/mofl_steps.txt
headless_frames "$2" "$steps"
start_x
session_twice "$1" "$steps"
exit 0
