// The message and question box: layout, keys and clicks; framed boxes and the inside test.
#include "leveleditor/dialog.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "base/error.h"
#include "gfx/abc8.h"
#include "gfx/pic8.h"
#include "leveleditor/edstate.h"
#include "level/topol.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "play/load/loadlevel.h"

// Draws a modal box into the editor screen and waits for its answer by key or click, and routes
// the messages of the level model and the loader into that same box. The line list is split at
// GOMBOK into text and button labels, the layout follows from the number of text lines, and the
// loop then polls keys before mouse buttons. It works inside and outside the editor: outside, the
// cursor is set up for the box and taken off again at the end. The loader's hook is chained in
// front of the earlier one, which it keeps as inner.
void box(pic8* p, int x1, int y1, int x2, int y2, unsigned char fill, unsigned char frame) {
  p->fillbox(x1, y1, x2, y2, fill);
  p->line(x1, y1, x2, y1, frame);
  p->line(x1, y2, x2, y2, frame);
  p->line(x1, y1, x1, y2, frame);
  p->line(x2, y1, x2, y2, frame);
}

void box(pic8* p, const boxrect& r, unsigned char fill, unsigned char frame) {
  box(p, r.x1, r.y1, r.x2, r.y2, fill, frame);
}

bool inside(int x, int y, int x1, int y1, int x2, int y2) {
  return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

bool inside(int x, int y, const boxrect& r) { return inside(x, y, r.x1, r.y1, r.x2, r.y2); }

static int szoveghossz(const char* s) { return Psmallfont2 ? Psmallfont2->len(s) : 0; }

static void irkozep(pic8* p, int cx, int y, const char* s) {
  if (Psmallfont2)
    Psmallfont2->writecentred(p, cx, y, s);
}

int dialog(const char* const* lines, int count) {
  if (count > DIALOGMAXLINES) {
    belsohiba("dialog: too many lines");
    return 0;
  }
  int n = 0; // message lines
  while (n < count && std::strcmp(lines[n], GOMBOK) != 0)
    n++;
  static const char* const okgomb[] = {"OK"};
  const char* const* labels = okgomb;
  int nb = 1;
  if (n < count) {
    // With three message lines, GOMBOK and two labels, count is 6 and n is 3, so the labels start
    // at index 4 and nb is 2.
    labels = lines + n + 1;
    nb = count - n - 1;
    if (nb <= 0) {
      belsohiba("dialog-ban gombszam <= 0!");
      return 0;
    }
    if (nb > DIALOGMAXBUTTONS) {
      belsohiba("dialog: more than three buttons");
      return 0;
    }
  }
  if (n <= 0) {
    belsohiba("dialog: no message line");
    return 0;
  }
  // Setting nb to 0 leaves the box without buttons; the function then returns before the waiting
  // loop, which could not be answered without them.
  bool nowait = nb == 1 && strcasecmp(labels[0], VISSZATER) == 0;
  if (nowait)
    nb = 0;

  pic8* p = edscreen();
  if (!p)
    return 0;
  // The box paints over whatever was there, so the editor has to rebuild its whole screen
  // afterwards.
  Ed.redraw_all = true;
  if (editor_active()) {
    if (Ed.Egerkint)
      push();
  } else {
    Ed.Egerkint = false;
    Ed.cursorx = 320;
    Ed.cursory = 240;
  }

  int len = 0;
  for (int j = 0; j < n; j++) {
    int w = szoveghossz(lines[j]);
    if (w > len)
      len = w;
  }
  len += 16;
  // Half the height of the box. Three lines give u = 55: the box spans y 185 to 295, the text
  // lines sit at 207, 227 and 247, and the buttons at 265 to 285.
  int u = (20 * n + 50) / 2;
  // A box larger than the screen is cut to its edges, so that its frame still shows.
  box(p, std::max(0, 320 - len / 2), std::max(0, 240 - u), std::min(SCREENW - 1, len / 2 + 320),
      std::min(SCREENH - 1, u + 240), ED_BOX, ED_FRAME);
  for (int j = 0; j < n; j++)
    irkozep(p, 320, 262 - u + 20 * j, lines[j]);

  // Button centres, with the row chosen by the number of buttons: two buttons stand at 280 and
  // 360.
  static const int kozep[DIALOGMAXBUTTONS][DIALOGMAXBUTTONS] = {{320}, {280, 360}, {240, 320, 400}};
  boxrect gomb[DIALOGMAXBUTTONS] = {};
  for (int i = 0; i < nb; i++) {
    int c = kozep[nb - 1][i];
    int half = (szoveghossz(labels[i]) + 10) / 2;
    gomb[i] = {c - half, u + 210, c + half, u + 230};
    box(p, gomb[i], ED_BUTTON, ED_FRAME);
    irkozep(p, c, gomb[i].y1 + 14, labels[i]);
  }
  showpic(p);
  pop();

  if (nowait) {
    if (!editor_active())
      push();
    return 0;
  }

  int valasz = -1;
  bool elozobal = true, elozojobb = true; // a button held from before does not count
  while (valasz < 0) {
    while (valasz < 0 && mk_kbhit()) {
      int c = mk_getextchar();
      // Escape and Enter answer only a box with one button; a real question needs a label's first
      // letter or a click.
      if (nb == 1 && (c == KEY_ESC || c == KEY_ENTER)) {
        valasz = 0;
        break;
      }
      for (int i = 0; i < nb; i++) {
        // The label's first letter is lowered but the key is not, so "Yes" and "No" answer to y
        // and n. If two labels share a letter, the first one wins.
        int first = (unsigned char)labels[i][0];
        if (first >= 'A' && first <= 'Z')
          first += 'a' - 'A';
        if (first && c == first) {
          valasz = i;
          break;
        }
      }
    }
    if (valasz >= 0)
      break;
    bool bal = mk_leftbutton() != 0, jobb = mk_rightbutton() != 0;
    bool balklikk = bal && !elozobal, jobbklikk = jobb && !elozojobb;
    elozobal = bal;
    elozojobb = jobb;
    int x, y;
    mk_getmouse(&x, &y);
    if (jobbklikk && nb == 1) {
      valasz = 0;
      break;
    }
    if (balklikk) {
      movecursor(x, y);
      for (int i = 0; i < nb; i++)
        if (inside(x, y, gomb[i])) {
          valasz = i;
          break;
        }
      // A left click beside the buttons is ignored and the box stays open.
      continue;
    }
    movecursor(x, y);
  }
  if (!editor_active())
    push();
  return valasz;
}

// The level model's messages: nowait boxes show and return at once.
static void levelmessage(const char* const* lines, int count, bool nowait) {
  const char* sorok[DIALOGMAXLINES];
  int n = 0;
  // Two slots stay free for GOMBOK and VISSZATER, so lines beyond the 22nd are dropped.
  for (int i = 0; i < count && n < DIALOGMAXLINES - 2; i++)
    sorok[n++] = lines[i];
  if (nowait) {
    sorok[n++] = GOMBOK;
    sorok[n++] = VISSZATER;
  }
  dialog(sorok, n);
}

namespace {

// The loader's hooks with the dialog box in front of whatever screens were there.
class dialoghooks : public passhooks {
public:
  void dialog(const char* const* lines) override {
    const char* sorok[DIALOGMAXLINES];
    int n = 0;
    while (n < DIALOGMAXLINES && lines[n])
      sorok[n] = lines[n], n++;
    ::dialog(sorok, n);
  }
  void set_editor_changed() override {
    Ed.changed = true;
    inner->set_editor_changed();
  }
};
dialoghooks Dialoghooks;

} // namespace

void dialog_install() {
  Levelmessage = levelmessage;
  if (Loadhooks != &Dialoghooks) {
    Dialoghooks.inner = Loadhooks;
    Loadhooks = &Dialoghooks;
  }
}

void dialog_reset() {
  if (Levelmessage == levelmessage)
    Levelmessage = nullptr;
  // Only the hook on top can be taken off, so a hook laid over this one has to go first.
  if (Loadhooks == &Dialoghooks)
    Loadhooks = Dialoghooks.inner;
}
