// Composing the game view: layout, frame picture, camera, objects, bikes, brushes and the navigator.
#include "render/view.h"

#include <cmath>

#include "base/error.h"
#include "base/frame.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"
#include "level/topol.h"
#include "platform/display.h"
#include "render/terrain/ecset.h"
#include "sim/motor.h"

// Composes each game frame from the current layout: a single view, or two views when both players
// are shown. drawview takes the screen picture, refreshes the layout and border when needed, and
// hands drawoneview a view picture whose rows point straight into the screen. Each view is painted
// back to front, from the lower brush through objects and bikes to the upper brush, then the
// navigator and clocks. Layout is shared state: makelayout must have filled it before a view is
// drawn, because camera, navigator and clock positions all come from it.
viewlayout Layout;
double Screensize = VIEWMAX;
int Redrawcount = 0;
bool Screenshotasked = false;

// Sizes move by a factor and are then clamped, so from 1.0 four calls to viewsmaller give about
// 0.91, 0.83, 0.75 and 0.7. The redraw counter is set even at a limit.
void viewlarger() {
  Screensize *= VIEWSTEP;
  if (Screensize > VIEWMAX)
    Screensize = VIEWMAX;
  Redrawcount = REDRAWFRAMES;
}

void viewsmaller() {
  Screensize /= VIEWSTEP;
  if (Screensize < VIEWMIN)
    Screensize = VIEWMIN;
  Redrawcount = REDRAWFRAMES;
}

void askscreenshot() { Screenshotasked = true; }

void makelayout(bool osztott) {
  viewlayout& n = Layout;
  n.kesz = true;
  n.S = Screensize;
  n.osztott = osztott;
  // The small excess keeps rounding in the product from truncating a pixel short. On a 640 x 480
  // screen S = 0.7 gives W = 448, x1 = 96 and x2 = 543.
  double b = n.S * 1.001;
  n.W = (int)(b * SCREENW);
  n.H = (int)(b * SCREENH);
  n.x1 = (SCREENW - n.W) / 2;
  n.x2 = n.x1 + n.W - 1;
  n.y1 = (SCREENH - n.H) / 2;
  n.y2 = n.y1 + n.H - 1;
  // In split screen the heights are fixed and only the width follows S. Rows 246 to 479 are the
  // first player's and 0 to 233 the second's, leaving 12 rows of border between them.
  if (osztott) {
    n.H = SPLITHEIGHT;
    n.y1 = SPLITUPPER;
    n.y2 = SCREENH - 1;
    n.by1 = 0;
    n.by2 = SPLITHEIGHT - 1;
  } else {
    n.by1 = n.y1;
    n.by2 = n.y2;
  }
  n.bx1 = n.x1;
  n.bx2 = n.x2;
  // Margins are in world units so the camera can use them directly. The margin is 96 pixels at any
  // size; with W = 640 the travel is 448 pixels, so the bike stands at pixel 96 for lead 0 and at
  // 544 for lead 1.
  n.m0 = 640.0 / zoom * 0.15;
  n.m1 = n.W / zoom - 2 * n.m0;
  n.h0 = n.H / zoom * 0.5;
  // The square root shrinks the navigator more slowly than the view: at H = 234 it is 97 x 48, not
  // 68 x 34.
  double q = std::sqrt(n.H / 480.0);
  n.nw = (int)(q * NAVWIDTH);
  n.nh = (int)(q * NAVHEIGHT);
  n.nm = (int)((n.S - 0.6) * 100);
  n.nt = n.W - 2 * n.nm - n.nw;
}

// Each call redirects the same header and row table, so a picture returned earlier changes too.
// Finish drawing one view before asking for the next. The rectangle must lie inside the screen and
// be at most SCREENH rows high.
pic8* viewpicture(pic8* kepernyo, int x1, int y1, int x2, int y2) {
  // One header for the whole run; its rows point into the screen.
  static pic8* v = nullptr;
  static unsigned char* sorok[SCREENH];
  if (!v) {
    v = new pic8();
    v->borrowed = 1;
    v->ok = 1;
    v->sor = sorok;
  }
  v->xsize = x2 - x1 + 1;
  v->ysize = y2 - y1 + 1;
  for (int i = 0; i < v->ysize; i++)
    sorok[i] = kepernyo->sor[y1 + i] + x1;
  return v;
}

