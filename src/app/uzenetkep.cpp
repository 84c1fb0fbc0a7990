// A plain message screen for the error stop once the display is up.
#include "app/uzenetkep.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/error.h"
#include "app/frame.h"
#include "gfx/abc8.h"
#include "gfx/pic8.h"
#include "platform/display.h"
#include "platform/keyboard.h"

static abc8* Puzenetbetu = nullptr;

constexpr int UZENETMARGO = 40;
constexpr int UZENETSOR = 30; // line height of the menu font

static bool kepernyofent() { return Kijelzofent; }

void uzenetkep_init() {
  Puzenetbetu = new (std::nothrow) abc8("menu.abc");
  if (!Puzenetbetu) {
    hiba("memory");
    return;
  }
  // The hooks are filled only once the font object exists; until then uzenetkep returns at once.
  Hibakepernyo = uzenetkep;
  Kepernyofent = kepernyofent;
}

// Splits a text into lines that fit the screen, at blanks and line breaks.
static void tordel(const char* text, std::vector<std::string>& sorok) {
  const int szeles = SCREENW - 2 * UZENETMARGO;
  std::string sor, szo;
  auto kiir = [&] {
    // An empty line is never stored, so several line breaks in a row act as one.
    if (!sor.empty())
      sorok.push_back(sor);
    sor.clear();
  };
  auto tesz = [&] {
    if (szo.empty())
      return;
    std::string proba = sor.empty() ? szo : sor + " " + szo;
    // Measures the line with the new word added; if too wide, the old line is stored and the word
    // starts the next. A word too wide by itself stays whole.
    if (!sor.empty() && Puzenetbetu->len(proba.c_str()) > szeles)
      kiir(), proba = szo;
    sor = proba;
    szo.clear();
  };
  for (const char* p = text; *p; ++p) {
    if (*p == ' ')
      tesz();
    else if (*p == '\n')
      tesz(), kiir();
    else
      szo += *p;
  }
  // The last word has no blank or line break after it to store it.
  tesz();
  kiir();
}

void uzenetkep(const char* t1, const char* t2, const char* t3) {
  if (!Puzenetbetu || !Puzenetbetu->ok)
    return;
  std::vector<std::string> sorok;
  // The first null ends the list, so a text after it is not shown.
  for (const char* t : {t1, t2, t3}) {
    if (!t)
      break;
    tordel(t, sorok);
    sorok.push_back("");
  }
  lockreset();
  pic8 kep(SCREENW, SCREENH);
  // The blank row after each text counts too: three one-line texts make 6 rows, 180 pixels to
  // centre.
  int y = (SCREENH - (int)sorok.size() * UZENETSOR) / 2;
  for (const std::string& s : sorok) {
    Puzenetbetu->writekozep(&kep, SCREENW / 2, y, s.c_str());
    y += UZENETSOR;
  }
  showpic(&kep);
  for (;;) {
    int c = mk_getextchar();
    if (c == KEY_ESC || c == KEY_ENTER)
      break;
  }
}
