// Pictures and grass placed once, then added to the lower brush one row at a time.
#include "render/terrain/rowfeed.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "base/error.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"
#include "level/topol.h"

namespace {

// A picture's runs row by row, read as drawing reads them: a row ends at a count past
// the largest, and the picture where its data ends. first gets where each row begins
// and, last, the end.
void picturepieces(const lgrpicture& k, std::vector<rowpiece>& v, std::vector<int>& first) {
  const unsigned char* p = k.runs;
  const unsigned char* end = k.runs + k.runlength;
  for (int j = 0; j < k.ysize && p + 2 <= end; ++j) {
    first.push_back((int)v.size());
    int cx = 0;
    while (p + 2 <= end) {
      int skip = readcount(p);
      if (skip > LGR_RUNMAX)
        break;
      cx += skip;
      if (p + 2 > end)
        break;
      int len = readcount(p);
      if (len > LGR_RUNMAX)
        break;
      if (len > 0)
        v.push_back({cx, len, p});
      p += len;
      cx += len;
    }
  }
  // This closing entry makes row j the pieces from first[j] up to first[j + 1], so first holds one
  // entry more than there are rows. A picture whose data ends early gets fewer rows.
  first.push_back((int)v.size());
}

// A mask's texture runs row by row: rows end at a pair of code 2.
void maskpieces(const lgrmask& m, std::vector<rowpiece>& v, std::vector<int>& first) {
  // Row 0 begins here and each code 2 begins another row. A mask whose last pair is a code 2
  // therefore gets one more row at the end, without pieces.
  first.push_back(0);
  int cx = 0;
  for (int i = 0; i < m.paircount; ++i) {
    int len = m.runs[2 * i], code = m.runs[2 * i + 1];
    if (code == 2) {
      first.push_back((int)v.size());
      cx = 0;
      continue;
    }
    if (code == 1 && len > 0)
      v.push_back({cx, len, nullptr});
    cx += len;
  }
  first.push_back((int)v.size());
}

// Shared result of grass_profile, overwritten by the next polygon; Profil[0] belongs to the column
// returned in start. addgrass must finish laying its tiles before another profile is worked out.
int Profil[GRASSPROFILEMAX];

// The grass line of a grass polygon in brush columns; returns its length (0: none).
int grass_profile(const ecset& e, const gyuru& g, int& start) {
  const int n = g.pontszam;
  const vekt2* v = g.vertices;
  if (n < 2 || !v)
    return 0;
  // The edge with the widest horizontal extent is taken as the one closing the polygon away from
  // the grass line. It is left out, and the other n - 1 edges form the line.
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
  // The walk starts at the left end of the left-out edge and goes round the other way to its right
  // end. A step of n - 1, taken modulo n, is one vertex backwards.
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
    // pxtrunc turns values it cannot hold into a far negative column, so they stop here too,
    // before they could index Profil.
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
    // An edge that begins past the next free column would leave a hole, and one reaching 10000
    // columns or more from start would not fit; both are skipped. The last index that can be
    // written is 9999.
    if (f > last + 1 || en - start >= GRASSPROFILEMAX)
      continue;
    // Linear interpolation along the edge: with f = 100, en = 104, h = 50 and kk = 58, column 101
    // gets 50 + 1 * 8 / 4 = 52. Columns before last keep the earlier edge's values. en > f was
    // checked above, so the division has no zero divisor.
    for (int i = f > last ? f : last; i <= en; ++i)
      Profil[i - start] = pxtrunc(h + (i - f) * (kk - h) / (en - f));
    // An edge that doubles back must not move the end of the profile backwards:
    // the next edge would start before the profile's first column.
    if (en > last)
      last = en;
  }
  return start < 0 ? 0 : last - start + 1;
}

} // namespace

void lowaddress(const char* tag) { rowerror(stopkind::user, tag); }

void rowfeed::phase::sort() {
  topfirst.resize(items.size());
  for (std::size_t i = 0; i < items.size(); ++i)
    topfirst[i] = (int)i;
  // Only the indices are sorted; items stays in the order of placing, which feed relies on when it
  // puts the active items back in that order.
  std::stable_sort(topfirst.begin(), topfirst.end(), [&](int a, int b) { return items[a].top < items[b].top; });
}

