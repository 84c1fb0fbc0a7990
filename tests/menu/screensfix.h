// The options, player and best-times screens' fixture: the menu up with the level titles, and a fresh player state.
#pragma once

#include <initializer_list>
#include <string>

class playerstate;

// The menu as start-up leaves it, with the game's level titles in the archive, and
// Pstate made from a fresh state.dat. Menus do not animate, so frames compare exactly.
playerstate& screens_up();

// Writes the last presented frame as a PNG into the scratch directory (for looking).
void keep_frame(const char* name);

#include <cstdint>

#include "platform/headless/headless.h"

// Scripts keys one after the other on the virtual clock, from a little after now.
constexpr gamekey K_LSHIFT_T = 42, K_LALT_T = 56, K_BACK_T = 14;

struct typist {
  std::uint32_t t;
  typist();
  typist& key(gamekey k);
  typist& keys(int n, gamekey k);
  // Letters (upper case through Left Shift), digits, '.', ' ' and '-'.
  typist& text(const char* s);
  // Holds k for ms, with the others held around it.
  typist& hold(gamekey k, std::uint32_t ms = 30);
  typist& holding(std::initializer_list<gamekey> mods, gamekey k);
  typist& wait(std::uint32_t ms) { t += ms; return *this; }
};
