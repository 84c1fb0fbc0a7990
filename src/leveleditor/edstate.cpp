// The editor's shared state, the toggled mouse cursor and the screen lock of a drawing step.
#include "leveleditor/edstate.h"

#include "base/error.h"
#include "gfx/pic8.h"
#include "menu/menupics.h"
#include "platform/display.h"

edstate Ed;
edviewflags Viewflags;

pic8* edscreen() {
  if (!Buffsima)
    belsohiba("edscreen: no Buffsima");
  return Buffsima;
}

void togglepixel(int x, int y) {
  pic8* p = Buffsima;
  if (!p || x < 0 || y < 0 || x >= p->xsize || y >= p->ysize)
    return;
  // The sum wraps at 256, so a second toggle restores the colour: 3 becomes 131, then 259 - 256 =
  // 3.
  unsigned char c = (unsigned char)(p->gpixel(x, y) + ED_TOGGLE);
  p->ppixel(x, y, c);
  if (!Ed.buffer_only && x < SCREENW && y < SCREENH)
    plotscreen(x, y, c);
}

edlock::edlock() {
  // The lock is noted as ours only when taken here, so a nested edlock leaves the outer one's lock
  // in place.
  if (!Bufflocked && !Ed.buffer_only) {
    lfb_pw();
    mine_ = true;
  }
}

edlock::~edlock() {
  if (mine_)
    ulfb_pw();
}

void togglecursor() {
  edlock lock;
  int x = Ed.cursorx, y = Ed.cursory;
  for (int i = -4; i <= 4; i++) {
    if (Ed.cursor_on_target) {
      togglepixel(x + i, y + i);
      // The centre pixel is toggled once only; a second toggle in the same pass would cancel it.
      if (i != 0)
        togglepixel(x + i, y - i);
    } else {
      togglepixel(x + i, y);
      if (i != 0)
        togglepixel(x, y + i);
    }
  }
}

void push() {
  if (!Ed.Egerkint) {
    belsohiba("push: cursor hidden");
    return;
  }
  Ed.Egerkint = false;
  togglecursor();
}

void pop() {
  if (Ed.Egerkint) {
    belsohiba("pop: cursor shown");
    return;
  }
  Ed.Egerkint = true;
  togglecursor();
}

void movecursor(int x, int y) {
  if (x == Ed.cursorx && y == Ed.cursory)
    return;
  bool shown = Ed.Egerkint;
  if (shown)
    push();
  // The new position is stored between push and pop, because push must erase the cursor at the old
  // coordinates and pop draws it at the new ones.
  Ed.cursorx = x;
  Ed.cursory = y;
  if (shown)
    pop();
}

void edstate_reset() {
  Ed = edstate();
  Viewflags = edviewflags();
}