// Returns false only after an error stop. A picture that is merely left out, being too near the
// brush's sides or lacking a texture or mask name, returns true so that prepare goes on with the
// next.
bool rowfeed::addpicture(phase& ph, const ecset& e, const lgrfile& l, const sp& s) {
  bool named = s.picturename[0] != 0;
  if (named && (s.texturename[0] || s.maskname[0])) {
    belsohiba("kepek: picture with texture or mask");
    return false;
  }
  double x = s.r.x, y = -s.r.y;
  item it{};
  it.x = pxtrunc((x - e.origo.x) * e.s);
  it.base = pxtrunc((y - e.origo.y) * e.s);
  it.depth = s.distance;
  if (named) {
    int i = l.pictureindex(s.picturename);
    if (i < 0) {
      belsohiba("kepek: picture not in set");
      return false;
    }
    const lgrpicture& k = l.kepek[i];
    // With maxx = 1000 and a picture 100 wide, columns 120 to 849 are accepted. The far negative
    // column from pxtrunc is refused by the first test.
    if (it.x < 120 || it.x + k.xsize >= e.maxx - 50)
      return true;
    // The runs are read on the first use and shared by later placings of the same picture. first
    // is never empty after a reading, as the end entry is always there, so it serves as the mark.
    shape& sh = pictures[i];
    if (sh.first.empty())
      picturepieces(k, sh.pieces, sh.first);
    use(it, sh);
  } else {
    if (!s.texturename[0] || !s.maskname[0])
      return true;
    int ti = l.textureindex(s.texturename), mi = l.maskindex(s.maskname);
    if (ti < 0 || mi < 0) {
      belsohiba("kepek: texture or mask not in set");
      return false;
    }
    const lgrmask& m = l.masks[mi];
    if (it.x < 120 || it.x + m.xsize >= e.maxx - 50)
      return true;
    shape& sh = masks[mi];
    if (sh.first.empty())
      maskpieces(m, sh.pieces, sh.first);
    // The texture belongs to the item, not to the shape, so one mask can be shared by placings
    // with different textures.
    it.texture = PX_TEXTURE + (pxsource)ti;
    use(it, sh);
  }
  if (it.rows == 0)
    return true;
  // Row 0 of the pieces lies on base and later ones on lower row numbers: base 300 with 50 rows
  // covers 251 to 300.
  it.top = it.base - (it.rows - 1);
  it.bottom = it.base;
  ph.items.push_back(it);
  return true;
}

bool rowfeed::addgrass(const ecset& e, const lgrfile& l, const gyuru& g) {
  int start = 0;
  int len = grass_profile(e, g, start);
  if (hibavolt)
    return false;
  int x = start, y = len > 0 ? Profil[0] : 0;
  const int gi = l.textureindex("qgrass");
  while (x - start < len) {
    // Greedy choice: the tile whose far end comes closest to the profile wins, and on a tie the
    // earlier one. The next tile starts from where this one really ends, so errors are corrected
    // along the way instead of adding up.
    int best = -1, bestscore = 10000;
    for (int i = 0; i < l.grasscount; ++i) {
      const lgrgrass& f = l.grasses[i];
      int H = f.kep->ysize;
      if (H <= 40) {
        hiba("In grass picture ", "picture's y size is less than 41!");
        return false;
      }
      // A tile 41 high is level; a 61 high one changes y by +20 if up, otherwise by -20. From y =
      // 100 to a target of 118, the up tile scores 2.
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
      return false;
    }
    const lgrgrass& f = l.grasses[best];
    pic8* p = f.kep;
    const int H = p->ysize, W = p->xsize;
    item it{};
    it.grass = &f;
    it.x = x;
    // Both forms put base 20 rows before the smaller of the tile's two end heights. With H = 61
    // and y = 100, an up tile has base 80, and the other kind has base 60 because it ends at y =
    // 80.
    it.base = f.up ? y - 20 : y - H + 21;
    it.top = it.base;
    it.bottom = it.base + H - 1;
    // Above the blades, the fill: in each column, the transparent pixels above the
    // first opaque one, and 20 rows more below the tile.
    if (gi >= 0 && W <= 640 && H <= 480) {
      it.texture = PX_TEXTURE + (pxsource)gi;
      it.bottom += 20;
      std::vector<int>& fo = firstops[best];
      if (fo.empty()) {
        const unsigned char tr = p->gpixel(0, 0);
        // A column with no opaque pixel keeps H, so the fill covers its whole height.
        fo.assign(W, H);
        for (int c = 0; c < W; ++c)
          for (int r = 0; r < H; ++r)
            if (p->sor[r][c] != tr) {
              fo[c] = r;
              break;
            }
      }
      it.firstop = fo.data();
    }
    if (grassruns[best] < 0) {
      // Runs start where a column's pixel differs from the one before it.
      const unsigned char tr = p->gpixel(0, 0);
      // The count mirrors the runs emit will add: one for each of the 20 fill rows beyond the
      // tile, then the blade and fill runs in each of its rows. It is kept per tile, with -1
      // meaning not counted yet.
      int n = it.firstop ? 20 : 0;
      for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
          n += p->sor[r][c] != tr && (c == 0 || p->sor[r][c - 1] == tr);
          n += it.firstop && r < it.firstop[c] && (c == 0 || r >= it.firstop[c - 1]);
        }
      grassruns[best] = n;
    }
    count(it, grassruns[best]);
    grass.items.push_back(it);
    x += W;
    y += f.up ? H - 41 : 41 - H;
  }
  return true;
}

