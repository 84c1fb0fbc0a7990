// Object animations, the flag, the view frame and the interface colours of the default set.
#include <cmath>
#include <functional>

#include "lgr_art.h"
#include "lgr_default.h"

using namespace lgrart;

namespace {


// A strip of 40 x 40 frames; f draws frame i at phase t in [0, 1) into a cleared frame.
rawpic strip(int frames, const std::function<void(rawpic&, double t)>& f) {
  const palette& P = pal();
  rawpic s(40 * frames, 40, P.key);
  for (int i = 0; i < frames; ++i) {
    rawpic fr(40, 40, P.key);
    // The phase stops short of 1: with 8 frames the last is drawn at 0.875, so the step back to
    // frame 0 is as long as the others.
    f(fr, (double)i / frames);
    fr.at(0, 0) = P.key;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        s.at(40 * i + x, y) = fr.get(x, y);
  }
  return s;
}

// A shaded ball: light from the upper left.
void ball(rawpic& p, double cx, double cy, double r, const ramp& rm, double base = 0.5) {
  paint(p, [&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; },
        [&](double x, double y) {
          // The lit spot sits 0.35 r left of and above the centre, and d is the distance from it
          // in radii. With base 0.5 the tone falls from 1.0 there to about 0.25 at the lower right
          // rim, where d is about 1.49.
          double lx = (x - cx + 0.35 * r) / r, ly = (y - cy + 0.35 * r) / r;
          double d = std::sqrt(lx * lx + ly * ly);
          double t = base + 0.5 * (1 - d);
          if (d < 0.22)
            return (int)pal().cloud.at(1.0);
          return (int)rm.at(t);
        });
}

// A lens-shaped leaf between two tips: u runs 0 to 1 along it, v is the distance from its axis in
// pixels, and the half-width w * sin(pi u) closes at both ends. The tips must differ, as the
// length is a divisor. The tone depends on the side of x1, so a leaf pointing right is lighter
// (0.85) than one pointing left (0.55).
void leafy(rawpic& p, double x1, double y1, double x2, double y2, double w) {
  paint(p, [&](double x, double y) {
          double dx = x2 - x1, dy = y2 - y1, l = std::sqrt(dx * dx + dy * dy);
          double u = ((x - x1) * dx + (y - y1) * dy) / (l * l);
          double v = ((x - x1) * -dy + (y - y1) * dx) / l;
          return u >= 0 && u <= 1 && std::fabs(v) <= w * std::sin(u * 3.14159);
        },
        [&](double x, double y) { return (int)pal().leaf.at(0.55 + 0.3 * ((x - x1) > 0)); });
}

rawpic apple() {
  return strip(8, [](rawpic& p, double t) {
    // Balls, stem and leaf share dy, so the fruit bobs as one piece, between rows 1 and 36 at the
    // extremes.
    double dy = 1.5 * std::sin(t * TAU);
    ball(p, 18.5, 22 + dy, 12.5, pal().red);
    ball(p, 25, 23 + dy, 10.5, pal().red);
    capsule(p, 21, 10 + dy, 23, 4 + dy, 1.3, pal().bark.at(0.4));
    leafy(p, 23, 7 + dy, 31 + 2 * std::sin(t * TAU), 4 + dy, 3.5);
  });
}

rawpic orange_fruit() {
  return strip(8, [](rawpic& p, double t) {
    double dy = 1.5 * std::sin(t * TAU + 1);
    // The dimples painted next stop at a squared distance of 150 against 182.25 for this ball,
    // which leaves a plain rim about 1.25 pixels wide.
    ball(p, 20, 22 + dy, 13.5, pal().orange);
    // Dimpled peel.
    paint(p, [&](double x, double y) { return (x - 20) * (x - 20) + (y - 22 - dy) * (y - 22 - dy) <= 150 && hash((int)x, (int)y, 7) % 9 == 0; },
          [](double, double) { return (int)pal().orange.at(0.35); });
    leafy(p, 20, 9 + dy, 10 - 2 * std::sin(t * TAU), 5 + dy, 3.5);
  });
}

rawpic cherries() {
  return strip(8, [](rawpic& p, double t) {
    double sw = 2.5 * std::sin(t * TAU);
    // The stems hang from a fixed point and swing with the fruit; drawn first, they have their
    // lower ends covered by the balls.
    capsule(p, 20, 5, 12 + sw, 22, 1.0, pal().leaf.at(0.3));
    capsule(p, 20, 5, 28 + sw, 24, 1.0, pal().leaf.at(0.3));
    ball(p, 12 + sw, 27, 8.5, pal().red, 0.35);
    ball(p, 28 + sw, 29, 8.5, pal().red, 0.35);
    leafy(p, 20, 5, 31, 9, 3);
  });
}

rawpic grapes() {
  return strip(8, [](rawpic& p, double t) {
    double sw = 1.5 * std::sin(t * TAU);
    // Sway grows with the row: a grape at row 34 moves the full sw, one at row 13 about 0.38 of
    // it, so the bunch swings from its top.
    static const double at[][2] = {{14, 14}, {22, 13}, {30, 15}, {18, 21}, {26, 21}, {14, 27}, {22, 28}, {30, 26}, {18, 34}, {25, 34}};
    for (const auto& a : at)
      ball(p, a[0] + sw * (a[1] / 34), a[1], 5, pal().purple);
    capsule(p, 22, 3, 22, 9, 1.2, pal().bark.at(0.4));
  });
}

rawpic killer() {
  return strip(8, [](rawpic& p, double t) {
    const palette& P = pal();
    double rot = t * TAU / 4; // eight spikes: two spike periods per strip, so the loop has no jump
    paint(p, [&](double x, double y) {
            double dx = x - 20, dy = y - 20, r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx) - rot;
            double spike = 0.5 + 0.5 * std::cos(a * 8);
            // The sixth power narrows the cosine to thin spikes: the radius is 19 at a tip, 10.5
            // between tips and still about 10.6 halfway.
            return r <= 10.5 + 8.5 * std::pow(spike, 6);
          },
          [&](double x, double y) {
            double dx = x - 20, dy = y - 20, r = std::sqrt(dx * dx + dy * dy);
            return (int)(r > 11 ? P.metal.at(0.7 - 0.04 * (r - 11)) : P.tyre.at(0.5 - 0.05 * r));
          });
    // Angry eyes.
    for (int s : {-1, 1}) {
      disc(p, 20 + 4.5 * s, 18.5, 2.6, P.cloud.at(1.0));
      disc(p, 20 + 4.0 * s, 19.2, 1.3, P.red.at(0.7));
      capsule(p, 20 + 7.5 * s, 14.5, 20 + 2 * s, 16.5, 0.8, P.red.at(0.5));
    }
    capsule(p, 16, 25, 24, 25, 0.9, P.red.at(0.5));
  });
}

