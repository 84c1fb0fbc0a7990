// Levels built in memory for the terrain tests.
#include "terrainfix.h"

#include <cstdio>

#include "gfx/lgr/lgrfile.h"
#include "render/terrain/ecset.h"
#include "sim/szakaszok.h"

// Builds levels on the heap and keeps the current one in the globals Ptop, Pgrid and Plgr. A test
// calls new_level, hangs polygons and pictures into Ptop, then calls build_brushes, which makes
// the grid and brushes from what the level holds at that moment. free_all drops everything again,
// and new_level starts with it.
gyuru* polygon(const std::vector<vekt2>& pts, int fu) {
  gyuru* g = new gyuru((int)pts.size());
  for (std::size_t i = 0; i < pts.size(); ++i)
    g->vertices[i] = pts[i];
  g->fu = fu;
  return g;
}

sp* picture(double x, double y, const char* name, int distance, int clipping) {
  sp* s = new sp(x, y, name, "", "");
  s->distance = distance;
  s->clipping = clipping;
  return s;
}

topol* new_level() {
  free_all();
  Ptop = new topol();
  Ptop->clear();
  std::snprintf(Ptop->lgrname, sizeof Ptop->lgrname, "test");
  std::snprintf(Ptop->foregroundname, sizeof Ptop->foregroundname, "ground");
  std::snprintf(Ptop->backgroundname, sizeof Ptop->backgroundname, "sky");
  return Ptop;
}

void build_brushes(bool detail, double zoom) {
  Pgrid = new szakaszok(Ptop);
  // A set already loaded is kept, so a second build sees the same picture addresses.
  if (!Plgr)
    Plgr = new lgrfile("test");
  betoltecseteket(zoom, detail);
}

void free_all() {
  // The brushes go first because their runs point into the set's pictures.
  torolecseteket();
  delete Pgrid;
  Pgrid = nullptr;
  delete Ptop;
  Ptop = nullptr;
  delete Plgr;
  Plgr = nullptr;
}

bool brush_uses(const ecset& e, const void* p, std::size_t n) {
  auto lo = reinterpret_cast<pxsource>(p);
  for (int r = 0; r < e.sorszam; ++r)
    for (int i = 0; i < e.runcount(r); ++i) {
      // Sources below PX_ADDRESS are codes, not addresses, and never match.
      pxsource s = e.run(r, i).forras;
      if (s >= PX_ADDRESS && s >= lo && s < lo + n)
        return true;
    }
  return false;
}
