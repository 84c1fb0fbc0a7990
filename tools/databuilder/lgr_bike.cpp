// The two bikes and riders of the default graphics set, drawn in the bike's own frame.
#include <cmath>
#include <functional>

#include "lgr_art.h"
#include "lgr_default.h"

using namespace lgrart;

namespace {

struct look {
  ramp body, trim;    // paint and a second colour
  ramp suit;          // rider's jacket
};

// A part drawn along its segment: u from 0 to 1 along it, s from -1 (row 0) to 1 across.
rawpic part(int w, int h, const std::function<int(double u, double s)>& f) {
  rawpic p(w, h, pal().key);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int c = f((x + 0.5) / w, 2.0 * (y + 0.5) / h - 1.0);
      if (c >= 0)
        p.at(x, y) = (std::uint8_t)c;
    }
  p.at(0, 0) = pal().key;
  return p;
}

// Round-ended bar across the whole length with a light edge on one side.
int bar(double u, double s, double halfw, const ramp& r, double light = 0.6) {
  double du = u < 0.08 ? (0.08 - u) / 0.08 : u > 0.92 ? (u - 0.92) / 0.08 : 0;
  double d = std::sqrt(du * du + (s / halfw) * (s / halfw));
  if (d > 1)
    return -1;
  double t = light + 0.35 * (-s / halfw) - 0.3 * d * d;
  return r.at(t);
}

rawpic bike_picture(const look& L) {
  const palette& P = pal();
  rawpic p(360, 300, P.key);
  const double c = std::cos(0.62), sn = std::sin(0.62);
  auto frame = [&](double px, double py, double& X, double& Y) {
    double a = px - 130, b = 160 - py;
    X = 0.0045 * (a * c - b * sn);
    Y = 0.0045 * (a * sn + b * c);
  };
  // Paints in the bike frame: X forward is negative (the bike faces left at rest), Y up.
  auto shape = [&](const std::function<bool(double, double)>& in, const std::function<int(double, double)>& col) {
    paint(p, [&](double px, double py) { double X, Y; frame(px, py, X, Y); return in(X, Y); },
          [&](double px, double py) { double X, Y; frame(px, py, X, Y); return col(X, Y); });
  };
  auto cap = [&](double x1, double y1, double x2, double y2, double r, const ramp& rm, double base) {
    shape([=](double X, double Y) { return seg_dist(X, Y, x1, y1, x2, y2) <= r; },
          [=, &rm](double X, double Y) {
            double d = seg_dist(X, Y, x1, y1, x2, y2) / r;
            return rm.at(base + 0.3 * (1 - d * d));
          });
  };
  // Everything lies inside the four tile rectangles, which in this frame are four
  // tilted squares from the headlight down to the engine and back to the tail.
  // Exhaust and muffler.
  cap(0.0, -0.5, 0.22, -0.42, 0.04, P.metal, 0.45);
  cap(0.22, -0.42, 0.44, -0.2, 0.045, P.metal, 0.55);
  cap(0.44, -0.16, 0.72, 0.02, 0.07, P.metal, 0.5);
  // Frame tubes.
  cap(-0.42, 0.3, 0.17, -0.4, 0.04, L.trim, 0.35);
  cap(-0.36, 0.22, 0.1, 0.04, 0.035, L.trim, 0.35);
  cap(0.1, 0.04, 0.62, 0.16, 0.035, L.trim, 0.35);
  // Engine with cooling fins.
  const double eng[] = {-0.22, -0.16, 0.08, -0.08, 0.26, -0.38, 0.02, -0.58, -0.2, -0.44};
  shape([&](double X, double Y) { return in_polygon(X, Y, eng, 5); },
        [&](double X, double Y) {
          int fin = (int)std::floor((Y + 0.7) / 0.06);
          return P.metal.at((fin % 2 ? 0.25 : 0.5) + 0.25 * (Y + 0.5));
        });
  // Side cover, tail and seat follow the slope of the rear tiles.
  const double tail[] = {0.14, 0.06, 0.6, 0.28, 0.84, 0.44, 0.96, 0.34, 0.8, 0.13, 0.46, -0.08};
  shape([&](double X, double Y) { return in_polygon(X, Y, tail, 6); },
        [&](double X, double Y) { return L.body.at(0.4 + 1.0 * (Y + 0.05)); });
  shape([](double X, double Y) { return (X - 0.93) * (X - 0.93) / 0.0008 + (Y - 0.34) * (Y - 0.34) / 0.0016 <= 1; },
        [&](double, double) { return P.red.at(0.9); });
  cap(0.16, 0.12, 0.5, 0.34, 0.05, P.tyre, 0.25);
  // Racing number on the side cover.
  shape([](double X, double Y) { return std::pow((X - 0.5) / 0.1, 2) + std::pow((Y - 0.1) / 0.07, 2) <= 1; },
        [&](double, double) { return P.cloud.at(1.0); });
  // Tank with a highlight.
  shape([](double X, double Y) { return std::pow((X + 0.3) / 0.2, 2) + std::pow((Y - 0.19) / 0.12, 2) <= 1; },
        [&](double X, double Y) {
          double h = std::pow((X + 0.33) / 0.09, 2) + std::pow((Y - 0.25) / 0.035, 2);
          if (h <= 1)
            return (int)P.cloud.at(0.9);
          return (int)L.body.at(0.5 + 2.0 * (Y - 0.19));
        });
  // Front plate with the headlight.
  shape([](double X, double Y) { return std::pow((X + 0.55) / 0.08, 2) + std::pow((Y - 0.12) / 0.11, 2) <= 1; },
        [&](double X, double Y) { return L.body.at(0.35); });
  shape([](double X, double Y) { return std::pow((X + 0.57) / 0.04, 2) + std::pow((Y - 0.12) / 0.06, 2) <= 1; },
        [&](double, double) { return P.yellow.at(1.0); });
  // Handlebar and foot peg.
  cap(-0.42, 0.31, -0.3, 0.35, 0.028, P.tyre, 0.2);
  cap(0.03, -0.46, 0.15, -0.46, 0.025, P.metal, 0.5);
  // The tile rectangles must hold the whole bike: nothing outside them is drawn.
  static const int R[4][4] = {{3, 36, 147, 184}, {32, 183, 147, 297}, {146, 141, 273, 264}, {272, 181, 353, 244}};
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      bool in = false;
      for (const auto& r : R)
        in = in || (x >= r[0] && x <= r[2] && y >= r[1] && y <= r[3]);
      if (!in)
        p.at(x, y) = P.key;
    }
  return p;
}

