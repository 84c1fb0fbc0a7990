// Small levels for the simulation tests, built in the simulation frame (y up).
#pragma once

#include <vector>

#include "geom/vekt2.h"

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

// Makes the level current (Ptop) with its segment grid (Pszakaszok), replacing any earlier one.
void palya_telepit(const fixpalya& p, bool racs = true);
void palya_torol();

// A wide box whose floor runs at y = 0 from x = -40 to x = 60, ceiling at y = 20,
// with the start at (0, 0.4): the bike stands on the floor.
fixpalya sikpalya();
// A box with a floor at y = 0 from x0 to x1 and a ceiling at y = h.
fixpalya dobozpalya(double x0, double x1, double h);