void rowfeed::use(item& it, const shape& sh) {
  // The item keeps bare pointers into the shape's vectors, so a shape must not be changed or moved
  // once it is in use.
  it.pieces = sh.pieces.data();
  it.first = sh.first.data();
  it.rows = (int)sh.first.size() - 1;
  count(it, (int)sh.pieces.size());
}

void rowfeed::count(const item& it, int runs) {
  allruns += runs;
  if (it.depth < BIKEDEPTH)
    frontruns += runs;
}

bool rowfeed::prepare(const ecset& e, const lgrfile& l, const topol& t) {
  // The tables get their full size before an item is placed, because items point into their
  // elements. Resizing them later would leave those pointers dangling.
  pictures.assign(l.picturecount, {});
  masks.assign(l.maskcount, {});
  firstops.assign(l.grasscount, {});
  grassruns.assign(l.grasscount, -1);
  auto pictures = [&](phase& ph, int clipping) {
    // Pictures end at the first empty slot, while the polygon loop below passes over empty slots
    // and goes on.
    for (int i = 0; i < MAXSPRITE && t.pictures[i]; ++i)
      if (t.pictures[i]->clipping == clipping && !addpicture(ph, e, l, *t.pictures[i]))
        return false;
    ph.sort();
    return true;
  };
  if (!pictures(ground, CLIP_GROUND))
    return false;
  if (l.grassdrawable)
    for (int gi = 0; gi < MAXGYURU; ++gi) {
      const gyuru* g = t.polygons[gi];
      if (g && g->fu && !addgrass(e, l, *g))
        return false;
    }
  grass.sort();
  return pictures(sky, CLIP_SKY) && pictures(none, CLIP_NONE);
}

void rowfeed::emit(ecset& e, const item& it, int r, int fazis) const {
  const int j = it.base - r;
  if (it.pieces) {
    if (j >= 0 && j < it.rows)
      e.addpieces(it.pieces + it.first[j], it.first[j + 1] - it.first[j], it.texture, it.x, it.depth, r, fazis);
    return;
  }
  // A grass tile: its blades, the fill above them, then the fill's rows below the tile.
  pic8* p = it.grass->kep;
  const int H = p->ysize, W = p->xsize;
  // Tile rows run against brush rows: with H = 61 and base 80, row 80 shows tile row 60 and row
  // 140 shows tile row 0. Rows 141 to 160 give a negative tr and are fill only.
  const int tr = H - 1 - (r - it.base), x = it.x;
  if (tr >= 0) {
    const unsigned char t = p->gpixel(0, 0);
    const unsigned char* px = p->sor[tr];
    for (int c = 0; c < W;) {
      if (px[c] == t) {
        ++c;
        continue;
      }
      int s = c;
      while (c < W && px[c] != t)
        ++c;
      pxsource a = pixeladdress(px + s, "Memory address is less than 2048 (987)!");
      e.addbytesor(a, GRASSDEPTH, x + s, x + c - 1, r, FAZIS_FOLDRE);
      if (hibavolt)
        return;
    }
    if (!it.texture)
      return;
    for (int c = 0; c < W;) {
      if (tr >= it.firstop[c]) {
        ++c;
        continue;
      }
      int s = c;
      while (c < W && tr < it.firstop[c])
        ++c;
      e.addbytesor(it.texture, GRASSDEPTH, x + s, x + c - 1, r, FAZIS_FOLDRE);
      if (hibavolt)
        return;
    }
  } else if (it.texture) {
    e.addbytesor(it.texture, GRASSDEPTH, x, x + W - 1, r, FAZIS_FOLDRE);
  }
}

void rowfeed::feed(ecset& e, const phase& ph, cursors::at& c, int r, int fazis) const {
  // The cursor only moves forward, so one set of cursors must be given rows in rising order. Rows
  // may be skipped: items that began in between are taken in now, and those already over are
  // dropped below.
  while (c.next < ph.topfirst.size() && ph.items[ph.topfirst[c.next]].top <= r) {
    int k = ph.topfirst[c.next++];
    // Items enter by their top row but are kept sorted by index, so within a row they are added in
    // the order of placing.
    c.active.insert(std::lower_bound(c.active.begin(), c.active.end(), k), k);
  }
  std::size_t n = 0;
  for (std::size_t i = 0; i < c.active.size(); ++i) {
    const item& it = ph.items[c.active[i]];
    if (it.bottom < r)
      continue;
    c.active[n++] = c.active[i];
    emit(e, it, r, fazis);
    if (rowstopped())
      return;
  }
  c.active.resize(n);
}

