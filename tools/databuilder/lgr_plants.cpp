// Trees, bushes, grass tufts and rocks of the default graphics set, lit from the upper left.
#include <algorithm>
#include <cmath>

#include "lgr_art.h"
#include "lgr_default.h"

using namespace lgrart;

namespace {

// Centre and radius in picture pixels. Array order matters: where blobs overlap, canopy shades the
// pixel by the last one that covers it.
struct blob {
  double x, y, r;
};

// A canopy of overlapping blobs: each blob rounded by the light, leaf clumps
// mottling it, the underside in shade, a ragged outline.
void canopy(rawpic& p, const blob* b, int n, unsigned seed, double lift = 0) {
  // The crown's full height, used below to darken it downward. For tree() the blobs give top 4 and
  // bot 86.
  double top = 1e9, bot = -1e9;
  for (int k = 0; k < n; ++k)
    top = std::min(top, b[k].y - b[k].r), bot = std::max(bot, b[k].y + b[k].r);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      double cx = x + 0.5, cy = y + 0.5;
      int hit = -1;
      double q = 0;
      for (int k = 0; k < n; ++k) {
        double d = std::hypot(cx - b[k].x, cy - b[k].y) / b[k].r;
        // Noise eats into the rim for the ragged outline. There is no break, so later blobs lie in
        // front of earlier ones.
        if (d <= 1 - 0.18 * fbm(cx, cy, 3, 64, seed + 7))
          hit = k, q = d;
      }
      if (hit < 0)
        continue;
      double nx = (cx - b[hit].x) / b[hit].r, ny = (cy - b[hit].y) / b[hit].r;
      double clump = fbm(cx, cy, 4, 64, seed);
      // nx and ny are negative toward the upper left, so that side gains light. The height term
      // takes away nothing at top and 0.3 at bot, and a clump value of 0.5 changes nothing.
      double light = 0.5 - 0.3 * (nx + ny) * (0.6 + 0.4 * q) - 0.3 * (cy - top) / (bot - top) + 0.45 * (clump - 0.5) + lift;
      p.at(x, y) = shade(pal().leaf, light, x, y);
    }
}

// A trunk tapering upward, lit on its left, with bark grain.
void trunk(rawpic& p, double x, double y1, double y2, double w1, double w2, const ramp& r, unsigned seed) {
  paint(p, [&](double px, double py) {
          if (py < y1 || py > y2)
            return false;
          // Half-width, going from w1 at the top row y1 to w2 at the foot y2: 3.5 to 6.5 gives 5
          // halfway. y1 and y2 must differ.
          double w = w1 + (w2 - w1) * (py - y1) / (y2 - y1);
          return std::fabs(px - x) <= w;
        },
        [&](double px, double py) {
          double w = w1 + (w2 - w1) * (py - y1) / (y2 - y1);
          double u = (px - x) / w; // -1 left .. 1 right
          // Squeezing the noise across and stretching it along the trunk turns round spots into
          // upright grain.
          double grain = fbm(px * 3, py * 0.3, 4, 64, seed) - 0.5;
          return (int)shade(r, 0.62 - 0.35 * u + 0.35 * grain, (int)px, (int)py);
        });
}

rawpic tree() {
  rawpic p = blank(96, 128);
  trunk(p, 48, 60, 127, 3.5, 6.5, pal().bark, 3);
  capsule(p, 48, 84, 34, 66, 2.2, pal().bark.at(0.45)); // a branch into the crown
  const blob b[] = {{48, 44, 28}, {26, 58, 19}, {70, 58, 20}, {38, 22, 18}, {60, 26, 18}, {48, 70, 16}};
  // The crown goes on last to hide the trunk's upper end at row 60. The count must match the
  // array, since canopy receives just a pointer.
  canopy(p, b, 6, 4);
  return p;
}

