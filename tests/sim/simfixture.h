// Small levels for the simulation tests, built in the simulation frame (y up).
#pragma once

#include <memory>
#include <vector>

#include "geom/vekt2.h"
#include "sim/world.h"

class topol;

struct fixtargy {
  double x, y; // simulation frame
  int tipus;
  int fajta = 0;
};

struct fixpalya {
  std::vector<std::vector<vekt2>> poligonok; // simulation frame
  std::vector<int> fu;                        // grass flags, one per polygon (missing: 0)
  std::vector<fixtargy> targyak;
};

// Makes the level current (Ptop) with its segment grid (Pgrid), replacing any earlier one.
void palya_telepit(const fixpalya& p, bool racs = true);
void palya_torol();

// A fresh world of its own with a level of its own in play (grid built): nothing
// is shared with World or with other tests.
struct fixworld {
  explicit fixworld(const fixpalya& p);
  ~fixworld();
  // A fresh copy of p in play in place of the level; the rest of the world stays.
  void freshlevel(const fixpalya& p);
  std::unique_ptr<topol> level;
  world w;
  motor& a() { return w.bikes[0]; }
  motor& b() { return w.bikes[1]; }
};

// A wide box whose floor runs at y = 0 from x = -40 to x = 60, ceiling at y = 20,
// with the start at (0, 0.4): the bike stands on the floor.
fixpalya sikpalya();
// A box with a floor at y = 0 from x0 to x1 and a ceiling at y = h.
fixpalya dobozpalya(double x0, double x1, double h);