void rowfeed::reserve(cursors& c) const {
  int i = 0;
  for (const phase* ph : {&ground, &grass, &sky, &none})
    c.p[i++].active.reserve(ph->items.size());
}

void rowfeed::addrow(ecset& e, int r, cursors& c) const {
  feed(e, ground, c.p[0], r, FAZIS_FOLDRE);
  if (!rowstopped())
    feed(e, grass, c.p[1], r, FAZIS_FOLDRE);
  if (!rowstopped())
    feed(e, sky, c.p[2], r, FAZIS_EGRE);
  if (rowstopped())
    return;
  // Depths of 10000 and more lose that offset before the last phase compares against them: 10450
  // becomes 450. This has to come after the sky pictures and before the unclipped ones.
  buildrow& w = e.rows[r];
  w.close();
  for (int i = 0; i < w.gap; ++i)
    if (w.at[i].depth >= 10000)
      w.at[i].depth -= 10000;
  feed(e, none, c.p[3], r, FAZIS_MINDENRE);
}

bool rowahead::start(const rowfeed& f, ecset& e_, int workers) {
  feed = &f;
  e = &e_;
  n = workers;
  bands = (e_.sorszam + BAND - 1) / BAND;
  pool.reset(new worker[n]);
  // The parentheses set each state to 0, not built yet. A worker later stores 1 for a complete
  // band or 2 for one cut short by an error.
  state.reset(new std::atomic<int>[bands]());
  for (int j = 0; j < n; ++j)
    f.reserve(pool[j].at);
  // All started before any works: a worker missing would leave its bands unbuilt.
  try {
    for (int j = 0; j < n; ++j)
      threads.emplace_back(&rowahead::run, this, j);
  } catch (const std::system_error&) {
    stop();
    return false;
  }
  go.store(true, std::memory_order_release);
  go.notify_all();
  return true;
}

void rowahead::run(int j) {
  worker& w = pool[j];
  Workerstop = &w.error;
  Workerarena = &w.arena;
  go.wait(false, std::memory_order_acquire);
  // Bands are dealt out in turn: of 4 workers, worker 1 builds 1, 5, 9 and so on. ready finds the
  // worker of a band by the same rule, b % n.
  for (int b = j; b < bands && !cancel.load(std::memory_order_relaxed); b += n) {
    // A few bands ahead of the finishing at most, so that rows are finished while still
    // in the caches.
    const int from = (b - LEAD * n) * BAND;
    for (int p = progress.load(std::memory_order_acquire); p < from; p = progress.load(std::memory_order_acquire))
      progress.wait(p, std::memory_order_acquire);
    if (cancel.load(std::memory_order_relaxed))
      break;
    const int end = (b + 1) * BAND < e->sorszam ? (b + 1) * BAND : e->sorszam;
    int s = 1;
    for (int r = b * BAND; r < end; ++r) {
      feed->addrow(*e, r, w.at);
      if (w.error.set) {
        // Rows of this band before errorrow are complete and can still be used. The worker builds
        // no further bands, so after ready returns false the caller must not ask for later rows.
        w.errorrow = r;
        s = 2;
        break;
      }
    }
    state[b].store(s, std::memory_order_release);
    state[b].notify_all();
    if (s == 2)
      break;
  }
  Workerstop = nullptr;
  Workerarena = nullptr;
}

bool rowahead::ready(int r, rowstop& stop) {
  const int b = r / BAND;
  std::atomic<int>& s = state[b];
  int v;
  while ((v = s.load(std::memory_order_acquire)) == 0)
    s.wait(0, std::memory_order_acquire);
  const worker& w = pool[b % n];
  // The state is tested first: errorrow and error are written before the band's state is stored,
  // so they may be read only once a 2 has been seen.
  if (v == 2 && r >= w.errorrow) {
    stop = w.error;
    return false;
  }
  return true;
}

void rowahead::finished(int r) {
  // Progress is published once per band, so rows must be reported in order, including each band's
  // last; otherwise waiting workers stay asleep.
  if ((r + 1) % BAND == 0) {
    progress.store(r + 1, std::memory_order_release);
    progress.notify_all();
  }
}

void rowahead::stop() {
  if (threads.empty())
    return;
  // cancel is set before the two wake-ups, so workers released from either wait find it set and
  // leave. The huge progress value exceeds any row a worker can be waiting for.
  cancel.store(true, std::memory_order_relaxed);
  go.store(true, std::memory_order_release);
  go.notify_all();
  progress.store(1 << 30, std::memory_order_release);
  progress.notify_all();
  for (std::thread& t : threads)
    t.join();
  threads.clear();
}
