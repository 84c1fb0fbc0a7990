// Building the level's brushes: edges, pictures and grass in phases, the upper brush, finishing.
#include <cmath>
#include <cstring>
#include <new>
#include <strings.h>

#include "base/error.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"
#include "level/topol.h"
#include "render/terrain/ecset.h"
#include "sim/szakaszok.h"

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

double levely(const topol* t, double y) { return t->kerekekfejjellefele ? y : -y; }

std::uint16_t get16(const unsigned char*& p) {
  std::uint16_t v = (std::uint16_t)((p[0] << 8) | p[1]);
  p += 2;
  return v;
}

pxsource addr(const unsigned char* p, const char* tag) {
  pxsource a = reinterpret_cast<pxsource>(p);
  if (a < PX_ADDRESS)
    hiba(tag);
  return a;
}

void insert_picture(ecset& e, const lgrfile& l, const sp& s, int fazis) {
  bool named = s.picturename[0] != 0;
  if (named && (s.texturename[0] || s.maskname[0])) {
    belsohiba("kepek: picture with texture or mask");
    return;
  }
  double x = s.r.x, y = -s.r.y;
  int X = pxtrunc((x - e.origo.x) * e.s);
  int R0 = pxtrunc((y - e.origo.y) * e.s);
  if (named) {
    int i = l.pictureindex(s.picturename);
    if (i < 0) {
      belsohiba("kepek: picture not in set");
      return;
    }
    const lgrpicture& k = l.kepek[i];
    if (X < 120 || X + k.xsize >= e.maxx - 50)
      return;
    const unsigned char* p = k.runs;
    const unsigned char* end = k.runs + k.runlength;
    for (int j = 0; j < k.ysize && p + 2 <= end; ++j) {
      int row = R0 - j, cx = 0;
      while (p + 2 <= end) {
        int skip = get16(p);
        if (skip > LGR_RUNMAX)
          break;
        cx += skip;
        if (p + 2 > end)
          break;
        int len = get16(p);
        if (len > LGR_RUNMAX)
          break;
        if (row >= 0 && row < e.sorszam && len > 0) {
          pxsource a = addr(p, "Memory address is less than 2048 (987)!");
          e.addbytesor(a, s.distance, X + cx, X + cx + len - 1, row, fazis);
          if (hibavolt)
            return;
        }
        p += len;
        cx += len;
      }
    }
    return;
  }
  if (!s.texturename[0] || !s.maskname[0])
    return;
  int ti = l.textureindex(s.texturename), mi = l.maskindex(s.maskname);
  if (ti < 0 || mi < 0) {
    belsohiba("kepek: texture or mask not in set");
    return;
  }
  const lgrmask& m = l.masks[mi];
  if (X < 120 || X + m.xsize >= e.maxx - 50)
    return;
  int row = R0, cx = 0;
  for (int i = 0; i < m.paircount; ++i) {
    int len = m.runs[2 * i], code = m.runs[2 * i + 1];
    if (code == 2) {
      --row;
      cx = 0;
      continue;
    }
    if (code == 1 && len > 0 && row >= 0 && row < e.sorszam) {
      e.addbytesor(PX_TEXTURE + (pxsource)ti, s.distance, X + cx, X + cx + len - 1, row, fazis);
      if (hibavolt)
        return;
    }
    cx += len;
  }
}

void insert_pictures(ecset& e, const lgrfile& l, const topol& t, int clipping, int fazis) {
  for (int i = 0; i < MAXSPRITE && t.pictures[i]; ++i)
    if (t.pictures[i]->clipping == clipping) {
      insert_picture(e, l, *t.pictures[i], fazis);
      if (hibavolt)
        return;
    }
}

int Profil[GRASSPROFILEMAX];

