// The chooser: keys move the selection and scroll a window of rows; the list repaints on a scroll.
#include "menu/chooser.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/error.h"
#include "base/files.h"
#include "config/settings.h"
#include "menu/filelist.h"
#include "menu/menuframe.h"
#include "platform/keyboard.h"

// Runs a scrolling menu over rows that callers write into shared buffers. rubrikak_init must
// allocate the row store before bead, which copies the rows into the chooser so that the buffers
// can be reused while it is open; valassz then alternates between handling keys and drawing
// frames. A key changes current and top, and redraw rebuilds the text list through fill only when
// top has moved, while the cursor is placed anew in each frame.
char (*Rubrikak)[ROWSIZE] = nullptr;
int Maxrubrikaszam = 0;
char Secondcolumn[SECONDROWS][ROWSIZE] = {};

void rubrikak_init() {
  if (Rubrikak) {
    belsohiba("rubrikak_init twice");
    return;
  }
  std::size_t levs = list_dir("lev", "*.lev").size(), recs = list_dir("rec", "*.rec").size();
  // Room for the longer of the two lists plus 220 rows: 300 levels and 1000 replays give 1220,
  // capped at 40000.
  std::size_t n = (levs > recs ? levs : recs) + ROWSEXTRA;
  if (n > (std::size_t)ROWSMAX)
    n = ROWSMAX;
  // The empty parentheses zero the store, so a row nobody has filled reads as an empty string.
  Rubrikak = new (std::nothrow) char[n][ROWSIZE]();
  if (!Rubrikak) {
    belsohiba("rubrikak memory");
    return;
  }
  Maxrubrikaszam = (int)n;
}

void rubrikak_reset() {
  delete[] Rubrikak;
  Rubrikak = nullptr;
  Maxrubrikaszam = 0;
}

valaszt2::~valaszt2() {
  delete[] rows;
  delete[] second;
  delete list;
}

void valaszt2::bead(int count, int two) {
  if (rows) {
    belsohiba("valaszt2::bead: rows already given");
    return;
  }
  if (!Rubrikak || count < 1 || count > Maxrubrikaszam || (two && count > SECONDROWS)) {
    belsohiba("valaszt2::bead: row count");
    return;
  }
  // strnlen stops at 42, so a row without a terminator counts as too long and is refused instead
  // of being read past its end.
  for (int i = 0; i < count; ++i)
    if (strnlen(Rubrikak[i], ROWSIZE) > (std::size_t)ROWTEXT ||
        (two && strnlen(Secondcolumn[i], ROWSIZE) > (std::size_t)ROWTEXT)) {
      belsohiba("valaszt2::bead: row too long");
      return;
    }
  rows = new (std::nothrow) char[count][ROWSIZE];
  if (two)
    second = new (std::nothrow) char[count][ROWSIZE];
  if (!rows || (two && !second)) {
    belsohiba("valaszt2::bead: memory");
    return;
  }
  std::memcpy(rows, Rubrikak, (std::size_t)count * ROWSIZE);
  if (two)
    std::memcpy(second, Secondcolumn, (std::size_t)count * ROWSIZE);
  // Set only after both copies are done; a bead that failed leaves k at 0, which valassz refuses.
  k = count;
  twocolumns = two;
}

