// Brush rows: the node pool, adding edges, cleaning rows, merging runs, compaction and drawing.
#include "render/terrain/ecset.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

#include "base/error.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"
#include "sim/szakaszok.h"

ecset* Pecsetalso = nullptr;
ecset* Pecsetfelso = nullptr;
ecset* Pecsetview = nullptr;
bool Brushhints = true;

namespace {
struct slabhead {
  slabhead* next;
};
#if defined(MADV_HUGEPAGE)
constexpr bool HUGEPAGES = true;
constexpr std::size_t SLABBYTES = std::size_t(2) << 20;
#else
constexpr bool HUGEPAGES = false;
constexpr std::size_t SLABBYTES = sizeof(slabhead) + sizeof(mdarabblokk);
#endif
constexpr std::align_val_t SLABALIGN{HUGEPAGES ? SLABBYTES : alignof(std::max_align_t)};
constexpr int SLABBLOCKS = (int)((SLABBYTES - sizeof(slabhead)) / sizeof(mdarabblokk));
// Where huge pages are asked for: not a platform call where there are none.
void hugepages(void* m, std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
  madvise(m, bytes, MADV_HUGEPAGE);
#else
  (void)m;
  (void)bytes;
#endif
}
} // namespace

static const char* const NOMEM = "You do not have enough memory to load this level!";
static const char* const NOMEM2 = "Try to set the graphich detail to low at the options.";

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
  elsotomb = current = newblock();
  if (!elsotomb) {
    belsohiba("ecset: elsotomb");
    return;
  }
  elsotomb->next = nullptr;
  used = 0;
  for (int r = 0; r < sorszam; ++r) {
    mdarab* d = newnode();
    if (!d)
      return;
    d->next = nullptr;
    d->hossz = upper ? ROWEND : 1;
    d->depth = 0;
    d->forras = upper ? PX_URES : PX_GROUND;
    sorok[r] = rowends[r] = d;
    cursorA[r] = cursorB[r] = {0, 1};
  }
}

ecset::~ecset() {
  if (elsotomb || !nagydarabtomb)
    belsohiba("ecset destructor");
  if (hugeruns)
    ::operator delete(nagydarabtomb, SLABALIGN);
  else
    delete[] nagydarabtomb;
}

mdarab* ecset::newnode() {
  if (used >= ECSETBLOCK) {
    mdarabblokk* b = newblock();
    if (!b) {
      hiba(NOMEM, NOMEM2);
      return nullptr;
    }
    b->next = nullptr;
    current->next = b;
    current = b;
    used = 0;
  }
  return &current->nodes[used++];
}

long ecset::nodecount() const {
  long total = 0;
  for (const mdarabblokk* b = elsotomb; b; b = b->next)
    total += b == current ? used : ECSETBLOCK;
  return total;
}

void ecset::rowordernodes() {
  // As many blocks as the pool has (the rows use no more nodes than it gave out), all
  // taken first, so that running out of memory leaves the rows as they were.
  const long total = nodecount();
  ecsetpool fresh;
  for (long n = 0; n < total || !fresh.elsotomb; n += ECSETBLOCK) {
    mdarabblokk* b = fresh.newblock();
    if (!b) {
      hiba(NOMEM, NOMEM2);
      return;
    }
    b->next = nullptr;
    if (fresh.current)
      fresh.current->next = b;
    else
      fresh.elsotomb = b;
    fresh.current = b;
  }
  mdarabblokk* blk = fresh.elsotomb;
  int used_ = 0;
  for (int r = 0; r < sorszam; ++r) {
    mdarab* last = nullptr;
    for (mdarab* p = sorok[r]; p; p = p->next) {
      if (used_ >= ECSETBLOCK) {
        blk = blk->next;
        used_ = 0;
      }
      mdarab* n = &blk->nodes[used_++];
      *n = *p;
      n->next = nullptr;
      if (last)
        last->next = n;
      else
        sorok[r] = n;
      last = n;
    }
    rowends[r] = last;
  }
  forgethints();
  // New nodes go on after the copies; the blocks after them stay in their slabs unused.
  deletemdarabok();
  blk->next = nullptr;
  elsotomb = fresh.elsotomb;
  current = blk;
  used = used_;
  slabs = fresh.slabs;
  slabfree = fresh.slabfree;
  fresh.elsotomb = fresh.current = nullptr;
  fresh.slabs = nullptr;
}

