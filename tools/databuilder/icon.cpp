// The desktop icon: a bike on a hill under a dusk sky, drawn at each size from the same shapes.
#include <algorithm>
#include <cmath>
#include <string>

#include "builder.h"
#include "platform/headless/headless.h"

namespace {

struct rgb {
  double r, g, b;
};

rgb mix(rgb a, rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

double seg(double px, double py, double x1, double y1, double x2, double y2) {
  double dx = x2 - x1, dy = y2 - y1, l = dx * dx + dy * dy;
  double t = l > 0 ? std::clamp(((px - x1) * dx + (py - y1) * dy) / l, 0.0, 1.0) : 0;
  return std::hypot(px - x1 - t * dx, py - y1 - t * dy);
}

// The colour at (x, y) of the unit square, y down.
rgb colour_at(double x, double y) {
  const rgb top{0.16, 0.10, 0.36}, low{0.96, 0.55, 0.25}, hill{0.13, 0.36, 0.16}, ink{0.08, 0.08, 0.10},
      frame{0.86, 0.12, 0.10}, rim{0.75, 0.78, 0.80}, sun{1.0, 0.86, 0.40};
  rgb c = mix(top, low, std::clamp(y / 0.8, 0.0, 1.0));
  if (std::hypot(x - 0.74, y - 0.30) < 0.12)
    c = sun;
  double ground = 0.80 - 0.10 * std::sin(x * 3.1);
  if (y > ground)
    c = mix(hill, ink, std::clamp((y - ground) * 2.0, 0.0, 0.6));
  // Wheels stand on the hill's crown, the bike leaning up the slope.
  const double wr = 0.13, rx = 0.30, fx = 0.70;
  double ry = 0.80 - 0.10 * std::sin(rx * 3.1) - wr, fy = 0.80 - 0.10 * std::sin(fx * 3.1) - wr;
  for (auto [cx, cy] : {std::pair{rx, ry}, std::pair{fx, fy}}) {
    double d = std::hypot(x - cx, y - cy);
    if (d < wr && d > wr - 0.045)
      c = ink;
    else if (d <= wr - 0.045 && d > wr - 0.065)
      c = rim;
    else if (d < 0.025)
      c = rim;
  }
  double sx = 0.47, sy = ry - 0.16; // saddle
  double hx = 0.63, hy = fy - 0.22; // handlebar
  if (seg(x, y, rx, ry, sx, sy) < 0.028 || seg(x, y, sx, sy, hx, hy) < 0.032 || seg(x, y, hx, hy, fx, fy) < 0.024 ||
      seg(x, y, rx, ry, 0.52, ry - 0.02) < 0.03)
    c = frame;
  // Engine and tank make it a motorbike.
  double ex = (x - 0.47) / 0.085, ey = (y - (ry - 0.045)) / 0.06;
  if (ex * ex + ey * ey < 1)
    c = rim;
  if (seg(x, y, 0.50, sy - 0.01, 0.60, hy + 0.05) < 0.045)
    c = frame;
  // The rider: leg, body, arm and helmet.
  double kx = 0.56, ky = sy - 0.04, shx = 0.52, shy = sy - 0.22;
  if (seg(x, y, sx, sy - 0.02, kx, ky) < 0.03 || seg(x, y, kx, ky, 0.52, ry - 0.02) < 0.026 ||
      seg(x, y, sx - 0.02, sy - 0.03, shx, shy) < 0.04 || seg(x, y, shx, shy, hx, hy) < 0.022)
    c = ink;
  if (std::hypot(x - (shx + 0.04), y - (shy - 0.07)) < 0.06)
    c = frame;
  return c;
}

} // namespace

void write_icons(const std::string& dir) {
  for (int size : {48, 128, 256}) {
    std::string path = dir + "/motoflux-" + std::to_string(size) + ".png";
    // Four by four samples a pixel keep the small size's edges soft.
    constexpr int SS = 4;
    bool ok = headless::write_png(path.c_str(), size, size, [size](int py, std::uint8_t* row) {
      for (int px = 0; px < size; ++px) {
        rgb sum{0, 0, 0};
        for (int j = 0; j < SS; ++j)
          for (int i = 0; i < SS; ++i) {
            rgb c = colour_at((px + (i + 0.5) / SS) / size, (py + (j + 0.5) / SS) / size);
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
          }
        double n = SS * SS;
        row[3 * px] = (std::uint8_t)std::lround(std::clamp(sum.r / n, 0.0, 1.0) * 255);
        row[3 * px + 1] = (std::uint8_t)std::lround(std::clamp(sum.g / n, 0.0, 1.0) * 255);
        row[3 * px + 2] = (std::uint8_t)std::lround(std::clamp(sum.b / n, 0.0, 1.0) * 255);
      }
    });
    if (!ok)
      builder_fail("cannot write " + path);
  }
}
