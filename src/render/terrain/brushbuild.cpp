// Building the level's brushes: the lower one row by row with the upper one from it, the navigator's.
#include <cmath>
#include <cstdlib>
#include <new>
#include <thread>

#include "base/error.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"
#include "level/topol.h"
#include "render/terrain/ecset.h"
#include "render/terrain/rowfeed.h"
#include "render/terrain/rowfinish.h"
#include "sim/szakaszok.h"

// Builds the level's brushes: the ground outline becomes rows of runs, pictures and grass are laid
// over them by depth, and the rows are packed for drawing. betoltecseteket drives it all: the
// ecset constructor makes the outline, the insert functions add to the lower brush, make_upper
// moves what is in front of the bike into a second brush, and finish packs both before the
// navigator brush is built. Sources stay small code numbers while runs are still being inserted
// and become pixel addresses only near the end, so the order of the steps matters. Steps that can
// fail are followed by a test of hibavolt, which ends the build.
static int navfactor(double zoom) { return (int)(zoom * 0.21); }

ecset::ecset(bool nav, double zoom) : navigator(nav) {
  zoomv = zoom;
  navscale = navfactor(zoom);
  if (!Ptop || !Pgrid || navscale < 1) {
    belsohiba("ecset: no level or grid");
    return;
  }
  double minx = 1e100, miny = 1e100, maxx_ = -1e100, maxy = -1e100;
  int n = 0;
  Pgrid->sorreset();
  while (segment* sz = Pgrid->sorkovetkezo()) {
    for (vekt2 p : {sz->r, sz->r + sz->v}) {
      minx = p.x < minx ? p.x : minx;
      miny = p.y < miny ? p.y : miny;
      maxx_ = p.x > maxx_ ? p.x : maxx_;
      maxy = p.y > maxy ? p.y : maxy;
    }
    ++n;
  }
  if (n == 0) {
    belsohiba("ecset: no segment");
    return;
  }
  vekt2 o;
  double w, h, scale;
  if (!nav) {
    o = {minx - 10000 / zoom, miny - 1000 / zoom};
    // The snap is a whole pixel of the world, however far out: not pxtrunc, whose guard
    // would put a far level's origin at the guard's value.
    o.x = (std::trunc(o.x * zoom) + 0.5) / zoom;
    o.y = (std::trunc(o.y * zoom) + 0.5) / zoom;
    w = maxx_ + 10000 / zoom - o.x;
    h = maxy + 1000 / zoom - o.y;
    scale = zoom;
  } else {
    o = {minx - 10000 / zoom, miny - 4000 / zoom};
    w = maxx_ + 10000 / zoom - o.x;
    h = maxy + 4000 / zoom - o.y;
    scale = zoom / navscale;
  }
  init(o, w, h, scale, false);
  if (hibavolt)
    return;
  Pgrid->sorreset();
  while (segment* sz = Pgrid->sorkovetkezo()) {
    addszakasz(sz->r, sz->v);
    if (hibavolt)
      return;
  }
  for (int r = 0; r < sorszam; ++r) {
    rendez(r);
    tolength(r);
  }
}