static void hangtaplal() {
  if (Framehooks.feed_sound)
    Framehooks.feed_sound();
}

static void pont(pic8* v, int x, int y, unsigned char c) {
  if (x >= 0 && y >= 0 && x < v->xsize && y < v->ysize)
    v->sor[y][x] = c;
}

static void gyuru8(pic8* v, int x, int y, unsigned char c) {
  for (int i = -1; i <= 1; i++) {
    pont(v, x + i, y - 1, c);
    pont(v, x + i, y + 1, c);
  }
  pont(v, x - 1, y, c);
  pont(v, x + 1, y, c);
}

// An object's place in the simulation's frame, whether or not the level's
// objects are flipped for the ride at the moment.
static vekt2 targyhely(const kerek& k) {
  // The result has y upward either way: while the level's objects are flipped their y already
  // points up, otherwise it is negated here.
  return vekt2(k.r.x, Ptop && Ptop->kerekekfejjellefele ? k.r.y : -k.r.y);
}

// Brush pixels come from the object itself (the terrain's own formulas): the
// ride's set-up reorders the objects (killers first) after the brushes were built.
static void targysarok(const kerek& k, int& X, int& Y) {
  const objectpixel p = objectpixelof(targyhely(k));
  X = p.ax;
  Y = p.ay;
}

static void targynav(const kerek& k, int& X, int& Y) {
  const objectpixel p = objectpixelof(targyhely(k));
  X = p.nx;
  Y = p.ny;
}

// Objects are placed by subtracting the camera's brush pixel from their own, so they stay locked
// to the terrain. The slots are read up to the first empty one.
static void targyak(const viewinput& be, pic8* v, vekt2 kamera) {
  if (!Ptop || !Pecsetalso || !Plgr)
    return;
  const int Vx = Pecsetalso->column(kamera.x), Vy = Pecsetalso->sor(kamera.y);
  const bool flagtagride = be.ketjatekos && be.zaszlos;
  for (int i = 0; i < MAXKEREK; i++) {
    const kerek* k = Ptop->objects[i];
    if (!k)
      break;
    if (k->tipus == KEREK_START)
      continue;
    if (k->tipus == KEREK_FOOD && !k->aktiv)
      continue;
    if (k->tipus == KEREK_EXIT && flagtagride)
      continue;
    int X, Y;
    targysarok(*k, X, Y);
    // The limits use the full 640 x 480 view whatever the layout's size, and 42 leaves room for a
    // 40-pixel picture that starts left of or below the view.
    if (X < Vx - 42 || X > Vx + 640 || Y < Vy - 42 || Y > Vy + 480)
      continue;
    const anim* a = nullptr;
    bool lebeg = true;
    switch (k->tipus) {
    case KEREK_EXIT:
      a = Plgr->exit;
      break;
    case KEREK_FOOD:
      // The picture number wraps round the set: with 3 food pictures, number 4 uses picture 1.
      // Negative numbers count as 0, and an empty set draws nothing.
      a = Plgr->foodcount > 0 ? Plgr->food[(k->animation < 0 ? 0 : k->animation) % Plgr->foodcount] : nullptr;
      break;
    case KEREK_KILLER:
      a = Plgr->killer;
      lebeg = false;
      break;
    default:
      belsohiba("nezetrajz: ismeretlen targytipus!");
      return;
    }
    if (!a || a->framecount < 1)
      continue;
    pic8* f;
    int dy = 0;
    if (be.animalt) {
      f = a->frame_at(be.t);
      // Exits and food bob by up to 5 pixels; each object's own phase keeps them from moving in
      // step. Killers stay in place.
      if (lebeg)
        dy = (int)(5.0 * std::sin(15.5 * be.t + k->phaseangle));
    } else {
      f = a->frame(0);
    }
    if (f)
      blt8(v, f, X - Vx, Y + dy - Vy);
  }
}

