// The editor state that the dialog box, the view, the level drawing and the editor's screens share.
#pragma once

#include "base/frame.h"

class pic8;

// Layout of the editor screen.
constexpr int EDLEFT = 107;  // first pixel column of the working area
constexpr int EDTOP = 36;    // first pixel row of the working area
constexpr int EDVIEWW = 532; // 640 - 107 - 1
constexpr int EDVIEWH = 443; // 480 - 36 - 1

// Colours of the editor palette.
constexpr unsigned char ED_FRAME = 0;    // frame lines
constexpr unsigned char ED_COLUMN = 1;   // button column
constexpr unsigned char ED_SELECTED = 2; // selected tool's row
constexpr unsigned char ED_AREA = 3;     // top bar, working area, info box
constexpr unsigned char ED_BOX = 4;      // dialog background
constexpr unsigned char ED_BORDER = 5;   // border of the level-name entry
constexpr unsigned char ED_LIST = 6;     // list boxes and option buttons
constexpr unsigned char ED_LISTSEL = 7;  // selected list row
constexpr unsigned char ED_BUTTON = 8;   // buttons
constexpr unsigned char ED_WHITE = 9;    // value fields
constexpr unsigned char ED_TOGGLE = 128; // added to a pixel's colour by the toggling line

// The editor's state, one instance for the whole run. The main loop owns most of it;
// the dialogs and the drawing only set the redraw requests and read the flags.
struct edstate {
  bool redraw_all = false;  // the whole screen must be redrawn after this pass
  bool redraw_area = false; // the working area and top bar must be redrawn
  bool buffer_only = false; // line and cursor pixels go to Buffsima only
  bool Egerkint = false;    // egér kint: the mouse cursor is drawn
  int cursorx = 320, cursory = 240; // where the cursor was drawn last
  bool cursor_on_target = false;    // diagonal cross instead of an upright one
  bool changed = false;     // the level differs from its file
};
extern edstate Ed;

// What the view options show (all on at program start, kept for the whole run).
struct edviewflags {
  bool polygons = true;
  bool grass = true;
  bool pictures = true;
};
extern edviewflags Viewflags;

// editor_active is Editorrunning of base/frame.h: set by the caller
// of the editor around it, read by the dialog box.
inline bool editor_active() { return Editorrunning; }

// Hides / shows the toggled mouse cursor at the last cursor position. push with
// the cursor hidden, or pop with it shown, is an internal-error stop.
void push();
void pop();
// Toggles the cursor's pixels (in Buffsima and, unless buffer_only, on the screen).
void togglecursor();
// Moves the drawn cursor to (x, y) if it is elsewhere (push, store, pop).
void movecursor(int x, int y);

// Toggles one pixel of Buffsima by 128 and, unless buffer_only, the same pixel of
// the screen; the screen must be locked then (edlock).
void togglepixel(int x, int y);

// Holds the front-buffer picture lock for a drawing step unless it is already held.
class edlock {
public:
  edlock();
  ~edlock();
  edlock(const edlock&) = delete;
  edlock& operator=(const edlock&) = delete;

private:
  bool mine_ = false;
};

// The editor's screen picture (Buffsima); internal-error stop when it does not exist.
pic8* edscreen();

// Program-start values (tests start every case from here).
void edstate_reset();
