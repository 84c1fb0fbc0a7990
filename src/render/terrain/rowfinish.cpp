// A brush row's last steps in one pass over its runs, written out as compacted runs.
#include "render/terrain/rowfinish.h"

#include "base/error.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"
#include "render/terrain/rowfeed.h"

rowpacker::rowpacker(ecset& e_, const lgrfile& l_, int r_)
    : e(e_), l(l_), r(r_), first(e_.nagydarabszam), start(e_.cursorA[r_].x), b(start) {}

bool rowpacker::emit() {
  int len = curlen;
  pxsource src = cursrc;
  if (src >= PX_TEXTURE && src < PX_ADDRESS) {
    int ti = (int)(src - PX_TEXTURE);
    if (ti >= l.texturecount) {
      rowerror(stopkind::internal, "ecset: texture number");
      return false;
    }
    const lgrtexture& t = l.textures[ti];
    pic8* k = t.kep;
    const unsigned char* rowp = k->sor[r % k->ysize];
    for (;;) {
      int col = b % t.period;
      int room = k->xsize - col;
      const int n = len > room ? room : len;
      if (!e.roomfor(e.nagydarabszam + 1))
        return false;
      e.nagydarabtomb[e.nagydarabszam++] = {n, pixeladdress(rowp + col, "Memory address is less than 2048 (723)!")};
      if (rowstopped())
        return false;
      b += n;
      if (n == len)
        return true;
      len -= n;
    }
  }
  if (!e.roomfor(e.nagydarabszam + 1))
    return false;
  e.nagydarabtomb[e.nagydarabszam++] = {len, src};
  b += len;
  return true;
}

bool rowpacker::done() {
  if (!has) {
    rowerror(stopkind::internal, "megszamol: empty row");
    return false;
  }
  if (!emit())
    return false;
  e.rowindex[r] = first;
  e.cursorA[r] = e.cursorB[r] = {first, start};
  return true;
}

namespace {

// The upper brush's row, one empty run to begin with, as additions from left to right that do
// not overlap would make it: each replaces a stretch of the empty run at the row's end,
// joining the run before when that has the same depth and (not an address) source.
// Runs go to the compaction as the next one's start gives their length.
struct upperrow {
  ecset& u;
  const int r;
  rowpacker pk;
  bool has = false;
  rowrun last{}; // the run whose length is not known yet
  int t;         // start of the empty run at the end
  upperrow(ecset& u_, const lgrfile& l, int r_) : u(u_), r(r_), pk(u_, l, r_), t(u_.cursorA[r_].x) {}
  bool put(rowrun x) {
    if (has && !pk.push(x.x - last.x, last.forras))
      return false;
    last = x;
    has = true;
    return true;
  }
  bool add(pxsource src, int depth, int c, int d) {
    if (c == t) {
      const bool join = has && last.depth == depth && last.forras == src && src < PX_ADDRESS;
      if (!join && !put({t, depth, src}))
        return false;
    } else if (!put({t, 0, PX_URES}) || !put({c, depth, src})) {
      return false;
    }
    t = d + 1;
    return true;
  }
  bool done() {
    // The empty run ends where the row's first run, of a row's full length, would.
    return put({t, 0, PX_URES}) && pk.push(u.cursorA[r].x + ROWEND - t, PX_URES) && pk.done();
  }
};

bool packrow(ecset& e, const lgrfile& l, int r) {
  buildrow& w = e.rows[r];
  w.close();
  if (!e.roomfor(e.nagydarabszam + w.gap))
    return false;
  rowpacker pk(e, l, r);
  for (int i = 0; i < w.gap; ++i)
    if (!pk.push(w.length(i), w.at[i].forras))
      return false;
  if (!pk.done())
    return false;
  e.release(w);
  return true;
}

} // namespace

bool finishrows(ecset& lo, ecset& u, const lgrfile& l, int r) {
  if (lo.cursorA[r].x > 100) {
    rowerror(stopkind::internal, "felso: row start");
    return false;
  }
  buildrow& w = lo.rows[r];
  w.close();
  if (!lo.roomfor(lo.nagydarabszam + w.gap))
    return false;
  const pic8* g = l.groundpic;
  const unsigned char* groundrow = g->sor[r % g->ysize];
  if (!u.roomfor(u.nagydarabszam + 2 * w.gap + 1))
    return false;
  upperrow up(u, l, r);
  rowpacker pk(lo, l, r);
  for (int i = 0; i < w.gap; ++i) {
    const rowrun& p = w.at[i];
    const int len = w.length(i);
    pxsource src = p.forras;
    if (p.depth < BIKEDEPTH && src >= PX_TEXTURE) {
      if (!up.add(src, p.depth, p.x, p.x + len - 1))
        return false;
      src = PX_URES;
    } else if (src == PX_GROUND && len < 640) {
      // Ground where polygons nest: the ground picture itself.
      src = pixeladdress(groundrow + p.x % l.groundperiod, "Memory address is less than 2048 (723)!");
      if (rowstopped())
        return false;
    }
    if (!pk.push(len, src))
      return false;
  }
  if (!pk.done() || !up.done())
    return false;
  lo.release(w);
  return true;
}

void packrows(ecset& e, const lgrfile& l) {
  long total = 0;
  for (int r = 0; r < e.sorszam; ++r)
    total += e.rows[r].size();
  if (!e.startcompaction(total))
    return;
  for (int r = 0; r < e.sorszam; ++r)
    if (!packrow(e, l, r))
      return;
  e.endcompaction();
}
