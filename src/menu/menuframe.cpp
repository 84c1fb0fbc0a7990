// The menu frame: layers repainted only when the text list changed, balls as row runs, the helmet.
#include "menu/menuframe.h"

#include <cmath>

#include "base/error.h"
#include "base/frame.h"
#include "gfx/abc8.h"
#include "gfx/paletta.h"
#include "gfx/pic8.h"
#include "menu/menupics.h"
#include "menu/textlist.h"
#include "platform/display.h"
#include "render/menuballs.h"

// Composes each menu picture in Buffmenu from two tiled layers that carry the same texts, then
// shows it. The front layer fills the picture, balls cut discs through it to the back layer, and
// the helmet goes on top as the cursor. The layers are repainted only for a list not yet marked
// drawn. The first call of menuframe plays a one-time transition, whose end time sets the clock
// for the ball steps that follow.
bool Animatedmenus = true;

static bool Transitiondone = false;
static double Transitionend = 0;
static double Prevclock = 0;
static bool Ballsmade = false;

// Afterwards the next frame plays the transition again, and no balls appear until menuballs_start
// is called.
void menuframe_reset() {
  menuballs_reset();
  Transitiondone = false;
  Transitionend = 0;
  Prevclock = 0;
  Ballsmade = false;
  Animatedmenus = true;
}

// Copies the disc row by row: at height y it reaches w = sqrt(r * r - (y - cy) * (y - cy)) to each
// side. With r = 5, cx = 10 and a row 3 below the centre, w is 4 and the run is x = 6 .. 14. Runs
// are clipped to both pictures. A source standing dy lower gives row y - dy; for rows above it, a
// negative above leaves dest as it is.
void copydisc(pic8* dest, pic8* src, double cx, double cy, double r, int dy, int above) {
  if (!dest || !src || r <= 0)
    return;
  int ytop = (int)std::ceil(cy - r), ybottom = (int)std::floor(cy + r);
  if (ytop < 0)
    ytop = 0;
  if (ybottom > dest->ysize - 1)
    ybottom = dest->ysize - 1;
  for (int y = ytop; y <= ybottom; ++y) {
    double h = r * r - (y - cy) * (y - cy);
    if (h < 0)
      continue;
    double w = std::sqrt(h);
    int x1 = (int)std::ceil(cx - w), x2 = (int)std::floor(cx + w);
    if (x1 < 0)
      x1 = 0;
    if (x2 > dest->xsize - 1)
      x2 = dest->xsize - 1;
    if (x1 > x2)
      continue;
    int sy = y - dy;
    if (sy < 0) {
      if (above >= 0)
        for (int x = x1; x <= x2; ++x)
          dest->sor[y][x] = (unsigned char)above;
      continue;
    }
    if (sy >= src->ysize)
      continue;
    int sx2 = x2 < src->xsize - 1 ? x2 : src->xsize - 1;
    for (int x = x1; x <= sx2; ++x)
      dest->sor[y][x] = src->sor[sy][x];
  }
}

void menuballs_start() {
  menuballs_create();
  Ballsmade = true;
}

// Each ball shows the back layer through a disc, with two small discs of the front
// layer that turn with it; dy: the layer stands that much lower (the transition),
// and disc rows above it get plain colours.
static void drawballs(pic8* out, int dy, bool rising) {
  if (!Animatedmenus || !Ballsmade)
    return;
  for (int i = 0; i < MENUBALLS; ++i) {
    const menuball& b = menuballs_get(i);
    double cx = b.shown.x, cy = b.shown.y + dy, r = b.radius;
    copydisc(out, Buffsima2, cx, cy, r, dy, rising ? BACKDISCFILL : -1);
    // The small discs lie on opposite sides, halfway out: with r = 40 their centres are 20 from
    // the middle and their radius is 10, so they stay inside the ball. They come after the large
    // disc, which would cover them.
    double ox = 0.5 * r * std::cos(b.shownangle), oy = 0.5 * r * std::sin(b.shownangle);
    for (int side : {1, -1})
      copydisc(out, Buffsima, cx + side * ox, cy + side * oy, 0.25 * r, dy, rising ? TRANSITIONCOLOUR : -1);
  }
}