static void navigator(const viewinput& be, int p, pic8* v, vekt2 poz, double lead, const unsigned char szin[2]) {
  const viewlayout& n = Layout;
  if (!Pecsetview || !Plgr || n.nw < 1 || n.nh < 1)
    return;
  const double N = Navigatorfactor;
  const int px = (int)(lead * n.nt + n.nm);
  const double ww = n.nw * N / zoom, wh = n.nh * N / zoom;
  // Both the box and the bike's spot inside it move with the lead. The marker sits 20% across the
  // box at lead 0 and 80% at lead 1, so more of the level shows on the far side.
  const vekt2 ablak = poz - vekt2(ww * (0.6 * lead + 0.2), wh * 0.5);
  // The frame lies one pixel outside the map, so column px - 1, column px + nw and row nh + 1 must
  // all exist in the view.
  if (px < 1 || px + n.nw >= v->xsize || n.nh + 1 >= v->ysize)
    return; // the box would not fit this view
  Pecsetview->kitesz_nav(p == 1, v, ablak, px, 1, px + n.nw - 1, n.nh);

  const bool flagtagride = be.ketjatekos && be.zaszlos;
  const int Vx = Pecsetview->column(ablak.x), Vy = Pecsetview->sor(ablak.y);
  if (Ptop) {
    for (int i = 0; i < MAXKEREK; i++) {
      const kerek* k = Ptop->objects[i];
      if (!k)
        break;
      unsigned char c;
      if (k->tipus == KEREK_FOOD && k->aktiv)
        c = Plgr->uicolors[COLOR_FOOD];
      else if (k->tipus == KEREK_EXIT && !flagtagride)
        c = Plgr->uicolors[COLOR_EXIT];
      else
        continue;
      int X, Y;
      targynav(*k, X, Y);
      if (X >= Vx && X <= Vx + n.nw - 1 && Y >= Vy && Y <= Vy + n.nh - 1)
        gyuru8(v, X - Vx + px, Y - Vy + 1, c);
    }
  }

  // Bike markers are 2 x 2 so they stay visible on the small map.
  auto jel = [&](int x, int y, unsigned char c) {
    for (int j = 0; j < 2; j++)
      for (int i = 0; i < 2; i++)
        if (x + i >= px && x + i <= px + n.nw - 1 && y + j >= 1 && y + j <= n.nh)
          pont(v, x + i, y + j, c);
  };
  if (be.ketjatekos) {
    const motor* q = be.j[1 - p].m;
    if (q) {
      vekt2 d = q->body.r - ablak;
      double cx = d.x * zoom / N + px, cy = d.y * zoom / N + 1;
      // The range test comes before the conversion to int, which is undefined for values too
      // large; a value that is not a number fails it too and draws no marker.
      if (cx > -1e6 && cx < 1e6 && cy > -1e6 && cy < 1e6) {
        int x = (int)cx, y = (int)cy;
        if (x >= px && x <= px + n.nw - 1 && y >= 1 && y <= n.nh)
          jel(x, y, szin[1 - p]);
      }
    }
  }
  vekt2 o = poz - ablak;
  // The player's own marker is drawn last, so it stays on top where the two bikes overlap.
  jel(px + (int)(o.x * zoom / N), (int)(o.y * zoom / N) + 1, szin[p]);

  const unsigned char kc = Plgr->uicolors[COLOR_NAVFRAME];
  for (int y = 0; y <= n.nh + 1; y++) {
    pont(v, px - 1, y, kc);
    pont(v, px + n.nw, y, kc);
  }
  for (int x = px; x <= px + n.nw - 1; x++) {
    pont(v, x, 0, kc);
    pont(v, x, n.nh + 1, kc);
  }
}

