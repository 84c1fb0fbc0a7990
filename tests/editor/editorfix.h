// The editor brought up as the game has it before the menu's Editor row, and scripts of mouse and keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geom/vekt2.h"
#include "platform/headless/headless.h"

class topol;

constexpr gamekey K_ESC = 1, K_ENTER = 28, K_SPACE = 57, K_LCTRL = 29, K_BACKSPACE = 14, K_PGDN = 209;

// Archive, display, fonts, player state with one player who has reached `reached`
// levels and skipped the first `skipped` of them, recorders, the editor installed.
// lev/ and lgr/ (the shipped default set) are made in the scratch directory.
void editor_up(int reached = 10, int skipped = 0);
// Runs the editor as the menu's Editor row does; false when it ended the program.
bool run_editor();

// Screen pixels of a world point in the view the editor's zoom fill gives level t.
struct viewmap {
  explicit viewmap(const topol& t);
  int x(double wx) const;
  int y(double wy) const;
  vekt2 world(int px, int py) const;
  double minx, miny, scale;
};

// Screen point in the middle of a row of the button column.
inline int rowy(int row) { return 36 + 19 * row + 9; }

// A level maker's actions on the virtual clock, each some time after the one before.
struct edscript {
  std::uint32_t t;
  edscript();
  edscript& key(gamekey k, std::uint32_t gap = 80);
  edscript& ctrl(gamekey k);
  edscript& text(const char* s); // letters and digits
  edscript& move(int x, int y);
  edscript& click(int x, int y, bool left = true);
  edscript& row(int r, bool left = true) { return click(50, rowy(r), left); }
  edscript& wait(std::uint32_t ms) { t += ms; return *this; }
  // Leaves the editor: "x", and "y" to the unsaved-changes question when asked.
  edscript& leave(bool answer_yes = true);
};

// Scan code of a letter or digit.
gamekey scan(char c);

// The saved level lev/name with its random header values put aside, as bytes.
std::vector<std::uint8_t> content(const char* name);
// The log without the level model's boxes.
std::vector<std::string> editor_boxes();
// Entries of the editor log that start with the text.
int logged(const char* start);
std::string log_dump();
