// The screen surfaces in memory, their locks, the flip and the show operations.
#include "platform/display.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "base/error.h"
#include "base/frame.h"
#include "gfx/pic8.h"

bool Bufflocked = false;
bool Lockyup = false;
bool Flipmode = true;
bool Displayup = false;
unsigned char* Pddsback = nullptr;

// Two surfaces form the flipping chain; the flip swaps their roles.
static unsigned char Surface[2][SCREENW * SCREENH];
static int Frontindex = 0;
static bool Letrehozva = false; // the display was set up and not released
static unsigned char* Sortabla[SCREENH];
static pic8* Pkepernyo = nullptr;  // the screen picture, never freed
static pic8* Pmemback = nullptr;   // flip mode off: frames are composed here
static bool Backpiclocked = false, Frontpiclocked = false;

static unsigned char* primary() { return Surface[Frontindex]; }

static void sortolt(unsigned char* base) {
  for (int i = 0; i < SCREENH; ++i) {
    unsigned char* row = base + i * SURFACEPITCH;
    Sortabla[Lockyup ? SCREENH - 1 - i : i] = row;
  }
}

static void megmutat() {
  if (!Letrehozva)
    return;
  bool valtozott = palette_take_change();
  Platform->present(primary(), selectedrgb(), valtozott);
  frame_shown();
}

// A palette display changes the colours of what is showing at once.
static void palettaszemle() {
  if (!Bufflocked)
    megmutat();
}

static bool kepernyofent() { return Displayup; }

// The pump serves a close request only outside every lock: the close saves and stops.
static bool screen_locked() { return Bufflocked || Backpiclocked || Frontpiclocked; }

void display_probe() {
  Displayquery = kepernyofent;
  std::string reason;
  if (!Platform->video_probe(reason))
    hiba("Could not start the display:", reason.c_str());
}

void setresdd() {
  if (Letrehozva) {
    belsohiba("setresdd-ben mar kesz!");
    return;
  }
  Displayquery = kepernyofent;
  std::string reason;
  // The flag goes up only once the screen exists, so a failure here is still
  // shown in the message box rather than on a screen that is not there.
  if (!Platform->video_start(reason)) {
    hiba("Could not start the display:", reason.c_str());
    return;
  }
  std::memset(Surface, 0, sizeof Surface);
  Frontindex = 0;
  Pddsback = Surface[1];
  Letrehozva = true;
  Displayup = true;
  palette_mark_changed();
  Palettewatch = palettaszemle;
  Framehooks.display_release = display_release;
  Framehooks.screen_locked = screen_locked;
}

void display_release() {
  if (!Letrehozva)
    return;
  Letrehozva = false;
  Displayup = false;
  Pddsback = nullptr;
  Platform->video_stop();
}

unsigned char** lockbackbuffer() {
  if (Bufflocked)
    belsohiba("lockbackbuffer-ben Bufflocked!");
  Bufflocked = true;
  sortolt(Surface[1 - Frontindex]);
  return Sortabla;
}

void unlockbackbuffer() {
  if (!Bufflocked)
    belsohiba("unlockbackbuffer-ben !Bufflocked!");
  Bufflocked = false;
  Frontindex = 1 - Frontindex;
  Pddsback = Surface[1 - Frontindex];
  megmutat();
}

unsigned char** lockfrontbuffer() {
  if (Bufflocked)
    belsohiba("lockfrontbuffer-ben Bufflocked!");
  Bufflocked = true;
  sortolt(primary());
  return Sortabla;
}

void unlockfrontbuffer() {
  if (!Bufflocked)
    belsohiba("unlockfrontbuffer-ben !Bufflocked!");
  Bufflocked = false;
  megmutat();
}

// While no surface is locked the screen picture is marked physical, so a stray
// drawing call ends in the internal-error stop instead of using stale rows.
static void kepernyosor(unsigned char** sor) {
  if (!Pkepernyo)
    return;
  Pkepernyo->sor = sor;
  Pkepernyo->physical = sor ? 0 : 1;
}

static pic8* kepernyokep() {
  if (!Pkepernyo) {
    Pkepernyo = new (std::nothrow) pic8;
    if (!Pkepernyo) {
      hiba("memory");
      return nullptr;
    }
    Pkepernyo->physical = 1;
    Pkepernyo->borrowed = 1;
    Pkepernyo->xsize = SCREENW;
    Pkepernyo->ysize = SCREENH;
    Pkepernyo->ok = 1;
  }
  return Pkepernyo;
}

pic8* lbb_p() {
  if (Backpiclocked || Frontpiclocked)
    belsohiba("lbb_p-ben mar lockolva!");
  Backpiclocked = true;
  pic8* p = kepernyokep();
  if (Flipmode) {
    kepernyosor(lockbackbuffer());
    return p;
  }
  if (!Pmemback) {
    Pmemback = new (std::nothrow) pic8(SCREENW, SCREENH);
    if (!Pmemback || !Pmemback->ok) {
      // A half-made picture is not kept for the next frame.
      delete Pmemback;
      Pmemback = nullptr;
      hiba("memory");
      return nullptr;
    }
  }
  return Pmemback;
}

void ulbb_p() {
  if (!Backpiclocked || Frontpiclocked)
    belsohiba("ulbb_p-ben nincs lockolva!");
  Backpiclocked = false;
  if (Flipmode) {
    unlockbackbuffer();
    kepernyosor(nullptr);
    return;
  }
  if (Pmemback)
    showpic(Pmemback);
}

pic8* lfb_pw() {
  if (Backpiclocked || Frontpiclocked)
    belsohiba("lfb_pw-ben mar lockolva!");
  Frontpiclocked = true;
  pic8* p = kepernyokep();
  kepernyosor(lockfrontbuffer());
  return p;
}

void ulfb_pw() {
  if (!Frontpiclocked || Backpiclocked)
    belsohiba("ulfb_pw-ben nincs lockolva!");
  Frontpiclocked = false;
  unlockfrontbuffer();
  kepernyosor(nullptr);
}

void showpic(pic8* p) {
  pic8* screen = lfb_pw();
  blt8(screen, p, 0, 0);
  ulfb_pw();
}

void showpart(pic8* p, int x1, int y1, int x2, int y2) {
  pic8* screen = lfb_pw();
  if (x1 > x2)
    std::swap(x1, x2);
  if (y1 > y2)
    std::swap(y1, y2);
  blt8(screen, p, x1, y1, x1, y1, x2, y2);
  ulfb_pw();
}

void plotscreen(int x, int y, unsigned char c) {
  if (!Frontpiclocked || !Pkepernyo || !Pkepernyo->sor) {
    belsohiba("i8r7fh");
    return;
  }
  if (x < 0 || y < 0 || x >= SCREENW || y >= SCREENH) {
    belsohiba("p3lx9w");
    return;
  }
  Pkepernyo->sor[y][x] = c;
}

void lockreset() {
  Bufflocked = false;
  Backpiclocked = Frontpiclocked = false;
  Lockyup = false;
  kepernyosor(nullptr);
}

const std::uint8_t* frontsurface() { return primary(); }

void display_reset() {
  if (Framehooks.display_release == display_release)
    Framehooks.display_release = nullptr;
  if (Framehooks.screen_locked == screen_locked)
    Framehooks.screen_locked = nullptr;
  Displayquery = nullptr;
  Bufflocked = Lockyup = false;
  Flipmode = true;
  Displayup = Letrehozva = false;
  Pddsback = nullptr;
  Backpiclocked = Frontpiclocked = false;
  Frontindex = 0;
  palette_reset();
  kepernyosor(nullptr);
}