rawpic wheel_picture() {
  const palette& P = pal();
  return part(64, 64, [&](double u, double s) {
    double x = 2 * u - 1, y = s, r = std::sqrt(x * x + y * y);
    if (r > 0.98)
      return -1;
    if (r > 0.78) { // tyre with tread blocks
      double a = std::atan2(y, x);
      bool block = r > 0.92 && ((int)std::floor((a + 4) * 18 / 3.14159) % 2);
      return (int)P.tyre.at(block ? 0.0 : 0.35 + 0.3 * (r - 0.78));
    }
    if (r > 0.7)
      return (int)P.metal.at(0.85);
    if (r < 0.16)
      return (int)P.metal.at(r < 0.08 ? 0.3 : 0.7);
    double a = std::atan2(y, x);
    for (int k = 0; k < 5; ++k) { // five spokes
      double sa = k * 2 * 3.14159 / 5;
      double d = std::fabs(std::sin(a - sa)) * r;
      if (d < 0.07 && std::cos(a - sa) > 0)
        return (int)P.metal.at(0.6);
    }
    return -1;
  });
}

rawpic head_picture(const look& L) {
  const palette& P = pal();
  // Column: rear to front; row 0: the helmet's underside.
  return part(48, 48, [&](double u, double s) {
    double x = 2 * u - 1, y = s;
    double r = std::sqrt(x * x + (y - 0.05) * (y - 0.05));
    if (r > 0.92)
      return -1;
    if (x > 0.25 && y > -0.25 && y < 0.3) // visor
      return (int)(y > 0.15 && x < 0.6 ? P.sky.at(0.9) : P.night.at(0.3 + 0.4 * (y + 0.25)));
    if (y < -0.5 && x > 0.1)
      return (int)L.trim.at(0.3);
    if (std::fabs(x + 0.1 * y - 0.0) < 0.12 && y > 0.2) // stripe over the top
      return (int)P.cloud.at(1.0);
    return (int)L.body.at(0.45 + 0.35 * y - 0.25 * r * r);
  });
}

} // namespace

void lgr_draw_bikeset(lgrwriter& w, int player) {
  const palette& P = pal();
  look L = player == 1 ? look{P.red, P.tyre, P.red} : look{P.blue, P.stone, P.blue};
  if (player == 2)
    L.trim = P.metal;
  char pre[4] = {'q', (char)('0' + player), 0, 0};
  auto name = [&](const char* n) { return std::string(pre) + n; };
  w.add_pcx(name("bike.pcx"), bike_picture(L), P.pal6);
  w.add_pcx(name("wheel.pcx"), wheel_picture(), P.pal6);
  w.add_pcx(name("head.pcx"), head_picture(L), P.pal6);
  const ramp& trousers = player == 1 ? P.night : P.earth;
  w.add_pcx(name("thigh.pcx"), part(64, 28, [&](double u, double s) { return bar(u, s, 0.95, trousers, 0.55); }), P.pal6);
  w.add_pcx(name("leg.pcx"), part(64, 36, [&](double u, double s) {
              if (u < 0.38) { // boot, toe to the front (row 0 side)
                double toe = u < 0.16 ? -1.0 : -0.75;
                if (s < toe || s > 0.8)
                  return -1;
                return (int)P.tyre.at(0.25 + 0.3 * (-s));
              }
              return bar(u, s, 0.72, trousers, 0.55);
            }), P.pal6);
  w.add_pcx(name("body.pcx"), part(64, 40, [&](double u, double s) {
              double halfw = 0.9 - 0.15 * u;
              int c = bar(u, s, halfw, L.suit, 0.5);
              if (c < 0)
                return -1;
              if (std::fabs(s + 0.35) < 0.14 && u > 0.12 && u < 0.9) // chest stripe
                return (int)P.cloud.at(0.9);
              if (u < 0.14)
                return (int)P.tyre.at(0.3); // belt
              return c;
            }), P.pal6);
  w.add_pcx(name("up_arm.pcx"), part(48, 24, [&](double u, double s) { return bar(u, s, 0.9, L.suit, 0.6); }), P.pal6);
  w.add_pcx(name("forarm.pcx"), part(48, 20, [&](double u, double s) {
              if (u < 0.3)
                return bar(u, s, 0.95, P.tyre, 0.3); // glove
              return bar(u, s, 0.8, L.suit, 0.6);
            }), P.pal6);
  w.add_pcx(name("susp1.pcx"), part(64, 12, [&](double u, double s) {
              return bar(u, s, u < 0.45 ? 0.95 : 0.6, u < 0.45 ? P.tyre : P.metal, u < 0.45 ? 0.4 : 0.7);
            }), P.pal6);
  w.add_pcx(name("susp2.pcx"), part(64, 12, [&](double u, double s) { return bar(u, s, 0.9, L.trim, 0.45); }), P.pal6);
}
