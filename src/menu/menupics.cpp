// Loading and building the menu pictures once at start-up.
#include "menu/menupics.h"

#include <new>

#include "base/error.h"
#include "base/platform.h"
#include "gfx/abc8.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/lgr/lgrprep.h"
#include "gfx/paletta.h"
#include "gfx/pic8.h"
#include "menu/menuframe.h"

pic8* Buffsima = nullptr;
pic8* Buffsima2 = nullptr;
pic8* Buffmenu = nullptr;
paletta* Pmenupal = nullptr;
abc8* Pmenufont = nullptr;
pic8* Pfronttile = nullptr;
pic8* Pbacktile = nullptr;
pic8* Pintro = nullptr;
pic8** Phelmet = nullptr;
int Helmetframes = 0;

static bool Loaded1 = false, Loaded2 = false;

static pic8* screenpic() {
  pic8* p = new (std::nothrow) pic8(SCREENW, SCREENH);
  if (!p || !p->ok) {
    delete p;
    hiba("memory");
    return nullptr;
  }
  return p;
}

// A frame rebuilt one row lower, with a line on the new top row so the
// helmet's crown reads as closed.
static pic8* helmetframe(pic8* fr, unsigned char tr) {
  pic8* p = new (std::nothrow) pic8(HELMETSIZE, HELMETHEIGHT);
  if (!p || !p->ok) {
    delete p;
    hiba("memory");
    return nullptr;
  }
  p->fillbox(0, 0, HELMETSIZE - 1, HELMETHEIGHT - 1, tr);
  for (int y = 0; y < HELMETSIZE; ++y)
    for (int x = 0; x < HELMETSIZE; ++x)
      p->ppixel(x, y + 1, fr->gpixel(x, y));
  int first = -1, last = -1;
  for (int x = 0; x < HELMETSIZE; ++x)
    if (fr->gpixel(x, 0) != tr) {
      if (first < 0)
        first = x;
      last = x;
    }
  if (first >= 0 && first + 4 <= last - 3)
    p->line(first + 4, 0, last - 3, 0, fr->gpixel(first + 3, 0));
  makesprite(p, tr);
  return p;
}

static void loadhelmet() {
  pic8 sisak("sisak.pcx");
  if (!sisak.ok)
    return;
  // The picture is turned over as a whole and cut into frames that are not turned
  // again, so the strip is stored upside down; its transparent colour is the upper-left
  // pixel of the turned picture, the lower-left one of the file. The strip cutter turns
  // each frame, which is the whole turn for a strip one frame high.
  unsigned char tr = sisak.gpixel(0, sisak.ysize - 1);
  anim* a = make_anim(&sisak, "sisak.pcx");
  if (!a)
    return;
  if (a->framecount <= HELMETSTILL) {
    delete a;
    belsohiba("sisak.pcx: too few frames");
    return;
  }
  Phelmet = new (std::nothrow) pic8*[(unsigned)a->framecount]();
  if (!Phelmet) {
    delete a;
    hiba("memory");
    return;
  }
  for (int i = 0; i < a->framecount; ++i) {
    Phelmet[i] = helmetframe(a->frames[i], tr);
    if (!Phelmet[i])
      break;
    ++Helmetframes;
  }
  delete a;
}

void initmenukep1() {
  if (Loaded1) {
    belsohiba("initmenukep1 twice");
    return;
  }
  Loaded1 = true;
  Buffsima = screenpic();
  Buffsima2 = screenpic();
  Pfronttile = new (std::nothrow) pic8("szoveg1.pcx");
  Pbacktile = new (std::nothrow) pic8("szoveg2.pcx");
  Pmenufont = new (std::nothrow) abc8("menu.abc");
  Pintro = new (std::nothrow) pic8("intro.pcx");
  if (!Buffsima || !Buffsima2 || !Pfronttile || !Pbacktile || !Pmenufont || !Pintro) {
    hiba("memory");
    return;
  }
  Pmenufont->set(MENUFONTSPACING);
  makesprite_topleft(Pintro);
  loadhelmet();
  menuballs_start();
}

void initmenukep2() {
  if (Loaded2) {
    belsohiba("initmenukep2 twice");
    return;
  }
  Loaded2 = true;
  unsigned char pal6[PALBYTES];
  pcxtodisplaypal("intro.pcx", pal6);
  Pmenupal = new (std::nothrow) paletta(pal6);
  if (!Pmenupal)
    hiba("memory");
}

void tile_cover(pic8* dest, pic8* tile, int y0, int shift) {
  if (!dest || !tile || !tile->ok || tile->xsize <= 0 || tile->ysize <= 0) {
    belsohiba("tile_cover: no tile");
    return;
  }
  int tw = tile->xsize, th = tile->ysize;
  for (int r = 0, y = y0; y < dest->ysize; ++r, y += th) {
    if (y + th <= 0)
      continue;
    int x0 = (int)(((long long)r * shift % tw + tw) % tw);
    for (int x = x0 > 0 ? x0 - tw : 0; x < dest->xsize; x += tw)
      blt8(dest, tile, x, y);
  }
}

pic8* menubuffer() {
  if (!Buffmenu)
    Buffmenu = screenpic();
  return Buffmenu;
}

void menupictures_reset() {
  for (pic8** p : {&Buffsima, &Buffsima2, &Buffmenu, &Pfronttile, &Pbacktile, &Pintro}) {
    delete *p;
    *p = nullptr;
  }
  for (int i = 0; i < Helmetframes; ++i)
    delete Phelmet[i];
  delete[] Phelmet;
  Phelmet = nullptr;
  Helmetframes = 0;
  delete Pmenufont;
  Pmenufont = nullptr;
  delete Pmenupal;
  Pmenupal = nullptr;
  Loaded1 = Loaded2 = false;
  menuframe_reset();
}
