// The parts the editor's own dialogs are drawn from.
#include "leveleditor/dialogparts.h"

#include <cstdio>

#include "gfx/abc8.h"
#include "gfx/pic8.h"
#include "leveleditor/edpoll.h"
#include "leveleditor/edstate.h"
#include "platform/display.h"
#include "platform/keyboard.h"

// Draws the shared pieces of the editor's dialogs and runs their common loop. rundialog draws
// once, then turns each poll into cancel, OK or neither through dialoganswerof; clicks that are
// neither go to the dialog's own click function. The caller owns the drawing and the edited
// values, and a redraw happens only after a click was taken or an OK was refused.
void dialogtext(pic8* p, int x, int y, const char* s) {
  if (Psmallfont2)
    Psmallfont2->write(p, x, y, s);
}

void dialogcentered(pic8* p, int cx, int y, const char* s) {
  if (Psmallfont2)
    Psmallfont2->writecentred(p, cx, y, s);
}

void dialogbutton(pic8* p, const boxrect& b, const char* label) {
  box(p, b, ED_BUTTON, ED_FRAME);
  dialogcentered(p, (b.x1 + b.x2) / 2, b.y1 + 15, label);
}

void dialogfield(pic8* p, const boxrect& b, const char* s, bool fromleft) {
  box(p, b, ED_WHITE, ED_FRAME);
  // The text baseline lies five pixels below the middle: a field from y 100 to 120 puts it at 115.
  int y = (b.y1 + b.y2) / 2 + 5;
  if (fromleft)
    dialogtext(p, b.x1 + 2, y, s);
  else
    dialogcentered(p, (b.x1 + b.x2) / 2, y, s);
}

void dialogbuttons(pic8* p, const boxrect& ok, const boxrect& cancel) {
  dialogbutton(p, ok, "OK");
  dialogbutton(p, cancel, "CANCEL");
}

void dialogshow(const boxrect& b) { showpart(edscreen(), b.x1, b.y1, b.x2, b.y2); }

dialoganswer dialoganswerof(const edpoll& e, const boxrect& ok, const boxrect& cancel) {
  if (e.key == KEY_ESC || (e.click && inside(e.x, e.y, cancel)))
    return dialoganswer::cancel;
  if (e.key == KEY_ENTER || (e.click && inside(e.x, e.y, ok)))
    return dialoganswer::ok;
  return dialoganswer::none;
}

bool rundialog(const boxrect& ok, const boxrect& cancel, const std::function<void()>& draw,
            const std::function<bool(int x, int y)>& click, const std::function<bool()>& accept) {
  draw();
  edpoll e;
  for (;;) {
    e.next();
    dialoganswer a = dialoganswerof(e, ok, cancel);
    if (a == dialoganswer::cancel)
      return false;
    bool again = false;
    if (a == dialoganswer::ok) {
      // Without an accept function OK closes at once; otherwise a false result keeps the dialog
      // open and has it redrawn.
      if (!accept || accept())
        return true;
      again = true;
    } else
      again = e.click && click(e.x, e.y);
    if (again) {
      draw();
      // The click that closed an inner dialog must not act here.
      e.wasdown = true;
    }
  }
}

// The "%s" format keeps percent signs in src from being read as format codes.
void copyname(char* dst, std::size_t size, const char* src) { std::snprintf(dst, size, "%s", src); }
