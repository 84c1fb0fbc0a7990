// The editor test fixture: the shipped archive, the display, both small fonts and a fresh editor state.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/headless/headless.h"

// Brings up the archive, keyboard, menu pictures (Buffsima), display and both small
// fonts; copies the shipped default graphics set into lgr/ when lgr is true.
void ed_up(bool lgr = false);
// Fills Buffsima with colour c and shows it, so that pixel changes can be seen.
void ed_clear(unsigned char c = 3);

// Scan codes used by the tests.
constexpr gamekey S_ESC = 1, S_ENTER = 28, S_BACKSPACE = 14, S_SPACE = 57, S_LSHIFT = 42;
constexpr gamekey S_UP = 200, S_DOWN = 208, S_LEFT = 203, S_RIGHT = 205, S_PGUP = 201, S_PGDN = 209;
constexpr gamekey S_DEL = 211;
// The scan code of a lower-case letter or a digit.
gamekey scan(char c);

// Input scripted from now on, one step after the other so that each is seen alone.
struct script {
  std::uint32_t t;
  script();
  script& key(gamekey k);
  script& keys(const char* text); // lower-case letters and digits
  script& upper(const char* text); // the same with Left Shift held
  script& move(int x, int y);
  script& click(int x, int y, bool left = true);
  script& wait(std::uint32_t ms);
};

// Pixels of Buffsima as a copy.
std::vector<std::uint8_t> buffsima_pixels();
// The pixel of Buffsima.
std::uint8_t bpx(int x, int y);