namespace {

// With the level's flag set y is taken as it stands; otherwise it is negated, as insert_picture
// does with a picture's y, because brush rows count the other way.
double levely(const topol* t, double y) { return t->kerekekfejjellefele ? y : -y; }

// Where the grass fill meets something in front of the bike above it, the fill is put
// in front as well, so the grass edge does not show a seam. Row r + 1 is read as it was
// before any later pass touched it; depth alternates from stretch to stretch, row to row.
void grass_edge_row(ecset& e, const lgrfile& l, int r, int& depth) {
  struct stretch {
    int x1, x2;
    pxsource src;
  };
  static stretch found[4096];
  int nf = 0;
  buildrow& uw = e.rows[r + 1];
  buildrow& w = e.rows[r];
  uw.close();
  w.close();
  int ui = 0;
  for (int i = 0; i < w.gap; ++i) {
    const rowrun& p = w.at[i];
    if (p.forras < PX_TEXTURE || p.forras >= PX_ADDRESS || p.depth <= BIKEDEPTH)
      continue;
    int ti = (int)(p.forras - PX_TEXTURE);
    if (ti >= l.texturecount || !l.textures[ti].fu)
      continue;
    const int b = p.x, g = b + w.length(i) - 1;
    int s = -1;
    for (int x = b; x <= g + 1; ++x) {
      bool hit = false;
      if (x <= g) {
        while (ui < uw.gap && uw.at[ui].x + uw.length(ui) - 1 < x)
          ++ui;
        const rowrun* up = ui < uw.gap ? &uw.at[ui] : nullptr;
        hit = up && up->forras >= PX_TEXTURE && up->forras != p.forras && up->depth <= BIKEDEPTH;
        // Jump over a whole neighbouring run at once where nothing changes.
        if (up && !hit && s < 0) {
          int ue = up->x + uw.length(ui) - 1;
          x = (ue < g ? ue : g);
          continue;
        }
      }
      if (hit && s < 0)
        s = x;
      if (!hit && s >= 0) {
        if (nf < 4096)
          found[nf++] = {s, x - 1, p.forras};
        s = -1;
      }
    }
  }
  for (int i = 0; i < nf; ++i) {
    e.addbytesor(found[i].src, depth, found[i].x1, found[i].x2, r, FAZIS_MINDENRE);
    if (rowstopped())
      return;
    depth = depth == 223 ? 224 : 223;
  }
}

ecset* new_upper(const ecset& lo) {
  ecset* u = new (std::nothrow) ecset(lo.origo, lo.width, lo.height, lo.s, false, true);
  if (!u) {
    belsohiba("felso ecset memory");
    return nullptr;
  }
  u->zoomv = lo.zoomv;
  u->navscale = lo.navscale;
  return u;
}

void nav_markers(ecset& e, const lgrfile& l, const topol& t) {
  for (int i = 0; i < MAXKEREK; ++i) {
    const kerek* k = t.objects[i];
    if (!k || k->tipus == KEREK_FOOD || k->tipus == KEREK_EXIT || k->tipus == KEREK_START)
      continue;
    double y = levely(&t, k->r.y);
    int c = pxtrunc((k->r.x - e.origo.x) * e.zoomv / e.navscale);
    int r = pxtrunc((y - e.origo.y) * e.zoomv / e.navscale);
    bool killer = k->tipus == KEREK_KILLER;
    const unsigned char* col = killer ? l.killermarker : l.exitmarker;
    int depth = killer ? 499 : 498;
    pxsource a = pixeladdress(col, "Memory address is less than 2048 (987)!");
    if (r - 1 < 0 || r + 1 >= e.sorszam || c - 1 < 0 || c + 1 >= e.maxx)
      continue;
    e.addbytesor(a, depth, c - 1, c + 1, r - 1, FAZIS_MINDENRE);
    e.addbytesor(a, depth, c - 1, c + 1, r + 1, FAZIS_MINDENRE);
    e.addbytesor(a, depth, c - 1, c - 1, r, FAZIS_MINDENRE);
    e.addbytesor(a, depth, c + 1, c + 1, r, FAZIS_MINDENRE);
    if (hibavolt)
      return;
  }
}

// Threads for building the lower brush's rows: one for a brush of ordinary size, where
// starting them costs more than they save.
int rowthreads(const rowfeed& f) {
  if (Brushthreads > 0)
    return Brushthreads;
  if (f.additions() < 200000)
    return 1;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 1; // a page built without shared memory cannot start a thread
#endif
  const unsigned h = std::thread::hardware_concurrency();
  return h == 0 ? 1 : h < 4 ? (int)h : 4;
}

} // namespace

void ecset::mergeruns() { packrows(*this, *Plgr); }

void torolecseteket() {
  for (ecset** e : {&Pecsetalso, &Pecsetfelso, &Pecsetview}) {
    // A brush left half-built by an error stop is given back without the checks.
    if (*e && ((*e)->building() || !(*e)->nagydarabtomb)) {
      (*e)->deletemdarabok();
      if (!(*e)->nagydarabtomb)
        (*e)->nagydarabtomb = static_cast<nagydarab*>(std::malloc(sizeof(nagydarab)));
    }
    delete *e;
    *e = nullptr;
  }
}