static int capital(int c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

void valaszt2::key(int c, bool& done, int& result) {
  int oldtop = top;
  bool ctrl = (ctrl_state & 0x80) != 0;
  switch (c) {
  case KEY_ESC:
    if (escapeallowed) {
      done = true;
      result = -1;
    }
    return;
  case KEY_ENTER:
    // Read at the moment of Enter, because the caller sees it only after valassz has returned,
    // when the keys may be up again.
    altctrl = mk_altctrl();
    done = true;
    result = current;
    return;
  case KEY_UP:
    if (current > 0 && --current < top)
      top = current;
    break;
  case KEY_DOWN:
    // The window scrolls only when the selection leaves it: with 5 visible rows and top 0, going
    // from row 4 to row 5 makes top 1.
    if (current < k - 1 && ++current > top + visible - 1)
      ++top;
    break;
  case KEY_PGUP:
    if (current > 0) {
      // A page moves by the visible count and stops at the first row.
      current = current - visible < 0 ? 0 : current - visible;
      if (current < top)
        top = current;
    }
    break;
  case KEY_PGDOWN:
    if (current < k - 1) {
      current = current + visible > k - 1 ? k - 1 : current + visible;
      if (current > top + visible - 1)
        top = current - visible + 1;
    }
    break;
  case KEY_LEFT:
    if (ctrl)
      current = top = 0;
    break;
  case KEY_RIGHT:
    if (ctrl) {
      current = k - 1;
      top = k - visible > 0 ? k - visible : 0;
    }
    break;
  default:
    if (c >= 33 && c <= 127 && (!Settings.fast_search_needs_ctrl || ctrl)) {
      int want = capital(c);
      // Jumps to the first row whose initial is not below the typed one, which presumes sorted
      // rows: with Alpha and Delta, typing c selects Delta. The last row stands when no initial is
      // high enough.
      current = k - 1;
      for (int i = 0; i < k; ++i)
        if (capital((unsigned char)rows[i][0]) >= want) {
          current = i;
          break;
        }
      if (current < top)
        top = current;
      else if (current > top + visible - 1)
        top = current - visible + 1;
    }
    break;
  }
  // A selection moving inside the window needs no new texts, as redraw places the cursor
  // separately.
  if (top != oldtop)
    dirty_ = true;
}

void valaszt2::fill() {
  list->clear();
  for (int i = 0; i < extracount_; ++i) {
    const extratext& e = extras_[i];
    char t[EXTRATEXTSIZE + 1];
    std::snprintf(t, sizeof t, "%.*s", EXTRATEXTSIZE, e.text);
    if (std::strncmp(t, CENTREMARK, CENTREMARKLEN) == 0)
      list->addcentred(t + CENTREMARKLEN, e.x, e.y);
    else
      list->add(t, e.x, e.y);
  }
  list->addcentred(title, 320, titley);
  // The second condition ends the loop early when the list has fewer rows than the window.
  for (int i = 0; i < visible && i < k - top; ++i) {
    list->add(rows[top + i], x, y0 + i * rowstep);
    if (twocolumns)
      list->add(second[top + i], columnx, y0 + i * rowstep);
  }
  dirty_ = false;
}

int valaszt2::valassz(const extratext* extras, int extracount, bool drawonce) {
  if (k <= 0 || visible < 2 || !rows || extracount < 0 || (extracount > 0 && !extras)) {
    belsohiba("valaszt2::valassz: no rows or fewer than 2 visible");
    return 0;
  }
  if (current > k - 1)
    current = k - 1;
  if (current < 0)
    current = 0;
  // Starts with the selection near the middle. For 30 rows and 11 visible, row 20 gives top 15,
  // and row 28 gives 23, cut to 19. The test for negative values comes last because a list shorter
  // than the window makes k - visible negative.
  top = current - visible / 2;
  if (top > k - visible)
    top = k - visible;
  if (top < 0)
    top = 0;
  delete list;
  list = new (std::nothrow) szoveglista;
  if (!list) {
    hiba("memory");
    return 0;
  }
  // Only the pointer is kept, so the caller's extra texts must live as long as redraw may be
  // called.
  extras_ = extras;
  extracount_ = extracount;
  dirty_ = true;
  mk_emptychar();
  for (;;) {
    if (!drawonce) {
      bool done = false;
      int result = 0;
      // Stops at the key that decides, leaving later keys in the queue.
      while (!done && mk_kbhit())
        key(mk_getextchar(), done, result);
      if (done)
        return result;
    }
    redraw();
    if (drawonce)
      return 0;
  }
}

void valaszt2::redraw() {
  if (!list)
    return;
  if (dirty_)
    fill();
  // The cursor stands 30 pixels left of the labels, on the selected row counted from the top of
  // the window.
  list->setcursor(x - 30, y0 + (current - top) * rowstep);
  menuframe(list, false);
}

void name_sort_rows(int n) {
  if (!Rubrikak || n < 0 || n > Maxrubrikaszam) {
    belsohiba("name_sort_rows: count");
    return;
  }
  // Exchanging equal names changes nothing, so a pass without another exchange
  // ends the n + 3 passes early with the same result.
  for (int pass = 0; pass < n + 3; ++pass) {
    bool changed = false;
    // The strcmp test keeps equal names from counting as a change, even if name_order accepts them
    // in both directions.
    for (int i = 0; i + 1 < n; ++i)
      if (name_order(Rubrikak[i + 1], Rubrikak[i]) && std::strcmp(Rubrikak[i + 1], Rubrikak[i]) != 0) {
        char t[ROWSIZE];
        // Whole rows of 42 bytes are exchanged, terminators included.
        std::memcpy(t, Rubrikak[i], ROWSIZE);
        std::memcpy(Rubrikak[i], Rubrikak[i + 1], ROWSIZE);
        std::memcpy(Rubrikak[i + 1], t, ROWSIZE);
        changed = true;
      }
    if (!changed)
      break;
  }
}