// The grass line of a grass polygon in brush columns; returns its length (0: none).
int grass_profile(const ecset& e, const gyuru& g, int& start) {
  const int n = g.pontszam;
  const vekt2* v = g.vertices;
  if (n < 2 || !v)
    return 0;
  int k = 0;
  double best = -1;
  for (int i = 0; i < n; ++i) {
    double dx = std::fabs(v[(i + 1) % n].x - v[i].x);
    if (dx > best) {
      best = dx;
      k = i;
    }
  }
  if (best < 0.0001)
    return 0;
  bool ltr = v[k].x < v[(k + 1) % n].x;
  int at = ltr ? k : (k + 1) % n;
  int step = ltr ? n - 1 : 1;
  start = -1;
  int last = -1;
  const double z = e.s;
  for (int c = 0; c < n - 1; ++c) {
    int nx = (at + step) % n;
    vekt2 a = v[at], b = v[nx];
    at = nx;
    if (a.x > b.x)
      continue;
    int f = pxtrunc((a.x - e.origo.x) * z), en = pxtrunc((b.x - e.origo.x) * z);
    double h = z * (-a.y - e.origo.y), kk = z * (-b.y - e.origo.y);
    if (f < 0 || en < 0 || h < 0 || kk < 0) {
      belsohiba("fu: negative column or row");
      return 0;
    }
    if (f >= en)
      continue;
    if (start < 0) {
      start = f;
      Profil[0] = pxtrunc(h);
      last = f;
    }
    if (f > last + 1 || en - start >= GRASSPROFILEMAX)
      continue;
    for (int i = f > last ? f : last; i <= en; ++i)
      Profil[i - start] = pxtrunc(h + (i - f) * (kk - h) / (en - f));
    // An edge that doubles back must not move the end of the profile backwards:
    // the next edge would start before the profile's first column.
    if (en > last)
      last = en;
  }
  return start < 0 ? 0 : last - start + 1;
}

void draw_grass_tile(ecset& e, const lgrfile& l, const lgrgrass& fu, int x, int y) {
  pic8* p = fu.kep;
  const int H = p->ysize, W = p->xsize;
  int base = fu.up ? y - 20 : y - H + 21;
  unsigned char tr = p->gpixel(0, 0);
  for (int r = 0; r < H; ++r) {
    int row = base + (H - 1 - r);
    const unsigned char* px = p->sor[r];
    for (int c = 0; c < W;) {
      if (px[c] == tr) {
        ++c;
        continue;
      }
      int s = c;
      while (c < W && px[c] != tr)
        ++c;
      pxsource a = addr(px + s, "Memory address is less than 2048 (987)!");
      e.addbytesor(a, GRASSDEPTH, x + s, x + c - 1, row, FAZIS_FOLDRE);
      if (hibavolt)
        return;
    }
  }
  int gi = l.textureindex("qgrass");
  if (gi < 0 || W > 640 || H > 480)
    return;
  // Fill above the blades: in each column, the transparent pixels above the first opaque one.
  static int firstop[640];
  for (int c = 0; c < W; ++c) {
    firstop[c] = H;
    for (int r = 0; r < H; ++r)
      if (p->sor[r][c] != tr) {
        firstop[c] = r;
        break;
      }
  }
  pxsource g = PX_TEXTURE + (pxsource)gi;
  for (int r = 0; r < H; ++r) {
    int row = base + (H - 1 - r);
    for (int c = 0; c < W;) {
      if (r >= firstop[c]) {
        ++c;
        continue;
      }
      int s = c;
      while (c < W && r < firstop[c])
        ++c;
      e.addbytesor(g, GRASSDEPTH, x + s, x + c - 1, row, FAZIS_FOLDRE);
      if (hibavolt)
        return;
    }
  }
  for (int j = 1; j <= 20; ++j) {
    e.addbytesor(g, GRASSDEPTH, x, x + W - 1, base + H - 1 + j, FAZIS_FOLDRE);
    if (hibavolt)
      return;
  }
}

