// The list chooser of the editor's file, element and graphics-set choices.
#include "leveleditor/edlist.h"

#include <cstdlib>
#include <utility>

#include "base/error.h"
#include "gfx/abc8.h"
#include "gfx/pic8.h"
#include "leveleditor/dialogparts.h"
#include "leveleditor/edstate.h"
#include "platform/display.h"
#include "platform/keyboard.h"

// A sloped line, one pixel a column (the picture's own line is only straight).
static void slope(pic8* p, int x1, int y1, int x2, int y2) {
  // Walks n + 1 columns, so both end points are drawn, stepping x towards x2 whichever side it
  // lies on.
  int n = std::abs(x2 - x1);
  for (int i = 0; i <= n; i++) {
    int x = x1 + (x2 > x1 ? i : -i);
    // Equal columns give n = 0; the test then avoids a division by zero and leaves one pixel at
    // y1.
    int y = n ? y1 + (y2 - y1) * i / n : y1;
    p->ppixel(x, y, ED_FRAME);
  }
}

static void arrow(pic8* p, const boxrect& b, bool up) {
  int mid = (b.x1 + b.x2) / 2;
  // Rows of the arrow's outer ends and of its tip. For the default page-up button (rows 111 to
  // 131) they are 116 and 123, and the swap puts the tip at 116, above the ends.
  int wide = b.y1 + 5, narrow = b.y2 - 8;
  if (up)
    std::swap(wide, narrow);
  for (int d = 0; d < 2; d++) {
    slope(p, b.x1 + 16, wide + d, mid, narrow + d);
    slope(p, b.x2 - 16, wide + d, mid, narrow + d);
  }
}

static void drawlist(listchooser& c, int s, int t) {
  pic8* p = edscreen();
  box(p, c.frame, ED_BOX, ED_FRAME);
  box(p, c.list, ED_LIST, ED_FRAME);
  for (int r = 0; r < LISTROWS && t + r < int(c.names.size()); r++) {
    int top = c.list.y1 + 20 * r;
    if (t + r == s)
      p->fillbox(c.list.x1 + 1, top + 1, c.list.x2 - 1, top + 19, ED_LISTSEL);
    if (Psmallfont2)
      Psmallfont2->write(p, c.list.x1 + 3, top + 15, c.names[t + r].c_str());
  }
  box(p, c.pageup, ED_BUTTON, ED_FRAME);
  arrow(p, c.pageup, true);
  box(p, c.pagedown, ED_BUTTON, ED_FRAME);
  arrow(p, c.pagedown, false);
  dialogbutton(p, c.cancel, "CANCEL");
  if (c.hasextra)
    dialogbutton(p, c.extra, c.extralabel);
  if (c.drawextra)
    c.drawextra(p);
}

int runlist(listchooser& c, int start) {
  int n = int(c.names.size());
  if (n <= 0) {
    belsohiba("runlist: empty list");
    return LIST_CANCEL;
  }
  auto clamp = [n](int v) { return v < 0 ? 0 : v > n - 1 ? n - 1 : v; };
  // No row is -1, so the first pass always draws and reports the starting selection.
  int s = clamp(start), t = 0, drawns = -1, drawnt = -1;
  // Counts the button as already down, so the press that opened the chooser does not pick a row.
  bool elozobal = true;
  for (;;) {
    // Each key moves from a row that exists, so Enter always names one.
    while (mk_kbhit()) {
      int k = mk_getextchar();
      if (k == KEY_ESC)
        return LIST_CANCEL;
      if (k == KEY_ENTER)
        return s;
      if (k == KEY_UP)
        s = clamp(s - 1);
      else if (k == KEY_DOWN)
        s = clamp(s + 1);
      else if (k == KEY_PGUP)
        s = clamp(s - LISTPAGE);
      else if (k == KEY_PGDOWN)
        s = clamp(s + LISTPAGE);
    }
    bool bal = mk_leftbutton() != 0;
    int x, y;
    mk_getmouse(&x, &y);
    if (bal && !elozobal) {
      movecursor(x, y);
      if (inside(x, y, c.pagedown))
        s += LISTPAGE;
      else if (inside(x, y, c.pageup))
        s -= LISTPAGE;
      else if (inside(x, y, c.cancel))
        return LIST_CANCEL;
      else if (c.hasextra && inside(x, y, c.extra))
        return LIST_EXTRA;
      else if (x > c.list.x1 && x < c.list.x2 && y > c.list.y1 && y < c.list.y2) {
        // With the default list top at 137 and t = 5, a click at y = 180 gives 5 + 43 / 20 = 7. A
        // click below the last name does nothing.
        int row = t + (y - c.list.y1) / 20;
        if (row < n)
          return row;
      }
    }
    elozobal = bal;
    // The page buttons may have pushed s past either end. It is brought back before the window t
    // to t + 9 is scrolled to hold it: s = 12 with t = 0 gives t = 3.
    s = clamp(s);
    if (t > s)
      t = s;
    if (t < s - (LISTROWS - 1))
      t = s - (LISTROWS - 1);
    if (s != drawns || t != drawnt) {
      // The cursor is toggled into Buffsima, so it must be taken out before the list is painted
      // over it; toggling it afterwards would leave marks.
      bool shown = Ed.Egerkint;
      if (shown)
        push();
      drawns = s;
      drawnt = t;
      if (c.moved)
        c.moved(s);
      drawlist(c, s, t);
      showpart(edscreen(), c.frame.x1, c.frame.y1, c.frame.x2, c.frame.y2);
      if (shown)
        pop();
    }
    movecursor(x, y);
  }
}
