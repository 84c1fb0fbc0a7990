// A plain message screen for the error stop once the display is up.
#include "app/messagescreen.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/frame.h"
#include "gfx/abc8.h"
#include "gfx/pic8.h"
#include "platform/display.h"
#include "platform/keyboard.h"

static abc8* Puzenetbetu = nullptr;
// The menu palette: the colours the menu font is drawn for.
static paletta* Puzenetpal = nullptr;

constexpr int UZENETSORHOSSZ = 34; // characters per line at most
constexpr int UZENETSORKOZ = 40;
constexpr int UZENETBETUKOZ = 2;   // the menu font's letter spacing
constexpr unsigned char UZENETHATTER = 0; // black in the menu palette

static bool kepernyofent() { return Displayup; }

void messagescreen_init() {
  delete Puzenetbetu;
  delete Puzenetpal;
  Puzenetpal = nullptr;
  Puzenetbetu = new (std::nothrow) abc8("menu.abc");
  if (!Puzenetbetu) {
    hiba("memory");
    return;
  }
  Puzenetbetu->set(UZENETBETUKOZ);
  unsigned char pal6[PALBYTES];
  pcxtodisplaypal("intro.pcx", pal6);
  Puzenetpal = new (std::nothrow) paletta(pal6);
  if (!Puzenetpal) {
    hiba("memory");
    return;
  }
  Errorscreen = messagescreen;
  Displayquery = kepernyofent;
}

// Lines of at most 34 characters, broken at the last blank that allows it
// (the blanks after it are skipped), or after 34 characters without one.
static void tordel(const char* text, std::vector<std::string>& sorok) {
  std::string s(text);
  for (char& c : s)
    if (c == '\n' || c == '\r' || c == '\t')
      c = ' '; // a line end is not a glyph of the font
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t maradek = s.size() - i;
    if (maradek <= (std::size_t)UZENETSORHOSSZ) {
      sorok.push_back(s.substr(i));
      break;
    }
    std::size_t ures = s.rfind(' ', i + UZENETSORHOSSZ - 1);
    if (ures == std::string::npos || ures < i) {
      sorok.push_back(s.substr(i, UZENETSORHOSSZ));
      i += UZENETSORHOSSZ;
      continue;
    }
    sorok.push_back(s.substr(i, ures - i));
    i = ures;
    while (i < s.size() && s[i] == ' ')
      ++i;
  }
}

void messagescreen(const char* t1, const char* t2, const char* t3) {
  if (!Puzenetbetu || !Puzenetbetu->ok || !Puzenetpal)
    return;
  std::vector<std::string> sorok;
  for (const char* t : {t1, t2, t3}) {
    if (!t)
      break;
    tordel(t, sorok);
  }
  lockreset();
  pic8 kep(SCREENW, SCREENH);
  if (!kep.ok)
    return;
  kep.fillbox(0, 0, SCREENW - 1, SCREENH - 1, UZENETHATTER);
  int m = (int)sorok.size();
  for (int j = 0; j < m; ++j)
    Puzenetbetu->writecentred(&kep, SCREENW / 2, 220 + UZENETSORKOZ * j - 20 * m, sorok[(std::size_t)j].c_str());
  showpic(&kep);
  Puzenetpal->set();
  for (;;) {
    int c = mk_getextchar();
    if (c == KEY_ESC || c == KEY_ENTER)
      break;
  }
}