void betoltecseteket(double zoom, bool reszletes) {
  torolecseteket();
  if (!Ptop || !Pgrid || !Plgr) {
    belsohiba("betoltecseteket: no level, grid or graphics set");
    return;
  }
  const topol& t = *Ptop;
  lgrfile& l = *Plgr;
  l.leveltextures(t.foregroundname, t.backgroundname);
  if (hibavolt)
    return;

  Pecsetalso = new (std::nothrow) ecset(false, zoom);
  if (!Pecsetalso) {
    belsohiba("betoltecseteket: memory");
    return;
  }
  if (hibavolt)
    return;
  ecset& lo = *Pecsetalso;
  rowfeed feed;
  if (reszletes && !feed.prepare(lo, l, t))
    return;
  Pecsetfelso = new_upper(lo);
  if (hibavolt || !Pecsetfelso)
    return;
  ecset& u = *Pecsetfelso;
  // Row by row: a row gets its pictures and grass, then every pass after them while its
  // runs are still in the caches, and is compacted. A row's grass edge reads the next
  // row, which has its pictures but no pass has touched yet.
  // Room for as many runs as the additions can make, so that the compacted runs are
  // not moved as they grow: only the pages written are ever touched.
  long built = 0;
  for (int r = 0; r < lo.sorszam; ++r)
    built += lo.rows[r].size();
  if (!lo.startcompaction(built + feed.runbound(false)) || !u.startcompaction(u.sorszam + feed.runbound(true)))
    return;
  // With more threads, workers add the pictures and grass to rows ahead of this one,
  // which keeps every other step, in the same order. While they run, an error stop met
  // here or by a worker is kept, and made once they have stopped.
  rowahead ahead;
  const int threads = reszletes ? rowthreads(feed) : 1;
  const bool workers = threads > 1 && ahead.start(feed, lo, threads - 1);
  rowstop kept;
  if (workers)
    Workerstop = &kept;
  int depth = 223;
  for (int r = 0; r < lo.sorszam; ++r) {
    if (workers) {
      if ((r == 0 && !ahead.ready(r, kept)) || (r + 1 < lo.sorszam && !ahead.ready(r + 1, kept)))
        break;
    } else if (reszletes) {
      if (r == 0)
        feed.addrow(lo, r);
      if (!hibavolt && r + 1 < lo.sorszam)
        feed.addrow(lo, r + 1);
    }
    if (!rowstopped() && r >= 10 && r <= lo.sorszam - 11)
      grass_edge_row(lo, l, r, depth);
    if (rowstopped() || !finishrows(lo, u, l, r))
      break;
    if (workers)
      ahead.finished(r);
  }
  ahead.stop();
  Workerstop = nullptr;
  if (kept.set)
    kept.make();
  if (hibavolt)
    return;
  lo.endcompaction();
  lo.deletemdarabok();
  u.endcompaction();
  u.deletemdarabok();

  Pecsetview = new (std::nothrow) ecset(true, zoom);
  if (!Pecsetview) {
    belsohiba("betoltecseteket: memory");
    return;
  }
  if (hibavolt)
    return;
  nav_markers(*Pecsetview, l, t);
  if (hibavolt)
    return;
  Pecsetview->megszamol();
  Pecsetview->deletemdarabok();
}

objectpixel objectpixelof(vekt2 hely) {
  if (!Pecsetalso || !Pecsetview) {
    belsohiba("kerekpixele: no brushes");
    return {};
  }
  const ecset& lo = *Pecsetalso;
  const ecset& nv = *Pecsetview;
  const double zoom = lo.zoomv;
  // Positions are in brush coordinates, with y already turned. Ten units right of both origins at
  // zoom 48 gives 480 - 20 = 460 in the main view and, with navscale 10, 48 in the navigator.
  return {pxtrunc(zoom * (hely.x - lo.origo.x) - 20), pxtrunc(zoom * (hely.y - lo.origo.y) - 20),
          pxtrunc((hely.x - nv.origo.x) * zoom / nv.navscale), pxtrunc((hely.y - nv.origo.y) * zoom / nv.navscale)};
}
