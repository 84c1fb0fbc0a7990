// A small menu data set of the test's own and the display brought up as start-up leaves it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/headless/headless.h"

// Colours the test pictures are drawn in (entries of the menu palette).
constexpr unsigned char FRONTA = 161, FRONTB = 163; // front tile checks
constexpr unsigned char BACKA = 177, BACKB = 179;   // back tile checks
constexpr unsigned char HELMET = 205;               // the helmet's body
constexpr unsigned char HELMETLINE = 207;           // 3 pixels into its top row
constexpr unsigned char HELMETMARK = 213;           // frame i has this at (i, 20)
constexpr unsigned char HELMETCLEAR = 0;            // the helmet's transparent colour
constexpr int TILEW = 64, TILEH = 48;

// Writes mofl.res with menu.abc and intro.pcx of the game's data and tiles and a
// helmet strip of `helmetframes` frames of the test's own; brings up the archive,
// the keyboard, the menu pictures and palette, the display, and
// installs the menu as start-up does (the loader's screens, the row store).
void menu_up(int helmetframes = 26);
// The same with the game's own archive, as shipped.
void menu_up_shipped();
// Only the archive of menu_up (for tests of the loaders themselves).
void menu_archive(int helmetframes = 26);
// Plays the start-up transition, so that later frames are plain menu frames.
void menu_settle();

// Presses and releases a key at time t (ms of the headless clock).
void press_at(std::uint32_t t, gamekey k);
// Presses the keys one after the other from now + 20 ms on.
void press_keys(const std::vector<gamekey>& keys);

// Scan codes used by the tests.
constexpr gamekey K_UP = 200, K_DOWN = 208, K_LEFT = 203, K_RIGHT = 205, K_PGUP = 201, K_PGDN = 209;
constexpr gamekey K_ENTER = 28, K_ESC = 1, K_LCTRL = 29;
constexpr gamekey K_A = 30, K_B = 48, K_M = 50, K_N = 49, K_P = 25, K_Z = 44, K_X = 45;

// The test tiles: a checker on the left half, plain on the right, so that any shift shows.
inline unsigned char tilecolour(int tx, int ty, unsigned char a, unsigned char b) {
  return tx >= 32 || ((tx / 8 + ty / 8) & 1) ? a : b;
}

// Pixels of a frame.
inline std::uint8_t px(const headless::frame& f, int x, int y) { return f.pixels[(std::size_t)(y * 640 + x)]; }
