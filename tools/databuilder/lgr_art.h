// Small drawing kit for the default graphics set: palette ramps, shapes, seamless noise.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>

#include "gfx/lgr/lgrwrite.h"

namespace lgrart {

// The set's palette: reserved entries kept, ramps placed in the free ones.
struct ramp {
  std::uint8_t idx[16] = {};
  int count = 0;
  // t in [0, 1]: dark to light.
  std::uint8_t at(double t) const {
    int i = (int)std::lround(t * (count - 1));
    return idx[i < 0 ? 0 : i >= count ? count - 1 : i];
  }
};

struct palette {
  unsigned char pal6[768] = {};
  ramp sky, night, earth, stone, grass, sand, bark, red, orange, yellow, purple, blue, skin, metal,
      cloud, pink, tyre, leaf, brick, haze, dusk, duskhill, hay;
  std::uint8_t key = 0; // transparent colour of every picture
  palette();
};
const palette& pal();

// Shapes, tested at pixel centres.
using insidefn = std::function<bool(double, double)>;
using colorfn = std::function<int(double, double)>; // < 0: leave the pixel
void paint(rawpic& p, const insidefn& in, const colorfn& col);
void disc(rawpic& p, double cx, double cy, double r, int c);
void ellipse(rawpic& p, double cx, double cy, double rx, double ry, int c);
void capsule(rawpic& p, double x1, double y1, double x2, double y2, double r, int c);
void polygon(rawpic& p, const double* xy, int n, int c);
bool in_polygon(double x, double y, const double* xy, int n);
double seg_dist(double px, double py, double x1, double y1, double x2, double y2);

// Value noise in [0, 1] that repeats every period lattice cells in x and y.
double noise(double x, double y, int period, unsigned seed);
// Sum of octaves; the picture repeats after w pixels when w = cell * period.
double fbm(double x, double y, double cell, int period, unsigned seed, int octaves = 3);
unsigned hash(unsigned a, unsigned b, unsigned seed);

// A ramp shade with an ordered dither, so gradients over few steps stay smooth.
std::uint8_t shade(const ramp& r, double t, int x, int y);
// A picture of the transparent colour.
rawpic blank(int w, int h);
// Adds a placeable picture; its pixel (0, 0) is made the transparent colour.
void add_picture(lgrwriter& w, const char* name, rawpic p, int distance, int clipping);
constexpr double TAU = 6.283185307179586;

} // namespace lgrart