mdarabblokk* ecsetpool::newblock() {
  if (slabfree == 0) {
    void* m = ::operator new(SLABBYTES, SLABALIGN, std::nothrow);
    if (!m)
      return nullptr;
    // From the third on: a smaller brush would pay for clearing whole huge pages it
    // does not fill.
    if (slabs && static_cast<slabhead*>(slabs)->next)
      hugepages(m, SLABBYTES);
    slabhead* h = static_cast<slabhead*>(m);
    h->next = static_cast<slabhead*>(slabs);
    slabs = h;
    slabfree = SLABBLOCKS;
  }
  unsigned char* first = static_cast<unsigned char*>(slabs) + sizeof(slabhead);
  void* at = first + sizeof(mdarabblokk) * (std::size_t)(SLABBLOCKS - slabfree);
  --slabfree;
  return new (at) mdarabblokk;
}

void ecsetpool::deletemdarabok() {
  for (slabhead* h = static_cast<slabhead*>(slabs); h;) {
    slabhead* n = h->next;
    ::operator delete(h, SLABALIGN);
    h = n;
  }
  slabs = nullptr;
  slabfree = 0;
  elsotomb = current = nullptr;
  used = 0;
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
    mdarab* n = newnode();
    if (!n)
      return;
    n->next = nullptr;
    n->hossz = x;
    n->depth = 0;
    n->forras = kind;
    rowends[i]->next = n;
    rowends[i] = n;
  }
}

void ecset::rendez(int row) {
  hints[row] = {nullptr, 0};
  mdarab* first = sorok[row];
  int n = 0;
  for (mdarab* p = first->next; p; p = p->next)
    ++n;
  if (n == 0)
    return;
  mdarab** v = new (std::nothrow) mdarab*[n];
  if (!v) {
    hiba(NOMEM, NOMEM2);
    return;
  }
  int k = 0;
  for (mdarab* p = first->next; p; p = p->next)
    v[k++] = p;
  // Stable by x: crossings of one pixel keep the order their edges were added in.
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && v[j - 1]->hossz > v[j]->hossz; --j) {
      mdarab* t = v[j - 1];
      v[j - 1] = v[j];
      v[j] = t;
    }
  // Coinciding crossings: same kind keeps one, different kinds cancel.
  bool changed = true;
  while (changed) {
    changed = false;
    for (int i = 0; i + 1 < n; ++i)
      if (v[i]->hossz == v[i + 1]->hossz) {
        int drop = v[i]->forras == v[i + 1]->forras ? 1 : 2;
        int from = drop == 1 ? i + 1 : i;
        for (int j = from; j + drop < n; ++j)
          v[j] = v[j + drop];
        n -= drop;
        changed = true;
        break;
      }
  }
  // Alternation, starting from the row's first node.
  changed = true;
  while (changed) {
    changed = false;
    pxsource prev = first->forras;
    for (int i = 0; i < n; ++i) {
      if (v[i]->forras == prev) {
        for (int j = i; j + 1 < n; ++j)
          v[j] = v[j + 1];
        --n;
        changed = true;
        break;
      }
      prev = v[i]->forras;
    }
  }
  mdarab* last = first;
  for (int i = 0; i < n; ++i) {
    last->next = v[i];
    last = v[i];
  }
  last->next = nullptr;
  rowends[row] = last;
  delete[] v;
}

void ecset::forgethints() {
  for (rowhint& h : hints)
    h = {nullptr, 0};
}

