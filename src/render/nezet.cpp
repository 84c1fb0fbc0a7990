// Composing the game view: layout, frame picture, camera, objects, bikes, brushes and the navigator.
#include "render/nezet.h"

#include <cmath>

#include "base/error.h"
#include "base/frame.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"
#include "level/topol.h"
#include "platform/display.h"
#include "render/terrain/ecset.h"
#include "sim/motor.h"

// Draws one frame of play for one or two players into the screen buffer: border, world, bikes, map
// and clocks. nezetrajz locks the screen, refreshes the layout and the tiled border when the size,
// the split or the redraw counter calls for it, runs egynezet for one view or both, and unlocks.
// The layout is shared through Nezet, so elrendezes must have run before egynezet or navigator
// read it. Size changes touch just the size and the counter; the next frame picks them up.
nezetelrendezes Nezet;
double Kepernyomeret = NEZETMAX;
int Ujrarajzolas = 0;
bool Kepernyokepkeres = false;

// The layout waits for the next nezetrajz. The counter is set even when the size is already at its
// limit, so the border is redrawn in any case.
void nagyobbnezet() {
  Kepernyomeret *= NEZETLEPES;
  if (Kepernyomeret > NEZETMAX)
    Kepernyomeret = NEZETMAX;
  Ujrarajzolas = UJRARAJZOLAS;
}

void kisebbnezet() {
  Kepernyomeret /= NEZETLEPES;
  if (Kepernyomeret < NEZETMIN)
    Kepernyomeret = NEZETMIN;
  Ujrarajzolas = UJRARAJZOLAS;
}

void kepernyokepkeres() { Kepernyokepkeres = true; }

void elrendezes(bool osztott) {
  nezetelrendezes& n = Nezet;
  n.kesz = true;
  n.S = Kepernyomeret;
  n.osztott = osztott;
  // The small excess guards the cut to int against losing a pixel: at S = 1 a width of 640 gives
  // 640.64 and stays 640.
  double b = n.S * 1.001;
  n.W = (int)(b * SCREENW);
  n.H = (int)(b * SCREENH);
  n.x1 = (SCREENW - n.W) / 2;
  n.x2 = n.x1 + n.W - 1;
  n.y1 = (SCREENH - n.H) / 2;
  n.y2 = n.y1 + n.H - 1;
  // A split screen keeps the scaled width but takes fixed heights. Rows count from the bottom, so
  // the first player's view is the upper one.
  if (osztott) {
    n.H = OSZTOTTMAG;
    n.y1 = OSZTOTTFELSO;
    n.y2 = SCREENH - 1;
    n.by1 = 0;
    n.by2 = OSZTOTTMAG - 1;
  } else {
    n.by1 = n.y1;
    n.by2 = n.y2;
  }
  n.bx1 = n.x1;
  n.bx2 = n.x2;
  // In world units, m0 is a side margin of 96 pixels and m1 the span between both margins: as elol
  // goes from 0 to 1, the bike's place goes from 96 to W - 96 pixels.
  n.m0 = 640.0 / zoom * 0.15;
  n.m1 = n.W / zoom - 2 * n.m0;
  n.h0 = n.H / zoom * 0.5;
  double q = std::sqrt(n.H / 480.0);
  n.nw = (int)(q * NAVSZEL);
  n.nh = (int)(q * NAVMAG);
  n.nm = (int)((n.S - 0.6) * 100);
  n.nt = n.W - 2 * n.nm - n.nw;
}

