// The editor's list chooser: ten rows, page buttons, CANCEL and an optional extra button.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "leveleditor/dialog.h"

constexpr int LISTROWS = 10;
constexpr int LISTPAGE = 9; // rows a page key or page button moves
constexpr int LIST_CANCEL = -1; // Escape or CANCEL
constexpr int LIST_EXTRA = -2;  // the extra button (NEW, CLEAR)

// Layout and callbacks of one chooser; the defaults are the file chooser's.
struct listchooser {
  std::vector<std::string> names;
  boxrect frame{200, 100, 401, 374};
  boxrect list{210, 137, 310, 337};
  boxrect pageup{210, 111, 310, 131};
  boxrect pagedown{210, 344, 310, 364};
  boxrect cancel{321, 227, 391, 247};
  bool hasextra = false;
  boxrect extra{321, 197, 391, 217};
  const char* extralabel = "NEW";
  // Called after the frame is drawn (extra texts), and whenever the selection moves.
  std::function<void(pic8*)> drawextra;
  std::function<void(int selection)> moved;
};

// Runs the chooser from the selection start; returns the chosen row, LIST_CANCEL or
// LIST_EXTRA. Draws into Buffsima and shows the frame; the caller restores the screen.
int runlist(listchooser& c, int start);
