// The SDL scancode of a key turned into the game's scan code.
#pragma once

#include "base/platform.h"

// An SDL scancode, kept apart from gamekey so the two numberings cannot mix.
enum class sdlkey : int {};

// 0 for keys the game does not know.
gamekey sdl_gamekey(sdlkey k);