static void advanceballs(double dt) {
  if (Ballsmade)
    menuballs_advance(dt);
}

static void repaint(szoveglista* list) {
  for (pic8* layer : {Buffsima, Buffsima2}) {
    tile_cover(layer, layer == Buffsima ? Pfronttile : Pbacktile, TILETOP, TILESHIFT);
    // Both layers get the texts at the same places, so a ball passing over a word still shows it.
    for (int i = 0; i < list->count; ++i)
      Pmenufont->write(layer, list->items[i].x, list->items[i].y, list->items[i].text);
  }
  list->drawn = true;
}

static void drawhelmet(pic8* out, szoveglista* list, int dy) {
  if (!Phelmet || Helmetframes <= 0)
    return;
  // A list without a cursor position gets no helmet.
  if (list->cursorx == CURSOROFF && list->cursory == CURSOROFF)
    return;
  int n = HELMETSTILL;
  // The frame follows the clock and not the number of calls: at oraallas() = 100 the floor gives
  // 17, which with 10 frames is frame 7.
  if (Animatedmenus)
    n = (int)std::fmod(std::floor(oraallas() * 0.0024 / 0.014), (double)Helmetframes);
  if (n < 0 || n >= Helmetframes)
    n = 0;
  blt8(out, Phelmet[n], list->cursorx + CURSORDX, list->cursory + CURSORDY + dy);
}

// The intro slides down out of view while the menu rises from the bottom.
static void transition(szoveglista* list, bool nocursor) {
  Transitiondone = true;
  if (Pmenupal)
    Pmenupal->set();
  // The balls have shown positions only after a step; this one leaves them in place.
  advanceballs(1e-13);
  double start = oraallas();
  for (;;) {
    // The position comes from the elapsed time, so a slow machine shows fewer steps but takes as
    // long. At b = 0 the menu lies wholly below the screen; at b = SCREENH - 1 it is one row short
    // of its place.
    int b = (int)std::floor((oraallas() - start) * TRANSITIONSPEED);
    if (b > SCREENH - 1)
      break;
    if (b < 0)
      b = 0;
    int dy = SCREENH - b;
    Buffmenu->fillbox(0, 0, SCREENW - 1, SCREENH - 1, TRANSITIONCOLOUR);
    blt8(Buffmenu, Buffsima, 0, dy);
    drawballs(Buffmenu, dy, true);
    if (!nocursor)
      drawhelmet(Buffmenu, list, dy);
    if (Pintro)
      blt8(Buffmenu, Pintro, 0, b);
    showpic(Buffmenu);
    uzenetek(0);
  }
  // Prevclock starts here, so the first ball step does not include the time the transition took.
  Transitionend = Prevclock = oraallas();
}

void menuframe(szoveglista* list, bool nocursor) {
  if (!list || !Buffsima || !Buffsima2 || !Pfronttile || !Pbacktile || !Pmenufont) {
    belsohiba("menuframe: menu pictures not loaded");
    return;
  }
  if (!menubuffer())
    return;
  if (!list->drawn)
    repaint(list);
  if (!Transitiondone)
    transition(list, nocursor);

  double now = oraallas();
  // The limits keep a long pause between frames from throwing the balls far ahead in one step.
  double dt = (now - Prevclock) * BALLTIMESCALE;
  if (dt < BALLSTEPMIN)
    dt = BALLSTEPMIN;
  if (dt > BALLSTEPMAX)
    dt = BALLSTEPMAX;
  // Comes after the limits so that it overrides them: the balls stay practically still for a
  // moment after the transition.
  if (now - Transitionend < MENUSETTLE)
    dt = 1e-13;
  Prevclock = now;
  advanceballs(dt);

  // The front layer is copied over the last picture first, which removes the balls and the helmet
  // from their old places.
  blt8(Buffmenu, Buffsima, 0, 0);
  drawballs(Buffmenu, 0, false);
  if (!nocursor)
    drawhelmet(Buffmenu, list, 0);
  showpic(Buffmenu);
  uzenetek(0);
}