rawpic bigtree() {
  rawpic p = blank(160, 192);
  trunk(p, 80, 90, 191, 7, 13, pal().bark, 5);
  capsule(p, 80, 130, 50, 100, 4, pal().bark.at(0.4));
  capsule(p, 80, 120, 112, 96, 3.5, pal().bark.at(0.35));
  const blob b[] = {{80, 66, 44}, {42, 86, 32}, {120, 84, 34}, {56, 38, 30}, {104, 40, 30},
                    {80, 22, 20}, {24, 104, 18}, {138, 104, 18}, {80, 104, 28}};
  canopy(p, b, 9, 6);
  return p;
}

rawpic pine() {
  const palette& P = pal();
  rawpic p = blank(64, 128);
  trunk(p, 32, 96, 127, 2.5, 4, P.bark, 7);
  // Tiers with drooping, ragged hems, darker toward the back.
  for (int k = 0; k < 5; ++k) {
    // Tiers start 20 rows apart but are 32 high, so each covers the hem of the one above. The
    // lowest spans rows 84 to 116 with a half-width of 29.8, which still fits the 64 columns.
    double top = 4 + 20 * k, bot = top + 32, half = 9 + 5.2 * k;
    paint(p, [&](double x, double y) {
            if (y < top || y > bot + 3)
              return false;
            double u = (x - 32) / half;
            // The noise is sampled at row 0, so a column has a single cut height; the square term
            // lifts the hem 4 rows at the tier's sides.
            double hem = bot - 4 * u * u + 3 * (fbm(x, 0, 2, 32, 8 + k) - 0.5);
            return std::fabs(x - 32) <= half * (y - top) / (bot - top) + 1 && y <= hem;
          },
          [&](double x, double y) {
            double u = (x - 32) / half;
            // The comparison counts as 0 or 1, so the gain in light toward the hem applies to the
            // left half alone.
            double light = 0.45 - 0.25 * u + 0.25 * (y - top) / (bot - top) * (u < 0) - 0.05 * k +
                           0.3 * (fbm(x, y, 2, 64, 9) - 0.5);
            return (int)shade(P.leaf, light, (int)x, (int)y);
          });
  }
  return p;
}

rawpic birch() {
  const palette& P = pal();
  rawpic p = blank(56, 144);
  trunk(p, 28, 30, 143, 2.5, 4.5, P.cloud, 11);
  // The dark marks of the white bark.
  for (int k = 0; k < 14; ++k) {
    // The hash is unsigned; the cast to int before subtracting 2 lets the offset run from -2 to 2
    // instead of wrapping to a huge value.
    double y = 40 + (double)(hash(k, 1, 12) % 100), x = 28 + ((int)(hash(k, 2, 12) % 5) - 2);
    capsule(p, x - 1.5, y, x + 2, y, 0.6, P.tyre.at(0.3));
  }
  const blob b[] = {{28, 30, 17}, {18, 46, 12}, {38, 46, 13}, {28, 14, 12}, {28, 60, 10}};
  canopy(p, b, 5, 13, 0.15);
  return p;
}

rawpic bush(int w, int h, double lift, unsigned seed) {
  rawpic p = blank(w, h);
  // Columns scale with w, but rows and radii with h, so a wider bush spreads its blobs without
  // making them larger. At 64 x 40 the second blob is centred near (33, 20) with radius 18.4.
  const blob b[] = {{w * 0.28, h * 0.66, h * 0.34}, {w * 0.52, h * 0.5, h * 0.46}, {w * 0.74, h * 0.66, h * 0.32},
                    {w * 0.4, h * 0.78, h * 0.24}, {w * 0.64, h * 0.8, h * 0.22}};
  canopy(p, b, 5, seed, lift);
  for (int x = 0; x < w; ++x) // a flat foot on the ground
    for (int y = h - 2; y < h; ++y)
      p.at(x, y) = pal().key;
  return p;
}