// Each call rewrites the same header, so a view returned earlier becomes the new one: finish
// drawing in it before asking for the next. The height must not exceed SCREENH, the number of row
// slots.
pic8* nezetkep(pic8* kepernyo, int x1, int y1, int x2, int y2) {
  // One header for the whole run; its rows point into the screen.
  static pic8* v = nullptr;
  static unsigned char* sorok[SCREENH];
  if (!v) {
    v = new pic8();
    v->kolcsonzott = 1;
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
  if (Framehooks.hangtaplalas)
    Framehooks.hangtaplalas();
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
  return vekt2(k.r.x, Ptop && Ptop->kerekekfejjellefele ? k.r.y : -k.r.y);
}

// Brush pixels come from the object itself (the terrain's own formulas): the
// ride's set-up reorders the objects (killers first) after the brushes were built.
static void targysarok(const kerek& k, int& X, int& Y) {
  const kerekpixel p = kerekpixele(targyhely(k));
  X = p.ax;
  Y = p.ay;
}

static void targynav(const kerek& k, int& X, int& Y) {
  const kerekpixel p = kerekpixele(targyhely(k));
  X = p.nx;
  Y = p.ny;
}

static void targyak(const nezetbemenet& be, pic8* v, vekt2 kamera) {
  if (!Ptop || !Pecsetalso || !Plgr)
    return;
  const int Vx = Pecsetalso->oszlop(kamera.x), Vy = Pecsetalso->sor(kamera.y);
  const bool zaszlotag = be.ketjatekos && be.zaszlos;
  for (int i = 0; i < MAXKEREK; i++) {
    // The first empty slot ends the list, so objects must be stored without gaps.
    const kerek* k = Ptop->kerektomb[i];
    if (!k)
      break;
    if (k->tipus == KEREK_KEZDO)
      continue;
    if (k->tipus == KEREK_KAJA && !k->aktiv)
      continue;
    if (k->tipus == KEREK_CEL && zaszlotag)
      continue;
    int X, Y;
    targysarok(*k, X, Y);
    // The window is 640 by 480 whatever the view size, with 42 pixels added at the left and bottom
    // because X and Y are the picture's lower-left corner.
    if (X < Vx - 42 || X > Vx + 640 || Y < Vy - 42 || Y > Vy + 480)
      continue;
    const anim* a = nullptr;
    bool lebeg = true;
    switch (k->tipus) {
    case KEREK_CEL:
      a = Plgr->exit;
      break;
    case KEREK_KAJA:
      // The picture number wraps round the loaded foods: with 3 of them, animacio 5 shows number
      // 2, and a negative one shows number 0.
      a = Plgr->foodszam > 0 ? Plgr->food[(k->animacio < 0 ? 0 : k->animacio) % Plgr->foodszam] : nullptr;
      break;
    case KEREK_HALAL:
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
      // Each object bobs by at most 5 pixels, with its own phase so that they need not move in
      // step.
      if (lebeg)
        dy = (int)(5.0 * std::sin(15.5 * be.t + k->fazisszog));
    } else {
      f = a->frame(0);
    }
    if (f)
      blt8(v, f, X - Vx, Y + dy - Vy);
  }
}

static void navigator(const nezetbemenet& be, int p, pic8* v, vekt2 poz, double elol, const unsigned char szin[2]) {
  const nezetelrendezes& n = Nezet;
  if (!Pecsetview || !Plgr || n.nw < 1 || n.nh < 1)
    return;
  const double N = Navigatorszorzo;
  const int px = (int)(elol * n.nt + n.nm);
  const double ww = n.nw * N / zoom, wh = n.nh * N / zoom;
  // The map window slides with elol: the bike sits at 0.2 of its width when elol is 0 and at 0.8
  // when it is 1, always at half height.
  const vekt2 ablak = poz - vekt2(ww * (0.6 * elol + 0.2), wh * 0.5);
  if (px < 1 || px + n.nw >= v->xsize || n.nh + 1 >= v->ysize)
    return; // the box would not fit this view
  Pecsetview->kitesz_nav(p == 1, v, ablak, px, 1, px + n.nw - 1, n.nh);

  const bool zaszlotag = be.ketjatekos && be.zaszlos;
  const int Vx = Pecsetview->oszlop(ablak.x), Vy = Pecsetview->sor(ablak.y);
  if (Ptop) {
    for (int i = 0; i < MAXKEREK; i++) {
      const kerek* k = Ptop->kerektomb[i];
      if (!k)
        break;
      unsigned char c;
      if (k->tipus == KEREK_KAJA && k->aktiv)
        c = Plgr->szinek[SZIN_FOOD];
      else if (k->tipus == KEREK_CEL && !zaszlotag)
        c = Plgr->szinek[SZIN_EXIT];
      else
        continue;
      int X, Y;
      targynav(*k, X, Y);
      // The test is on the ring's centre, so a ring at the edge spills one pixel out of the box;
      // the frame drawn last covers exactly those pixels.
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
      vekt2 d = q->test.r - ablak;
      double cx = d.x * zoom / N + px, cy = d.y * zoom / N + 1;
      // Converting a double beyond the range of int is undefined, so a far-off bike is dropped
      // first; a NaN fails these comparisons too.
      if (cx > -1e6 && cx < 1e6 && cy > -1e6 && cy < 1e6) {
        int x = (int)cx, y = (int)cy;
        if (x >= px && x <= px + n.nw - 1 && y >= 1 && y <= n.nh)
          jel(x, y, szin[1 - p]);
      }
    }
  }
  vekt2 o = poz - ablak;
  jel(px + (int)(o.x * zoom / N), (int)(o.y * zoom / N) + 1, szin[p]);

  const unsigned char kc = Plgr->szinek[SZIN_NAVFRAME];
  for (int y = 0; y <= n.nh + 1; y++) {
    pont(v, px - 1, y, kc);
    pont(v, px + n.nw, y, kc);
  }
  for (int x = px; x <= px + n.nw - 1; x++) {
    pont(v, x, 0, kc);
    pont(v, x, n.nh + 1, kc);
  }
}

void egynezet(const nezetbemenet& be, int p, pic8* v) {
  const nezetelrendezes& n = Nezet;
  const jatekosnezet& P = be.j[p];
  if (!P.m || !Plgr)
    return;
  const motor& m = *P.m;
  const vekt2 kamera(m.test.r.x - (n.m0 + n.m1 * P.elol), m.test.r.y - n.h0);
  const bool kurzorB = p == 1;
  if (Pecsetalso)
    Pecsetalso->kitesz(kurzorB, v, kamera, 0, 0, n.W - 1, n.H - 1);
  hangtaplal();
  targyak(be, v, kamera);

  // Picture sets and marker colours follow the player, unless the bikes are swapped.
  const int kepA = be.csere ? 1 : 0;
  // Indexed by player: the swap turns {0, 1} into {1, 0}, and pictures and map markers both follow
  // it.
  const int keszlet[2] = {kepA, 1 - kepA};
  const unsigned char szin[2] = {Plgr->szinek[keszlet[0] == 0 ? SZIN_BIKEA : SZIN_BIKEB],
                                 Plgr->szinek[keszlet[1] == 0 ? SZIN_BIKEA : SZIN_BIKEB]};
  if (be.ketjatekos) {
    const jatekosnezet& Q = be.j[1 - p];
    if (Q.m) {
      vekt2 C = kamera + vekt2(320.0 / zoom, 240.0 / zoom);
      vekt2 d = Q.m->test.r - C;
      // Half the diagonal of 640 by 480 is 400 pixels, which leaves 140 for the parts of a bike
      // reaching in from outside.
      if (d.x * d.x + d.y * d.y < (540.0 / zoom) * (540.0 / zoom))
        motorrajz(v, kamera, zoom, *Q.m, Q.rajz, Plgr->bikes[keszlet[1 - p]], Plgr->flag);
    }
  }
  // The player's own bike comes after the other one and so lies on top where they overlap; the
  // upper layer then covers both.
  motorrajz(v, kamera, zoom, m, P.rajz, Plgr->bikes[keszlet[p]], Plgr->flag);
  if (Pecsetfelso)
    Pecsetfelso->kitesz(kurzorB, v, kamera, 0, 0, n.W - 1, n.H - 1);
  if (P.navigator)
    navigator(be, p, v, m.test.r, P.elol, szin);
  if (P.ora) {
    // In a 640 by 480 view sv is 16, g 24 and e 28, which puts the ride time at x = 492 and the
    // flag time at 260.
    const double d = n.H / 480.0;
    const int sv = (int)(16 * d), g = (int)(24 * d), e = (int)(28.0 * n.W / 640);
    char s[32];
    if (be.legjobb && be.legjobb[0])
      orakiir(v, be.legjobb, e, n.H, Plgr->idonegtomb);
    idoszoveg(be.t, s);
    orakiir(v, s, n.W - 3 * sv - 3 * g - e, n.H, Plgr->idonegtomb);
    if (be.ketjatekos && be.zaszlos) {
      idoszoveg(P.zaszloido, s);
      orakiir(v, s, (n.W - 3 * sv - 3 * g) / 2, n.H, Plgr->idonegtomb);
    }
  }
}

static void keretcsempe(pic8* scr) {
  pic8* f = Plgr ? Plgr->frame : nullptr;
  // An empty picture would also leave the tiling loops below with a step of zero, and they would
  // never end.
  if (!f || f->xsize < 1 || f->ysize < 1) {
    scr->fillbox(0, 0, SCREENW - 1, SCREENH - 1, 0);
    return;
  }
  for (int y = 0; y < SCREENH; y += f->ysize)
    for (int x = 0; x < SCREENW; x += f->xsize)
      blt8(scr, f, x, y);
}

void nezetrajz(const nezetbemenet& be) {
  const bool latA = be.j[0].latszik != 0, latB = be.j[1].latszik != 0;
  // This leaves before the screen is locked, so no unlock is owed.
  if (be.ketjatekos && !latA && !latB) {
    belsohiba("nezetrajz: egyik nezet sem latszik!");
    return;
  }
  const bool osztott = be.ketjatekos && latA && latB;
  Lockyup = true;
  pic8* scr = lbb_p();
  Lockyup = false;
  // A caller that forgot the counter still gets camera margins and a border.
  if (Ujrarajzolas > 0 || !Nezet.kesz || Nezet.osztott != osztott || Nezet.S != Kepernyomeret) {
    if (Ujrarajzolas > 0)
      Ujrarajzolas--;
    elrendezes(osztott);
    keretcsempe(scr);
  }
  const nezetelrendezes& n = Nezet;
  pic8* v = nezetkep(scr, n.x1, n.y1, n.x2, n.y2);
  if (osztott) {
    egynezet(be, 0, v);
    // The first view is complete by now, so its header can be reused.
    v = nezetkep(scr, n.bx1, n.by1, n.bx2, n.by2);
    egynezet(be, 1, v);
  } else {
    egynezet(be, (!be.ketjatekos || latA) ? 0 : 1, v);
  }
  // Taken while the screen is still locked and after the last view, so the picture holds the whole
  // frame.
  if (Kepernyokepkeres)
    kepernyokep(scr);
  hangtaplal();
  Lockyup = true;
  ulbb_p();
  Lockyup = false;
}
