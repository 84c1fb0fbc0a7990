// Brush rows: adding edges, cleaning rows, adding pictures, compaction and drawing.
#include "render/terrain/ecset.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/error.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"
#include "render/terrain/rowfeed.h"
#include "sim/szakaszok.h"

ecset* Pecsetalso = nullptr;
ecset* Pecsetfelso = nullptr;
ecset* Pecsetview = nullptr;
bool Brushhints = true;
int Brushthreads = 0;

// Makes a brush without edges. zoomv and navscale are not set here; make_upper copies them from
// the lower brush.
ecset::ecset(vekt2 o, double w, double h, double scale, bool nav, bool upper) : navigator(nav) {
  init(o, w, h, scale, upper);
}

void ecset::init(vekt2 o, double w, double h, double scale, bool upper) {
  s = scale;
  origo = o;
  width = w;
  height = h;
  maxx = pxtrunc(w * s);
  sorszam = pxtrunc(h * s);
  if (sorszam > MAXECSETSOR || sorszam < 1 || maxx < 1) {
    belsohiba("ecset: sorszam");
    sorszam = 0;
    return;
  }
  for (int r = 0; r < sorszam; ++r) {
    cursorA[r] = cursorB[r] = {0, 1};
    if (upper)
      continue;
    if (!startrow(rows[r], {1, 0, PX_GROUND}))
      return;
    rows[r].end = 1 + ROWEND;
  }
}

ecset::~ecset() {
  if (building() || !nagydarabtomb)
    belsohiba("ecset destructor");
  std::free(nagydarabtomb);
}

void ecset::addszakasz(vekt2 p, vekt2 d) {
  vekt2 a, dd;
  if (navigator) {
    double inv = 1.0 / navscale;
    a = ((p - origo) * zoomv) * inv;
    dd = (d * zoomv) * inv;
  } else {
    a = (p - origo) * s;
    dd = d * s;
  }
  a.x -= 0.5;
  a.y -= 0.5;
  pxsource kind = PX_SKY;
  if (dd.y < 0) {
    kind = PX_GROUND;
    a = a + dd;
    dd = -dd;
  }
  if (!(dd.y >= 0.001)) // also an edge that is not a number
    return;
  // The two edges that meet at a vertex reach it by different sums, which may differ in the
  // last bit; on a vertex exactly on a row that would give the row one crossing instead of
  // none or two, and a line drawn across the sky. Ends that close to a row are taken as on it.
  auto onrow = [](double y) {
    double r = std::nearbyint(y);
    return std::fabs(y - r) < 1e-9 ? r : y;
  };
  int end = pxtrunc(onrow(a.y + dd.y));
  double slope = dd.x / dd.y;
  double intercept = a.x - slope * a.y;
  int first = pxtrunc(onrow(a.y) + 1);
  for (int i = first; i <= end; ++i) {
    int x = pxtrunc(i * slope + intercept + 1);
    if (i < 10 || i >= sorszam || x < 10 || x > maxx) {
      belsohiba("addszakasz: out of brush");
      return;
    }
    // Crossings go in after the row's first run, in the order the edges come.
    buildrow& w = rows[i];
    if (w.gap == w.cap && !grow(w, w.gap + 1))
      return;
    w.at[w.gap++] = {x, 0, kind};
  }
}

void ecset::rendez(int row) {
  buildrow& w = rows[row];
  rowrun* v = w.at + 1;
  int n = w.gap - 1;
  // Stable by x: crossings of one pixel keep the order their edges were added in.
  if (n <= 32) {
    for (int i = 1; i < n; ++i) {
      const rowrun t = v[i];
      int j = i;
      for (; j > 0 && v[j - 1].x > t.x; --j)
        v[j] = v[j - 1];
      v[j] = t;
    }
  } else {
    std::stable_sort(v, v + n, [](const rowrun& a, const rowrun& b) { return a.x < b.x; });
  }
  // Coinciding crossings: same kind keeps one, different kinds cancel; the pair that
  // meets after a cancelled one is looked at next.
  int k = 0;
  for (int i = 0; i < n; ++i) {
    if (k > 0 && v[k - 1].x == v[i].x) {
      if (v[k - 1].forras != v[i].forras)
        --k;
      continue;
    }
    v[k++] = v[i];
  }
  // Alternation, starting from the row's first run.
  n = k;
  k = 0;
  pxsource prev = w.at[0].forras;
  for (int i = 0; i < n; ++i)
    if (v[i].forras != prev) {
      prev = v[i].forras;
      v[k++] = v[i];
    }
  w.gap = k + 1;
}

