// The real machine: a window, keyboard, mouse, clock and sound through SDL2.
#pragma once

#include "platform/platform.h"

// The one SDL backend of the program; main sets Platform to it first.
platform* sdl_platform();