void insert_grass(ecset& e, const lgrfile& l, const topol& t) {
  for (int gi = 0; gi < MAXGYURU; ++gi) {
    const gyuru* g = t.polygons[gi];
    if (!g || !g->fu)
      continue;
    int start = 0;
    int len = grass_profile(e, *g, start);
    if (hibavolt)
      return;
    int x = start, y = len > 0 ? Profil[0] : 0;
    while (x - start < len) {
      int best = -1, bestscore = 10000;
      for (int i = 0; i < l.grasscount; ++i) {
        const lgrgrass& f = l.grasses[i];
        int H = f.kep->ysize;
        if (H <= 40) {
          hiba("In grass picture ", "picture's y size is less than 41!");
          return;
        }
        int rise = f.up ? H - 41 : 41 - H;
        int col = x + f.kep->xsize - start;
        int target = col < len ? Profil[col] : Profil[len - 1];
        int score = std::abs(rise + y - target);
        if (score < bestscore) {
          bestscore = score;
          best = i;
        }
      }
      if (best < 0) {
        belsohiba("fu: no tile fits");
        return;
      }
      const lgrgrass& f = l.grasses[best];
      draw_grass_tile(e, l, f, x, y);
      if (hibavolt)
        return;
      x += f.kep->xsize;
      y += f.up ? f.kep->ysize - 41 : 41 - f.kep->ysize;
    }
  }
}

void lower_depths(ecset& e) {
  for (int r = 0; r < e.sorszam; ++r) {
    brow& w = e.rows[r];
    w.close();
    for (int i = 0; i < w.gs; ++i)
      if (w.at[i].depth >= 10000)
        w.at[i].depth -= 10000;
  }
}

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
  brow& uw = e.rows[r + 1];
  brow& w = e.rows[r];
  uw.close();
  w.close();
  int ui = 0;
  for (int i = 0; i < w.gs; ++i) {
    const brun& p = w.at[i];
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
        while (ui < uw.gs && uw.at[ui].x + uw.length(ui) - 1 < x)
          ++ui;
        const brun* up = ui < uw.gs ? &uw.at[ui] : nullptr;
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
    if (hibavolt)
      return;
    depth = depth == 223 ? 224 : 223;
  }
}