void ecset::tolength(int row) {
  hints[row] = {nullptr, 0};
  for (mdarab* p = sorok[row]; p; p = p->next)
    p->hossz = p->next ? p->next->hossz - p->hossz : ROWEND;
  cursorA[row] = cursorB[row] = {0, 1};
}

mdarab* ecset::beepitegymadarabnyit(int row, mdarab* p, mdarab* q, int b, int g, pxsource a, int c, int d,
                                    int e, int fazis, bool& joined) {
  if (a == PX_URES) {
    belsohiba("beepit: PX_URES source");
    return p;
  }
  pxsource ex = p->forras;
  if (ex == PX_URES && fazis != FAZIS_LYUKRA) {
    belsohiba("beepit: PX_URES outside phase 3");
    return p;
  }
  const int NEVER = -1;
  int f;
  bool sky = ex == PX_SKY, ground = ex == PX_GROUND;
  switch (fazis) {
  case FAZIS_FOLDRE:
    f = sky ? NEVER : ground ? 1000000 : p->depth;
    break;
  case FAZIS_EGRE:
    e += 10000;
    f = ground ? NEVER : sky ? 1000000 : p->depth;
    break;
  case FAZIS_MINDENRE:
    f = sky || ground ? 1000000 : p->depth;
    break;
  case FAZIS_LYUKRA:
    if (sky || ground) {
      belsohiba("beepit: phase 3 over sky or ground");
      return p;
    }
    f = ex == PX_URES ? 1000000 : p->depth;
    break;
  default:
    belsohiba("beepit: phase");
    return p;
  }
  if (f == NEVER || e >= f) {
    joined = false;
    return p;
  }
  if (c < b)
    c = b;
  if (d > g)
    d = g;
  if (c > d) {
    belsohiba("beepit: range");
    return p;
  }
  int h = d - c + 1;
  bool qsame = q && q->depth == e && q->forras == a && a < PX_ADDRESS;
  if (c == b && d < g) {
    if (q && (joined || qsame)) {
      q->hossz += h;
    } else {
      mdarab* n = newnode();
      if (!n)
        return p;
      *n = {p, h, e, a};
      if (q)
        q->next = n;
      else
        sorok[row] = n;
    }
    p->hossz -= h;
    if (p->forras >= PX_ADDRESS)
      p->forras += h;
    joined = false;
    return p;
  }
  if (c == b && d == g) {
    if (q && (joined || qsame)) {
      q->hossz += p->hossz;
      q->next = p->next;
      joined = true;
      return q;
    }
    p->forras = a;
    p->depth = e;
    joined = true;
    return p;
  }
  if (d == g) {
    mdarab* n = newnode();
    if (!n)
      return p;
    *n = {p->next, h, e, a};
    p->next = n;
    p->hossz -= h;
    joined = true;
    return n;
  }
  mdarab* n = newnode();
  mdarab* rest = n ? newnode() : nullptr;
  if (!rest)
    return p;
  pxsource restsrc = p->forras >= PX_ADDRESS ? p->forras + (pxsource)(d - b + 1) : p->forras;
  *rest = {p->next, g - d, p->depth, restsrc};
  *n = {rest, h, e, a};
  p->next = n;
  p->hossz = c - b;
  joined = false;
  return rest;
}