rawpic tuft() {
  const palette& P = pal();
  rawpic p = blank(40, 24);
  for (int k = 0; k < 16; ++k) {
    double x0 = 8 + 24.0 * k / 15 + ((int)(hash(k, 1, 14) % 3) - 1);
    double lean = ((int)(hash(k, 2, 14) % 17) - 8) * 0.9, len = 10 + hash(k, 3, 14) % 12;
    // Steps of 0.02 leave no gaps: the longest blade, 21 rows, climbs 0.42 of a row per step.
    // Squaring s for the lean makes a blade leave the ground upright and bend toward its tip.
    for (double s = 0; s <= 1; s += 0.02) {
      double x = x0 + lean * s * s, y = 23 - len * s;
      p.set((int)x, (int)y, P.grass.at(0.3 + 0.6 * s * (k % 3 ? 1 : 0.7)));
    }
  }
  return p;
}

rawpic stump() {
  const palette& P = pal();
  rawpic p = blank(40, 28);
  trunk(p, 20, 8, 27, 12, 14, P.bark, 15);
  // Roots spreading at the foot, the cut face on top with its rings.
  capsule(p, 6, 27, 12, 22, 2.5, P.bark.at(0.35));
  capsule(p, 34, 27, 28, 22, 2.5, P.bark.at(0.25));
  // The cut face is an ellipse centred on the trunk's top row, with the same half-width of 12, so
  // it caps the trunk exactly. It has to be painted after it.
  paint(p, [](double x, double y) { return std::pow((x - 20) / 12, 2) + std::pow((y - 8) / 4.5, 2) <= 1; },
        [&](double x, double y) {
          double r = std::hypot((x - 20) / 12, (y - 8) / 4.5);
          return (int)P.hay.at(r > 0.85 ? 0.1 : 0.55 + 0.25 * std::sin(r * 14));
        });
  return p;
}

// A rock on a flat base: faceted by noise, lit from the upper left; moss on top when asked.
rawpic rock(int w, int h, unsigned seed, bool moss) {
  const palette& P = pal();
  rawpic p = blank(w, h);
  for (int y = 0; y < h - 1; ++y)
    for (int x = 0; x < w; ++x) {
      // dx runs from -1 to 1 across the picture and dy from about -1 at the top to 0 at the base,
      // so q <= 1 is the upper half of an ellipse. The loop leaves the last row blank.
      double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h) / (double)h;
      double q = dx * dx + dy * dy;
      if (q > 1 - 0.15 * fbm(x, y, 6, 32, seed))
        continue;
      // Facets: light steps by a coarse noise, so the stone looks chipped.
      double facet = std::floor(fbm(x, y, 10, 16, seed + 1) * 5) / 5;
      double light = 0.8 - 0.45 * (dx + 0.5) - 0.35 * (y + 0.5) / h + 0.25 * (facet - 0.5) +
                     0.1 * (fbm(x, y, 2, 64, seed + 2) - 0.5);
      std::uint8_t c = shade(P.stone, light, x, y);
      // Moss needs both a high place and dx below 0.4, which keeps the shaded right flank bare;
      // the noise makes its lower edge uneven.
      if (moss && dy < -0.55 + 0.2 * fbm(x, y, 4, 64, seed + 3) && dx < 0.4)
        c = shade(P.leaf, 0.35 + 0.3 * fbm(x, y, 3, 64, seed + 4), x, y);
      p.at(x, y) = c;
    }
  return p;
}

} // namespace

void lgr_draw_plants(lgrwriter& w) {
  add_picture(w, "tree", tree(), 650, 0);
  add_picture(w, "bigtree", bigtree(), 680, 0);
  add_picture(w, "pine", pine(), 700, 0);
  add_picture(w, "birch", birch(), 660, 0);
  add_picture(w, "bush", bush(64, 40, 0.15, 21), 450, 0);
  add_picture(w, "shrub", bush(96, 56, -0.05, 22), 620, 0);
  add_picture(w, "tuft", tuft(), 470, 0);
  add_picture(w, "stump", stump(), 540, 0);
  add_picture(w, "rock", rock(56, 40, 7, false), 520, 0);
  add_picture(w, "boulder", rock(112, 80, 17, true), 640, 0);
  add_picture(w, "pebble", rock(28, 18, 9, false), 480, 0);
}