void ecset::tolength(int row) {
  buildrow& w = rows[row];
  w.end = w.at[w.gap - 1].x + ROWEND;
  cursorA[row] = cursorB[row] = {0, 1};
}

namespace {
// Moves n runs; most moves are of a run or two.
inline void moveruns(rowrun* to, const rowrun* from, int n) {
  if (n <= 2) {
    for (int i = 0; i < n; ++i)
      to[i] = from[i];
  } else {
    std::memmove(to, from, sizeof(rowrun) * (std::size_t)n);
  }
}
// The first of a[from, to) that starts after x (to when none does).
inline int after(const rowrun* a, int from, int to, int x) {
  return (int)(std::upper_bound(a + from, a + to, x, [](int c, const rowrun& r) { return c < r.x; }) - a);
}
} // namespace

bool ecset::seek(buildrow& w, int x) {
  rowrun* a = w.at;
  if (!Brushhints) {
    // From the row's first run, over every run before x.
    std::memmove(a + w.rest - w.gap, a, sizeof(rowrun) * (std::size_t)w.gap);
    w.rest -= w.gap;
    w.gap = 0;
    while (w.rest + 1 < w.cap && a[w.rest + 1].x <= x)
      a[w.gap++] = a[w.rest++];
  } else if (w.rest < w.cap && a[w.rest].x <= x) {
    // Forward, in steps that double, over the runs up to the one holding x.
    int t = w.rest;
    if (t + 1 < w.cap && a[t + 1].x <= x) {
      int step = 1;
      ++t;
      for (;;) {
        const int n = t + step;
        if (n >= w.cap || a[n].x > x) {
          t = after(a, t + 1, n < w.cap ? n : w.cap, x) - 1;
          break;
        }
        t = n;
        step *= 2;
      }
      const int m = t - w.rest;
      moveruns(a + w.gap, a + w.rest, m);
      w.gap += m;
      w.rest = t;
    }
  } else if (w.gap > 0) {
    // Back to the run holding x: a step or two as a rule, else halving.
    int t = w.gap - 1;
    if (t > 0 && a[t].x > x) {
      --t;
      if (t > 0 && a[t].x > x)
        t = after(a, 0, t, x) - 1;
    }
    if (t < 0)
      t = 0;
    const int m = w.gap - t;
    moveruns(a + w.rest - m, a + t, m);
    w.rest -= m;
    w.gap = t;
  }
  return w.rest < w.cap && x < w.end;
}

