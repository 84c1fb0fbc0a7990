// The best-times screens: lists of the internal levels' best entries and the ten-best tables with ido2string times.
#include "menu/besttimes.h"

#include <cstdio>
#include <cstring>

#include "base/error.h"
#include "gfx/abc8.h"
#include "level/topol.h"
#include "level/topten.h"
#include "menu/chooser.h"
#include "menu/menuframe.h"
#include "menu/menupics.h"
#include "menu/textlist.h"
#include "platform/keyboard.h"
#include "play/load/loadlevel.h"
#include "state/state.h"

// Shows best times as a menu, as lists of levels and as single tables, taken from the player state
// or from the current level. besttimes_menu opens besttimes_list, which has besttimes_rows fill
// the shared row buffers and opens the table of a chosen level; both table functions choose a
// table and title and pass them to topten_screen. The menu and the list write to the same buffers,
// so each loop fills them again before its chooser copies them.
static playerstate& state() {
  if (!Pstate)
    belsohiba("besttimes: no player state");
  return *Pstate;
}

// Without a font the width is 0, so names are not shortened and labels are padded up to the
// character limit.
static int textwidth(const char* text) { return Pmenufont ? Pmenufont->len(text) : 0; }

// The entry's name or, with two players, both names; at most 14 + 2 + 14 characters.
static void entry_name(const topten& t, int i, bool single, char out[ROWSIZE]) {
  // The precision bounds how many bytes are read from each name, so a name without a terminator is
  // not overrun.
  if (single)
    std::snprintf(out, ROWSIZE, "%.*s", TOPTENNAMESIZE - 1, t.names1[i]);
  else
    std::snprintf(out, ROWSIZE, "%.*s  %.*s", TOPTENNAMESIZE - 1, t.names1[i], TOPTENNAMESIZE - 1, t.names2[i]);
}

static int entries(const topten& t) {
  // The stored count is limited to 0 .. MAXTOPTEN, so the loops over entries stay inside the
  // table's arrays.
  return t.entries < 0 ? 0 : t.entries > MAXTOPTEN ? MAXTOPTEN : t.entries;
}

void topten_texts(const topten& table, const char* title, bool single, szoveglista& list) {
  int n = entries(table);
  const int namex = single ? 120 : 80, timex = single ? 360 : 400;
  list.clear();
  list.addcentred(title, 320, 37);
  for (int i = 0; i < n; ++i) {
    char name[ROWSIZE];
    entry_name(table, i, single, name);
    // Cuts one character at a time until the name ends at least 4 pixels before the time column:
    // 236 pixels with one player, 316 with two.
    for (std::size_t len = std::strlen(name); len > 0 && textwidth(name) > timex - namex - 4;)
      name[--len] = 0;
    char time[IDO2STRINGSIZE];
    ido2string(table.times[i] < 0 ? 0 : table.times[i], time, false);
    list.add(name, namex, 110 + 34 * i);
    list.add(time, timex, 110 + 34 * i);
  }
}

void topten_screen(const topten& table, const char* title, bool single) {
  if (entries(table) == 0)
    return;
  szoveglista list;
  topten_texts(table, title, single, list);
  // Keys still waiting from the previous screen are dropped, so the Enter that opened the table
  // does not close it at once.
  mk_emptychar();
  for (;;) {
    while (mk_kbhit()) {
      int c = mk_getextchar();
      if (c == KEY_ESC || c == KEY_ENTER)
        return;
    }
    menuframe(&list, true);
  }
}

void internal_topten_screen(int index, bool single) {
  if (index < 0 || index >= INTERNALLEVELS) {
    belsohiba("internal_topten_screen: index");
    return;
  }
  char title[TEXTLENGTH + 1];
  std::snprintf(title, sizeof title, "%d: %s", index + 1, internaltitle(index));
  const toptenblokk& b = state().besttimes[index];
  topten_screen(single ? b.single : b.multi, title, single);
}

void current_topten_screen(bool single) {
  if (!Ptop) {
    belsohiba("current_topten_screen: no level");
    return;
  }
  char title[TEXTLENGTH + 1];
  std::snprintf(title, sizeof title, "%.*s", LEVELNAMESIZE - 1, Ptop->levelname);
  topten_screen(single ? Ptop->besttimes.single : Ptop->besttimes.multi, title, single);
}

int besttimes_rows(bool single) {
  playerstate& s = state();
  // The furthest player sets the length for all: 3 and 7 levels reached give 8 rows. With no
  // players there is still one row, as bead refuses an empty list.
  int reached = 0;
  for (int i = 0; i < s.playercount && i < MAXJATEKOS; ++i)
    if (s.players[i].levelsreached > reached)
      reached = s.players[i].levelsreached;
  // The last internal level is never listed.
  int k = reached + 1;
  if (k > INTERNALLEVELS - 1)
    k = INTERNALLEVELS - 1;
  for (int i = 0; i < k; ++i) {
    char* label = Rubrikak[i];
    char text[64];
    std::snprintf(text, sizeof text, "%d %.*s ", i + 1, DESCLENGTH, internaltitle(i));
    // Cut to 40 characters because bead rejects longer rows.
    std::snprintf(label, ROWSIZE, "%.*s", ROWTEXT, text);
    // Adds spaces until the label is 184 pixels wide or holds 40 characters; the last terminator
    // lands at index 40 at most, inside the 42-byte row.
    for (std::size_t len = std::strlen(label); len < (std::size_t)ROWTEXT && textwidth(label) < LISTLABELWIDTH; ++len) {
      label[len] = ' ';
      label[len + 1] = 0;
    }
    const topten& t = single ? s.besttimes[i].single : s.besttimes[i].multi;
    // Entry 0 is the one shown as the level's best.
    if (entries(t) > 0)
      entry_name(t, 0, single, Secondcolumn[i]);
    else
      std::snprintf(Secondcolumn[i], ROWSIZE, "-");
  }
  return k;
}

void besttimes_list(bool single) {
  int current = 0;
  for (;;) {
    int k = besttimes_rows(single);
    // A new chooser for each pass, since bead accepts rows only once per object; current lives
    // outside the loop so the list reopens on the row last chosen.
    valaszt2 c;
    c.bead(k, 1);
    std::snprintf(c.title, sizeof c.title, single ? "Single Player Best Times" : "Multi Player Best Times");
    c.visible = 11;
    c.x = 61;
    c.y0 = 90;
    c.rowstep = 33;
    c.columnx = 380;
    c.escapeallowed = 1;
    c.current = current;
    int chosen = c.valassz();
    if (chosen < 0)
      return;
    current = chosen;
    internal_topten_screen(chosen, single);
  }
}

void besttimes_menu() {
  int current = state().singleplayer ? 0 : 1;
  for (;;) {
    // Written again on each pass because besttimes_rows has used rows 0 and 1 for its level
    // labels.
    std::snprintf(Rubrikak[0], ROWSIZE, "Single Player Times");
    std::snprintf(Rubrikak[1], ROWSIZE, "Multi Player Times");
    valaszt2 c;
    c.bead(2);
    std::snprintf(c.title, sizeof c.title, "Best Times");
    c.visible = 6;
    c.x = 170;
    c.y0 = 190;
    c.rowstep = 50;
    c.escapeallowed = 1;
    c.current = current;
    int chosen = c.valassz();
    if (chosen < 0)
      return;
    current = chosen;
    besttimes_list(chosen == 0);
  }
}