void ecset::addbytesor(pxsource forras, int depth, int x1, int x2, int row, int fazis) {
  if (row < 0 || row >= sorszam || x2 < x1)
    return;
  const ecsetcursor& k = cursorA[row];
  if (k.x > 10) {
    belsohiba("addbytesor: row start");
    return;
  }
  mdarab* p = sorok[row];
  mdarab* q = nullptr;
  int b = k.x;
  const rowhint h = hints[row];
  if (Brushhints && h.node && h.x + h.node->hossz - 1 < x1) {
    q = h.node;
    b = h.x + q->hossz;
    p = q->next;
  }
  while (p && b + p->hossz - 1 < x1) {
    b += p->hossz;
    q = p;
    p = p->next;
  }
  if (!p || b > x2) {
    belsohiba("addbytesor: no run");
    return;
  }
  // The run before the first one touched keeps its place and its start.
  hints[row] = q ? rowhint{q, b - q->hossz} : rowhint{nullptr, 0};
  bool joined = false;
  pxsource a = forras;
  int c = x1 < b ? b : x1;
  while (c <= x2) {
    if (!p) {
      belsohiba("addbytesor: past row end");
      return;
    }
    int g = b + p->hossz - 1;
    int d = x2 < g ? x2 : g;
    mdarab* next = p->next;
    mdarab* pred = beepitegymadarabnyit(row, p, q, b, g, a, c, d, depth, fazis, joined);
    if (hibavolt)
      return;
    if (a >= PX_ADDRESS)
      a += (pxsource)(d - c + 1);
    q = pred;
    p = next;
    b = g + 1;
    c = d + 1;
  }
}

void ecset::megszamol(bool counted) {
  long total = 0;
  for (int r = 0; r < sorszam; ++r) {
    int n = 0;
    if (counted)
      n = rowindex[r];
    else
      for (mdarab* p = sorok[r]; p; p = p->next)
        ++n;
    if (n == 0) {
      belsohiba("megszamol: empty row");
      return;
    }
    total += n;
  }
  const std::size_t bytes = sizeof(nagydarab) * (std::size_t)(total + 10);
  if (HUGEPAGES && bytes >= 4 * SLABBYTES) {
    void* m = ::operator new(bytes, SLABALIGN, std::nothrow);
    if (m)
      hugepages(m, bytes);
    nagydarabtomb = static_cast<nagydarab*>(m);
    hugeruns = true;
  } else {
    nagydarabtomb = new (std::nothrow) nagydarab[total + 10];
  }
  if (!nagydarabtomb) {
    hiba(NOMEM, NOMEM2);
    return;
  }
  int i = 0;
  for (int r = 0; r < sorszam; ++r) {
    rowindex[r] = i;
    for (mdarab* p = sorok[r]; p; p = p->next)
      nagydarabtomb[i++] = {p->hossz, p->forras};
    int start = cursorA[r].x;
    cursorA[r] = cursorB[r] = {rowindex[r], start};
    sorok[r] = rowends[r] = nullptr;
  }
  forgethints();
  rowindex[sorszam] = i;
  nagydarabszam = i;
}

int ecset::runcount(int row) const { return rowindex[row + 1] - rowindex[row]; }
nagydarab ecset::run(int row, int i) const { return nagydarabtomb[rowindex[row] + i]; }

// Most runs of a detailed view are a few pixels (leaves, grass tips): those are
// copied inline, as two overlapping words, rather than through a library call.
static inline void copyrun(unsigned char* to, const unsigned char* from, std::size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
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
  while (k.x > xe1 && k.index > lo) {
    --k.index;
    k.x -= t[k.index].hossz;
  }
  while (k.index + 1 < hi && k.x + t[k.index].hossz - 1 < xe1) {
    k.x += t[k.index].hossz;
    ++k.index;
  }
  int col = xe1, idx = k.index, start = k.x;
  while (col <= xe2 && idx < hi) {
    int end = start + t[idx].hossz - 1;
    int n = (end < xe2 ? end : xe2) - col + 1;
    unsigned char* to = dst + (col - xe1);
    pxsource src = t[idx].forras;
    const unsigned char* from = src >= PX_ADDRESS ? reinterpret_cast<const unsigned char*>(src) + (col - start)
                                : src == PX_SKY   ? skyrow + (col - xe1)
                                : src == PX_GROUND ? groundrow + (col - xe1)
                                                   : nullptr;
    col += n;
    start = end + 1;
    ++idx;
    if (!from)
      continue;
    copyrun(to, from, (size_t)n);
  }
}

static bool viewcheck(const ecset& e, int xe1, int xe2, int re, int y1, int y2) {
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
    drawrow(ks[row], row, view->sor[i] + x1, xe1, xe2, Plgr->navsky, Plgr->navground);
  }
}