[[gnu::always_inline]] inline bool ecset::addinto(buildrow& w, pxsource forras, int depth, int x1, int x2, int fazis) {
  // An addition makes at most two runs more.
  if (w.rest - w.gap < 2 && !(Workerarena ? *Workerarena : *this).grow(w, w.size() + 2))
    return false;
  // As a rule the addition starts in the run just after the gap.
  const bool there = Brushhints && w.rest < w.cap && w.at[w.rest].x <= x1 &&
                     (w.rest + 1 < w.cap ? w.at[w.rest + 1].x > x1 : x1 < w.end);
  if (!(there || seek(w, x1)) || w.at[w.rest].x > x2) {
    rowerror(stopkind::internal, "addbytesor: no run");
    return false;
  }
  // Runs are taken from after the gap and written before it. The run before the first
  // one taken (q) grows when an addition joins it: its next run starts later.
  rowrun* const a = w.at;
  bool hasq = w.gap > 0;
  rowrun q = hasq ? a[w.gap - 1] : rowrun{};
  // q mirrors the run just before the gap, kept out of memory so that reading it back
  // does not wait for the stores that wrote it.
  auto put = [&](rowrun r) {
    a[w.gap++] = r;
    q = r;
    hasq = true;
  };
  bool joined = false;
  pxsource src = forras;
  int c = x1 < a[w.rest].x ? a[w.rest].x : x1;
  while (c <= x2) {
    if (w.rest == w.cap) {
      rowerror(stopkind::internal, "addbytesor: past row end");
      return false;
    }
    const rowrun p = a[w.rest++];
    const int b = p.x, g = (w.rest < w.cap ? a[w.rest].x : w.end) - 1;
    const int d = x2 < g ? x2 : g;
    if (src == PX_URES) {
      rowerror(stopkind::internal, "beepit: PX_URES source");
      return false;
    }
    const pxsource ex = p.forras;
    if (ex == PX_URES && fazis != FAZIS_LYUKRA) {
      rowerror(stopkind::internal, "beepit: PX_URES outside phase 3");
      return false;
    }
    const int NEVER = -1;
    int f, e = depth;
    const bool sky = ex == PX_SKY, ground = ex == PX_GROUND;
    switch (fazis) {
    case FAZIS_FOLDRE:
      f = sky ? NEVER : ground ? 1000000 : p.depth;
      break;
    case FAZIS_EGRE:
      e += 10000;
      f = ground ? NEVER : sky ? 1000000 : p.depth;
      break;
    case FAZIS_MINDENRE:
      f = sky || ground ? 1000000 : p.depth;
      break;
    case FAZIS_LYUKRA:
      if (sky || ground) {
        rowerror(stopkind::internal, "beepit: phase 3 over sky or ground");
        return false;
      }
      f = ex == PX_URES ? 1000000 : p.depth;
      break;
    default:
      rowerror(stopkind::internal, "beepit: phase");
      return false;
    }
    if (f == NEVER || e >= f) {
      put(p);
      joined = false;
    } else {
      if (c > d) {
        rowerror(stopkind::internal, "beepit: range");
        return false;
      }
      const int h = d - c + 1;
      const bool join = hasq && (joined || (q.depth == e && q.forras == src && src < PX_ADDRESS));
      if (c == b) {
        if (!join)
          put({b, e, src});
        joined = d == g;
        // The rest of p keeps its depth and source from its new start.
        if (d < g)
          put({b + h, p.depth, p.forras >= PX_ADDRESS ? p.forras + (pxsource)h : p.forras});
      } else {
        put(p);
        put({c, e, src});
        joined = d == g;
        if (d < g)
          put({d + 1, p.depth, p.forras >= PX_ADDRESS ? p.forras + (pxsource)(d - b + 1) : p.forras});
      }
    }
    if (src >= PX_ADDRESS)
      src += (pxsource)(d - c + 1);
    c = d + 1;
  }
  // The next addition to the row most often starts in the last run written.
  if (hasq) {
    --w.gap;
    a[--w.rest] = q;
  }
  return true;
}

buildrow* ecset::rowtoadd(int row) {
  if (row < 0 || row >= sorszam)
    return nullptr;
  if (cursorA[row].x > 10) {
    rowerror(stopkind::internal, "addbytesor: row start");
    return nullptr;
  }
  return &rows[row];
}

void ecset::addbytesor(pxsource forras, int depth, int x1, int x2, int row, int fazis) {
  if (x2 < x1)
    return;
  if (buildrow* w = rowtoadd(row))
    addinto(*w, forras, depth, x1, x2, fazis);
}

void ecset::addpieces(const rowpiece* p, int n, pxsource texture, int x, int depth, int row, int fazis) {
  buildrow* wp = rowtoadd(row);
  if (!wp)
    return;
  for (const rowpiece* end = p + n; p < end; ++p) {
    const pxsource src = p->at ? pixeladdress(p->at, "Memory address is less than 2048 (987)!") : texture;
    if (rowstopped() || !addinto(*wp, src, depth, x + p->cx, x + p->cx + p->len - 1, fazis))
      return;
  }
}