// The camera is the world point at the view's pixel 0, 0. The body sits half the view height above
// it and a lead-dependent distance to its right. Nothing is drawn without a motor or a graphics
// set.
void drawoneview(const viewinput& be, int p, pic8* v) {
  const viewlayout& n = Layout;
  const playerview& P = be.j[p];
  if (!P.m || !Plgr)
    return;
  const motor& m = *P.m;
  const vekt2 kamera(m.body.r.x - (n.m0 + n.m1 * P.lead), m.body.r.y - n.h0);
  const bool cursorB = p == 1;
  if (Pecsetalso)
    Pecsetalso->kitesz(cursorB, v, kamera, 0, 0, n.W - 1, n.H - 1);
  hangtaplal();
  targyak(be, v, kamera);

  // Picture sets and marker colours follow the player, unless the bikes are swapped.
  const int kepA = be.csere ? 1 : 0;
  // Indexed by player, this gives the picture set: unswapped it is 0, 1 and swapped 1, 0. The
  // marker colours use the same table, so the navigator matches the bikes.
  const int keszlet[2] = {kepA, 1 - kepA};
  const unsigned char szin[2] = {Plgr->uicolors[keszlet[0] == 0 ? COLOR_BIKEA : COLOR_BIKEB],
                                 Plgr->uicolors[keszlet[1] == 0 ? COLOR_BIKEA : COLOR_BIKEB]};
  if (be.ketjatekos) {
    const playerview& Q = be.j[1 - p];
    if (Q.m) {
      vekt2 C = kamera + vekt2(320.0 / zoom, 240.0 / zoom);
      vekt2 d = Q.m->body.r - C;
      // The other bike is skipped when its body is 540 pixels or more from the centre of a
      // full-size view. The corners are 400 pixels away, which leaves 140 for the parts that reach
      // beyond the body.
      if (d.x * d.x + d.y * d.y < (540.0 / zoom) * (540.0 / zoom))
        drawbike(v, kamera, zoom, *Q.m, Q.rajz, Plgr->bikes[keszlet[1 - p]], Plgr->flag);
    }
  }
  drawbike(v, kamera, zoom, m, P.rajz, Plgr->bikes[keszlet[p]], Plgr->flag);
  if (Pecsetfelso)
    Pecsetfelso->kitesz(cursorB, v, kamera, 0, 0, n.W - 1, n.H - 1);
  if (P.navigator)
    navigator(be, p, v, m.body.r, P.lead, szin);
  if (P.ora) {
    const double d = n.H / 480.0;
    const int sv = (int)(16 * d), g = (int)(24 * d), e = (int)(28.0 * n.W / 640);
    char s[32];
    if (be.legjobb && be.legjobb[0])
      drawclock(v, be.legjobb, e, n.H, Plgr->idonegtomb);
    clocktext(be.t, s);
    // The clock is 3 * sv + 3 * g wide, 120 pixels at full size, so with W = 640 it starts at 492
    // and the centred Flag Tag clock at 260.
    drawclock(v, s, n.W - 3 * sv - 3 * g - e, n.H, Plgr->idonegtomb);
    if (be.ketjatekos && be.zaszlos) {
      clocktext(P.flagtime, s);
      drawclock(v, s, (n.W - 3 * sv - 3 * g) / 2, n.H, Plgr->idonegtomb);
    }
  }
}

static void keretcsempe(pic8* scr) {
  pic8* f = Plgr ? Plgr->frame : nullptr;
  if (!f || f->xsize < 1 || f->ysize < 1) {
    scr->fillbox(0, 0, SCREENW - 1, SCREENH - 1, 0);
    return;
  }
  for (int y = 0; y < SCREENH; y += f->ysize)
    for (int x = 0; x < SCREENW; x += f->xsize)
      blt8(scr, f, x, y);
}

// A two-player frame with both views hidden is an internal error. With one player the latszik
// flags are ignored and view 0 is drawn.
void drawview(const viewinput& be) {
  const bool latA = be.j[0].latszik != 0, latB = be.j[1].latszik != 0;
  if (be.ketjatekos && !latA && !latB) {
    belsohiba("nezetrajz: egyik nezet sem latszik!");
    return;
  }
  const bool osztott = be.ketjatekos && latA && latB;
  Lockyup = true;
  pic8* scr = lbb_p();
  Lockyup = false;
  // A caller that forgot the counter still gets camera margins and a border.
  if (Redrawcount > 0 || !Layout.kesz || Layout.osztott != osztott || Layout.S != Screensize) {
    if (Redrawcount > 0)
      Redrawcount--;
    makelayout(osztott);
    // The tiles cover the whole screen, so the border must be drawn before the views, which then
    // paint over their own rectangles.
    keretcsempe(scr);
  }
  const viewlayout& n = Layout;
  pic8* v = viewpicture(scr, n.x1, n.y1, n.x2, n.y2);
  if (osztott) {
    drawoneview(be, 0, v);
    v = viewpicture(scr, n.bx1, n.by1, n.bx2, n.by2);
    drawoneview(be, 1, v);
  } else {
    drawoneview(be, (!be.ketjatekos || latA) ? 0 : 1, v);
  }
  // The picture is saved after all views are drawn and before ulbb_p, while scr is still held.
  if (Screenshotasked)
    kepernyokep(scr);
  hangtaplal();
  Lockyup = true;
  ulbb_p();
  Lockyup = false;
}
