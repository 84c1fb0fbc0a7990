// Message screens: the wrapped error report on the plain background, and the menu-style message.
#include "menu/messages.h"

#include <cstring>

#include "base/platform.h"
#include "gfx/abc8.h"
#include "gfx/paletta.h"
#include "gfx/pic8.h"
#include "menu/menuframe.h"
#include "menu/menupics.h"
#include "menu/textlist.h"
#include "platform/display.h"
#include "platform/keyboard.h"

// Turns message texts into centred lines on the menu's front tile or over the running menu.
// message_show wraps its texts here, collecting the lines of all of them in one vector, and draws
// once into Buffsima; menumessage takes its texts unwrapped and keeps drawing frames until a key
// ends it.
void message_lines(const char* text, std::vector<std::string>& lines) {
  std::string s(text ? text : "");
  for (char& c : s)
    if (c == '\n' || c == '\r' || c == '\t')
      c = ' '; // a line end is not a glyph of the font
  const std::size_t w = MESSAGELINE;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s.size() - i <= w) {
      lines.push_back(s.substr(i));
      break;
    }
    // The blank itself must lie within the 34 characters, so a line broken at one holds 33 at
    // most. rfind may also hit a blank before i, which counts as none.
    std::size_t blank = s.rfind(' ', i + w - 1);
    if (blank == std::string::npos || blank < i) {
      lines.push_back(s.substr(i, w));
      i += w;
    } else {
      lines.push_back(s.substr(i, blank - i));
      i = blank;
    }
    // A line never starts with the blanks it was broken at.
    while (i < s.size() && s[i] == ' ')
      ++i;
  }
}

void message_show(const char* t1, const char* t2, const char* t3) {
  if (!Buffsima || !Pfronttile || !Pfronttile->ok || !Pmenufont || !Pmenufont->ok || !Pmenupal)
    return;
  std::vector<std::string> lines;
  for (const char* t : {t1, t2, t3}) {
    if (!t)
      break;
    message_lines(t, lines);
  }
  tile_cover(Buffsima, Pfronttile, 0, -(Pfronttile->xsize / 2));
  int m = (int)lines.size();
  // The block rises half a step per line: three lines stand at y 160, 200 and 240.
  for (int j = 0; j < m; ++j)
    Pmenufont->writecentred(Buffsima, SCREENW / 2, 220 + MESSAGELINESTEP * j - 20 * m, lines[(std::size_t)j].c_str());
  showpic(Buffsima);
  Pmenupal->set();
}

int menumessage(const char* t1, const char* t2, const char* t3, const char* t4, const char* t5, const char* t6) {
  const char* all[MENUMESSAGES] = {t1, t2, t3, t4, t5, t6};
  int n = 0;
  while (n < MENUMESSAGES && all[n])
    ++n;
  bool esconly = n > 0 && std::strcmp(all[0], "ESC") == 0;
  const char** shown = esconly ? all + 1 : all;
  if (esconly)
    --n;
  szoveglista list;
  // The halving is whole-numbered: three texts stand at y 200, 240 and 280, two at 240 and 280.
  for (int j = 0; j < n; ++j)
    list.addcentred(shown[j], SCREENW / 2, (j - (n - 1) / 2 + 6) * MESSAGELINESTEP);
  mk_emptychar();
  for (;;) {
    menuframe(&list, false);
    if (!mk_kbhit())
      continue;
    int c = mk_getextchar();
    if (!esconly)
      return c;
    if (c == KEY_ESC)
      return 1;
  }
}