void ecset::megszamol() {
  long total = 0;
  for (int r = 0; r < sorszam; ++r) {
    const int n = rows[r].size();
    if (n == 0) {
      belsohiba("megszamol: empty row");
      return;
    }
    total += n;
  }
  if (!startcompaction(total))
    return;
  for (int r = 0; r < sorszam; ++r)
    if (!compactrow(r))
      return;
  endcompaction();
}

bool ecset::startcompaction(long runs) {
  nagydarabszam = 0;
  nagydarabcap = 0;
  return roomfor(runs);
}

bool ecset::growruns(long runs) {
  long cap = nagydarabcap + nagydarabcap / 2;
  if (cap < runs + 10)
    cap = runs + 10;
  const std::size_t bytes = sizeof(nagydarab) * (std::size_t)cap;
  void* m = std::realloc(nagydarabtomb, bytes);
  if (!m) {
    lowmemory();
    return false;
  }
  nagydarabtomb = static_cast<nagydarab*>(m);
  nagydarabcap = cap;
  if (bytes >= 4 * HUGEPAGEBYTES)
    askhugepages(m, bytes);
  return true;
}

bool ecset::compactrow(int r) {
  buildrow& w = rows[r];
  w.close();
  if (!roomfor(nagydarabszam + w.gap))
    return false;
  const int first = nagydarabszam;
  nagydarab* to = nagydarabtomb + first;
  for (int j = 0; j < w.gap; ++j)
    to[j] = {w.length(j), w.at[j].forras};
  nagydarabszam += w.gap;
  rowindex[r] = first;
  const int start = cursorA[r].x;
  cursorA[r] = cursorB[r] = {first, start};
  release(w);
  return true;
}

void ecset::endcompaction() { rowindex[sorszam] = nagydarabszam; }

int ecset::runcount(int row) const { return rowindex[row + 1] - rowindex[row]; }
nagydarab ecset::run(int row, int i) const { return nagydarabtomb[rowindex[row] + i]; }

// Most runs of a detailed view are a few pixels (leaves, grass tips): those are
// copied inline, as two overlapping words, rather than through a library call.
static inline void copyrun(unsigned char* to, const unsigned char* from, std::size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    // For 11 bytes the two words cover 0 to 7 and 3 to 10, so nothing outside the run is touched.
    std::uint64_t a, b;
    std::memcpy(&a, from, 8);
    std::memcpy(&b, from + n - 8, 8);
    std::memcpy(to, &a, 8);
    std::memcpy(to + n - 8, &b, 8);
  } else if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, from, 4);
    std::memcpy(&b, from + n - 4, 4);
    std::memcpy(to, &a, 4);
    std::memcpy(to + n - 4, &b, 4);
  } else if (n >= 2) {
    std::uint16_t a, b;
    std::memcpy(&a, from, 2);
    std::memcpy(&b, from + n - 2, 2);
    std::memcpy(to, &a, 2);
    std::memcpy(to + n - 2, &b, 2);
  } else if (n == 1) {
    *to = *from;
  }
}

void ecset::drawrow(ecsetcursor& k, int row, unsigned char* dst, int xe1, int xe2,
                      const unsigned char* skyrow, const unsigned char* groundrow) {
  const nagydarab* t = nagydarabtomb;
  const int lo = rowindex[row], hi = rowindex[row + 1];
  // The cursor stays where the last drawing of this row began, so a view that has moved little
  // needs few steps. It goes back until it is not past xe1, then forward to the run that contains
  // it.
  while (k.x > xe1 && k.index > lo) {
    --k.index;
    k.x -= t[k.index].hossz;
  }
  while (k.index + 1 < hi && k.x + t[k.index].hossz - 1 < xe1) {
    k.x += t[k.index].hossz;
    ++k.index;
  }
  // Drawing goes on with copies, so the cursor is left at the view's left edge for the next call.
  int col = xe1, idx = k.index, start = k.x;
  while (col <= xe2 && idx < hi) {
    int end = start + t[idx].hossz - 1;
    int n = (end < xe2 ? end : xe2) - col + 1;
    unsigned char* to = dst + (col - xe1);
    pxsource src = t[idx].forras;
    // An address belongs to the run's first pixel and is offset by col - start. The sky and ground
    // rows are already lined up with the view's left edge, so they are offset from xe1.
    const unsigned char* from = src >= PX_ADDRESS ? reinterpret_cast<const unsigned char*>(src) + (col - start)
                                : src == PX_SKY   ? skyrow + (col - xe1)
                                : src == PX_GROUND ? groundrow + (col - xe1)
                                                   : nullptr;
    col += n;
    start = end + 1;
    ++idx;
    // A hole leaves the picture as it was, so an upper brush can be drawn over what is already
    // there.
    if (!from)
      continue;
    copyrun(to, from, (size_t)n);
  }
}