// What lies in front of the bike moves from row r of the lower brush to the upper one.
void upper_row(ecset& lo, ecset& u, int r) {
  if (lo.cursorA[r].x > 100) {
    belsohiba("felso: row start");
    return;
  }
  brow& w = lo.rows[r];
  w.close();
  for (int i = 0; i < w.gs; ++i) {
    brun& p = w.at[i];
    if (p.depth < BIKEDEPTH && p.forras >= PX_TEXTURE) {
      u.addbytesor(p.forras, p.depth, p.x, p.x + w.length(i) - 1, r, FAZIS_LYUKRA);
      if (hibavolt)
        return;
      p.forras = PX_URES;
    }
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

void merge_equal(ecset& e, int r) {
  brow& w = e.rows[r];
  w.close();
  brun* a = w.at;
  int k = 0;
  for (int i = 1; i < w.gs; ++i) {
    const brun& p = a[k];
    if (p.forras < PX_ADDRESS && p.forras == a[i].forras && a[i].x - p.x < ROWEND) {
      // The last run joined: a run of a row's full length or more ends the row as one.
      if (i + 1 == w.gs && w.end - a[i].x >= ROWEND)
        w.end = p.x + ROWEND;
    } else {
      a[++k] = a[i];
    }
  }
  w.gs = k + 1;
  w.ge = w.cap;
}

// Texture runs become addresses into the texture's tiled picture, cut at its right edge.
void textures_to_addresses(ecset& e, const lgrfile& l, int r) {
  brow& w = e.rows[r];
  for (int i = 0; i < w.gs; ++i) {
    const pxsource src = w.at[i].forras;
    if (src < PX_TEXTURE || src >= PX_ADDRESS)
      continue;
    int ti = (int)(src - PX_TEXTURE);
    if (ti >= l.texturecount) {
      belsohiba("ecset: texture number");
      return;
    }
    const lgrtexture& t = l.textures[ti];
    pic8* k = t.kep;
    const unsigned char* rowp = k->sor[r % k->ysize];
    const int b = w.at[i].x;
    int col = b % t.period;
    int room = k->xsize - col;
    if (w.length(i) > room) {
      // The rest goes on as a run of its own, turned in its turn.
      if (w.gs == w.cap && !e.grow(w, w.gs + 1))
        return;
      std::memmove(w.at + i + 2, w.at + i + 1, sizeof(brun) * (std::size_t)(w.gs - i - 1));
      w.at[i + 1] = {b + room, w.at[i].depth, src};
      ++w.gs;
      w.ge = w.cap;
    }
    w.at[i].forras = addr(rowp + col, "Memory address is less than 2048 (723)!");
    if (hibavolt)
      return;
  }
}

// The last passes over a row, done while its runs are still in the caches; the row's
// run count is left in rowindex for the compaction.
void finish_row(ecset& e, const lgrfile& l, int r) {
  merge_equal(e, r);
  textures_to_addresses(e, l, r);
  if (hibavolt)
    return;
  int n = e.rows[r].gs;
  if (n == 0) {
    belsohiba("megszamol: empty row");
    return;
  }
  e.rowindex[r] = n;
}

void finish(ecset& e, const lgrfile& l) {
  for (int r = 0; r < e.sorszam; ++r) {
    finish_row(e, l, r);
    if (hibavolt)
      return;
  }
  e.megszamol(true);
  e.deletemdarabok();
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
    pxsource a = addr(col, "Memory address is less than 2048 (987)!");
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

} // namespace

void ecset::foldmutatocsere(int r) {
  const lgrfile* l = Plgr;
  pic8* g = l->groundpic;
  const unsigned char* rowp = g->sor[r % g->ysize];
  brow& w = rows[r];
  w.close();
  for (int i = 0; i < w.gs; ++i)
    if (w.at[i].forras == PX_GROUND && w.length(i) < 640) {
      w.at[i].forras = addr(rowp + w.at[i].x % l->groundperiod, "Memory address is less than 2048 (723)!");
      if (hibavolt)
        return;
    }
}

void ecset::mergeruns() { finish(*this, *Plgr); }

void torolecseteket() {
  for (ecset** e : {&Pecsetalso, &Pecsetfelso, &Pecsetview}) {
    // A brush left half-built by an error stop is given back without the checks.
    if (*e && ((*e)->building() || !(*e)->nagydarabtomb)) {
      (*e)->deletemdarabok();
      if (!(*e)->nagydarabtomb)
        (*e)->nagydarabtomb = new (std::nothrow) nagydarab[1];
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
  if (reszletes) {
    insert_pictures(lo, l, t, CLIP_GROUND, FAZIS_FOLDRE);
    if (!hibavolt && l.grassdrawable)
      insert_grass(lo, l, t);
    if (!hibavolt)
      insert_pictures(lo, l, t, CLIP_SKY, FAZIS_EGRE);
    if (!hibavolt)
      lower_depths(lo);
    if (!hibavolt)
      insert_pictures(lo, l, t, CLIP_NONE, FAZIS_MINDENRE);
    if (hibavolt)
      return;
  }
  Pecsetfelso = new_upper(lo);
  if (hibavolt || !Pecsetfelso)
    return;
  ecset& u = *Pecsetfelso;
  // Every pass after the pictures, row by row: a row's grass edge reads only the next
  // row, which no pass has touched yet, and the rest reads and writes the row itself.
  int depth = 223;
  for (int r = 0; r < lo.sorszam; ++r) {
    if (r >= 10 && r <= lo.sorszam - 11)
      grass_edge_row(lo, l, r, depth);
    if (!hibavolt)
      upper_row(lo, u, r);
    if (!hibavolt)
      lo.foldmutatocsere(r);
    if (!hibavolt)
      finish_row(lo, l, r);
    if (!hibavolt)
      finish_row(u, l, r);
    if (hibavolt)
      return;
  }
  lo.megszamol(true);
  lo.deletemdarabok();
  if (hibavolt)
    return;
  u.megszamol(true);
  u.deletemdarabok();
  if (hibavolt)
    return;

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
  return {pxtrunc(zoom * (hely.x - lo.origo.x) - 20), pxtrunc(zoom * (hely.y - lo.origo.y) - 20),
          pxtrunc((hely.x - nv.origo.x) * zoom / nv.navscale), pxtrunc((hely.y - nv.origo.y) * zoom / nv.navscale)};
}