rawpic flower() {
  return strip(8, [](rawpic& p, double t) {
    const palette& P = pal();
    double sw = 2.0 * std::sin(t * TAU);
    capsule(p, 20, 38, 20 + sw, 18, 1.4, P.leaf.at(0.45));
    leafy(p, 20, 33, 30, 27, 3.5);
    leafy(p, 20, 35, 10, 30, 3.2);
    double cx = 20 + sw, cy = 15;
    double spin = t * TAU / 6;
    for (int k = 0; k < 6; ++k) {
      double a = spin + k * TAU / 6;
      ellipse(p, cx + 7 * std::cos(a), cy + 7 * std::sin(a), 5.2, 5.2, P.pink.at(0.65 + 0.1 * (k % 2)));
    }
    ball(p, cx, cy, 4.6, P.yellow, 0.55);
  });
}

rawpic flag() {
  const palette& P = pal();
  // Columns run up the pole, rows from the front (row 0) to the back.
  rawpic f(48, 40, P.key);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 48; ++x) {
      double u = (x + 0.5) / 48, s = (y + 0.5) / 40;
      if (s < 0.12)
        f.at(x, y) = P.metal.at(0.7);
      else if (u > 0.5 && u < 0.98 - 0.06 * std::sin(s * 6.28)) {
        // Checks are 4.8 columns by 6.7 rows; the parity of the two cell numbers picks the colour.
        bool check = ((int)(u * 10) + (int)(s * 6)) % 2;
        f.at(x, y) = check ? P.yellow.at(0.9) : P.red.at(0.6);
      }
    }
  // The pole has painted this corner, so the key colour can be restored only after the loop.
  f.at(0, 0) = P.key;
  return f;
}

rawpic frame_picture() {
  const palette& P = pal();
  rawpic f(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Seamless noise and a fine diagonal weave, both repeating every 64 pixels: tiled
      // over the screen border the picture shows no grid of tile edges.
      double n = fbm(x, y, 8, 8, 91);
      int d = (x + y) % 8;
      double weave = d == 0 ? 0.1 : d == 1 ? -0.06 : 0;
      f.at(x, y) = P.night.at(0.26 + 0.14 * n + weave);
    }
  return f;
}

rawpic colors_picture() {
  const palette& P = pal();
  const std::uint8_t slot[10] = {0, P.earth.at(0.55), P.sky.at(0.85), 9 /*white*/, P.cloud.at(0.4),
                                 P.red.at(0.7), P.blue.at(0.75), P.pink.at(0.8), P.yellow.at(0.9), 0 /*black*/};
  rawpic c(14, 110, P.key);
  // Bands of 12 rows show slots 1 to 9; slot 0 is skipped. Rows 108 and 109 would ask for slot 10,
  // so they are held at slot 9.
  for (int y = 0; y < 110; ++y)
    for (int x = 0; x < 14; ++x)
      c.at(x, y) = slot[y / 12 + 1 <= 9 ? y / 12 + 1 : 9];
  return c;
}

} // namespace

void lgr_draw_objects(lgrwriter& w) {
  const unsigned char* pal6 = pal().pal6;
  w.add_pcx("qflag.pcx", flag(), pal6);
  w.add_pcx("qkiller.pcx", killer(), pal6);
  w.add_pcx("qexit.pcx", flower(), pal6);
  w.add_pcx("qfood1.pcx", apple(), pal6);
  w.add_pcx("qfood2.pcx", orange_fruit(), pal6);
  w.add_pcx("qfood3.pcx", cherries(), pal6);
  w.add_pcx("qfood4.pcx", grapes(), pal6);
  w.add_pcx("qframe.pcx", frame_picture(), pal6);
  w.add_pcx("qcolors.pcx", colors_picture(), pal6);
}