static bool viewcheck(const ecset& e, int xe1, int xe2, int re, int y1, int y2) {
  // The view must stay 20 pixels inside the brush, so that drawrow finds runs for all its columns
  // and rows.
  if (xe1 < 20 || xe2 > e.maxx - 20 || re < 20 || re + (y2 - y1) > e.sorszam - 20) {
    belsohiba("kitesz: view outside the brush");
    return false;
  }
  return true;
}

// The sky and ground rows hold 640 pixels from any offset below their period, and the
// rectangle must lie inside the view picture.
static bool rectok(const pic8* view, int x1, int y1, int x2, int y2) {
  return view && x1 >= 0 && y1 >= 0 && x1 < x2 && y1 < y2 && x2 < view->xsize && y2 < view->ysize &&
         x2 - x1 < 640;
}

void ecset::kitesz(bool kb, pic8* view, vekt2 o, int x1, int y1, int x2, int y2) {
  if (!rectok(view, x1, y1, x2, y2) || !nagydarabtomb) {
    belsohiba("kitesz: rectangle");
    return;
  }
  int xe1 = column(o.x), re = sor(o.y), xe2 = xe1 + (x2 - x1);
  if (!viewcheck(*this, xe1, xe2, re, y1, y2))
    return;
  const lgrfile* l = Plgr;
  if (!l || !l->groundpic || !l->skypic) {
    belsohiba("kitesz: level textures");
    return;
  }
  pic8* gk = l->groundpic;
  pic8* sk = l->skypic;
  int goff = xe1 % l->groundperiod;
  int soff = (xe1 / 2) % l->skyperiod;
  ecsetcursor* ks = kb ? cursorB : cursorA;
  // The texture rows step with the view's rows: counted, not divided out at every row.
  int grr = re % gk->ysize, srr = 0;
  for (int i = y1; i <= y2; ++i) {
    int row = re + i - y1;
    const unsigned char* grow = gk->sor[grr] + goff;
    const unsigned char* srow = sk->sor[srr] + soff;
    // Most rows of the upper brush are one empty run: nothing to draw, no cursor to move.
    const int lo = rowindex[row];
    if (!(rowindex[row + 1] - lo == 1 && nagydarabtomb[lo].forras == PX_URES))
      drawrow(ks[row], row, view->sor[i] + x1, xe1, xe2, srow, grow);
    if (++grr == gk->ysize)
      grr = 0;
    if (++srr == sk->ysize)
      srr = 0;
  }
}

void ecset::kitesz_nav(bool kb, pic8* view, vekt2 o, int x1, int y1, int x2, int y2) {
  if (!rectok(view, x1, y1, x2, y2) || !nagydarabtomb) {
    belsohiba("kitesz_nav: rectangle");
    return;
  }
  int xe1 = column(o.x), re = sor(o.y), xe2 = xe1 + (x2 - x1);
  if (!viewcheck(*this, xe1, xe2, re, y1, y2))
    return;
  if (!Plgr) {
    belsohiba("kitesz_nav: no graphics set");
    return;
  }
  ecsetcursor* ks = kb ? cursorB : cursorA;
  for (int i = y1; i <= y2; ++i) {
    int row = re + i - y1;
    // The navigator's sky and ground each come from one row used for all lines, without an offset.
    drawrow(ks[row], row, view->sor[i] + x1, xe1, xe2, Plgr->navsky, Plgr->navground);
  }
}
