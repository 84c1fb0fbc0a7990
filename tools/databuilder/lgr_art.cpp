// The drawing kit behind the default graphics set.
#include "lgr_art.h"

#include <cmath>

#include "base/error.h"
#include "palette.h"

namespace lgrart {

// Builds one shared 256-entry palette and draws into 8-bit pictures with it. Colour components are
// given as 0 to 255 and stored as 0 to 63. Every shape goes through paint, which asks one function
// whether a pixel centre is inside and another for its palette index, so later shapes cover
// earlier ones and nothing is drawn past the picture's edge. The hash feeds noise and noise feeds
// fbm, which gives textures that come out the same on each build.
static unsigned char six(double v) {
  long c = std::lround(v / 4.0);
  return (unsigned char)(c < 0 ? 0 : c > 63 ? 63 : c);
}

static void put(unsigned char* pal6, int i, double r, double g, double b) {
  pal6[3 * i] = six(r);
  pal6[3 * i + 1] = six(g);
  pal6[3 * i + 2] = six(b);
}

// Ramps take free entries in call order, so moving or resizing one shifts the indexes of all that
// follow. The calls ask for 217 entries in total, and a ramp can hold at most 16.
palette::palette() {
  respal::apply(pal6);
  int next = 0;
  auto alloc = [&](int n, double r1, double g1, double b1, double r2, double g2, double b2) {
    ramp r;
    r.count = n;
    for (int i = 0; i < n; ++i) {
      int at = respal::next_free(next);
      if (at < 0) {
        belsohiba("default set: more colour ramps than free palette entries");
        return r;
      }
      next = at + 1;
      double t = n > 1 ? (double)i / (n - 1) : 0;
      put(pal6, at, r1 + (r2 - r1) * t, g1 + (g2 - g1) * t, b1 + (b2 - b1) * t);
      r.idx[i] = (std::uint8_t)at;
    }
    return r;
  };
  sky = alloc(16, 70, 130, 215, 205, 230, 252);
  night = alloc(12, 6, 8, 30, 70, 60, 130);
  earth = alloc(16, 52, 30, 16, 196, 140, 84);
  stone = alloc(12, 50, 54, 66, 190, 196, 210);
  grass = alloc(16, 20, 70, 20, 170, 230, 80);
  sand = alloc(8, 170, 140, 80, 250, 228, 160);
  bark = alloc(8, 40, 24, 12, 140, 92, 52);
  red = alloc(10, 90, 10, 16, 255, 110, 100);
  orange = alloc(8, 150, 60, 0, 255, 190, 80);
  yellow = alloc(8, 150, 120, 0, 255, 250, 140);
  purple = alloc(8, 50, 14, 70, 200, 130, 230);
  blue = alloc(10, 10, 30, 100, 120, 190, 255);
  skin = alloc(6, 150, 96, 70, 250, 210, 180);
  metal = alloc(8, 40, 44, 52, 235, 240, 245);
  cloud = alloc(6, 180, 195, 220, 255, 255, 255);
  pink = alloc(8, 140, 20, 80, 255, 190, 220);
  tyre = alloc(4, 16, 16, 20, 70, 70, 78);
  leaf = alloc(12, 10, 50, 24, 120, 200, 70);
  brick = alloc(8, 90, 30, 20, 220, 120, 90);
  haze = alloc(10, 70, 110, 140, 190, 214, 232); // far land, fading into the sky
  dusk = alloc(12, 54, 40, 104, 255, 184, 110);
  duskhill = alloc(4, 26, 18, 44, 84, 52, 88);
  hay = alloc(6, 120, 90, 30, 240, 214, 120);
  ramp k = alloc(1, 255, 0, 255, 255, 0, 255);
  key = k.idx[0];
  // The rest: a grey ramp, so no entry is left undefined.
  int rest = next;
  // Levels rise by one six-bit step per index, with blue two steps ahead: index rest + 5 gets 5,
  // 5, 7. Reserved entries are skipped but still use up a step.
  for (int i = respal::next_free(next); i >= 0 && i < 256; i = respal::next_free(i + 1))
    put(pal6, i, (i - rest) * 4.0, (i - rest) * 4.0, (i - rest) * 4.0 + 8);
  respal::apply(pal6);
}

const palette& pal() {
  static palette p;
  return p;
}

void paint(rawpic& p, const insidefn& in, const colorfn& col) {
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      double cx = x + 0.5, cy = y + 0.5;
      if (in(cx, cy)) {
        int c = col(cx, cy);
        if (c >= 0)
          p.at(x, y) = (std::uint8_t)c;
      }
    }
}

void disc(rawpic& p, double cx, double cy, double r, int c) {
  paint(p, [&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; },
        [&](double, double) { return c; });
}

void ellipse(rawpic& p, double cx, double cy, double rx, double ry, int c) {
  paint(p, [&](double x, double y) { return std::pow((x - cx) / rx, 2) + std::pow((y - cy) / ry, 2) <= 1; },
        [&](double, double) { return c; });
}

double seg_dist(double px, double py, double x1, double y1, double x2, double y2) {
  double dx = x2 - x1, dy = y2 - y1;
  double l = dx * dx + dy * dy;
  // The projection is clamped to the segment, which rounds a capsule's ends. From (0,0) to (10,0),
  // point (13,4) gives t = 1.3, cut to 1, and distance 5. A zero-length segment acts as a point.
  double t = l > 0 ? ((px - x1) * dx + (py - y1) * dy) / l : 0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  double ex = x1 + t * dx - px, ey = y1 + t * dy - py;
  return std::sqrt(ex * ex + ey * ey);
}

void capsule(rawpic& p, double x1, double y1, double x2, double y2, double r, int c) {
  paint(p, [&](double x, double y) { return seg_dist(x, y, x1, y1, x2, y2) <= r; },
        [&](double, double) { return c; });
}

bool in_polygon(double x, double y, const double* xy, int n) {
  bool in = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    double xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
    // Even-odd rule, so winding does not matter. The one-sided comparison counts a shared vertex
    // once and skips level edges, which would divide by zero.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
      in = !in;
  }
  return in;
}

void polygon(rawpic& p, const double* xy, int n, int c) {
  paint(p, [&](double x, double y) { return in_polygon(x, y, xy, n); }, [&](double, double) { return c; });
}

std::uint8_t shade(const ramp& r, double t, int x, int y) {
  static const int B[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The offset stays under half a ramp step either way. With 8 shades, t = 0.5 falls at 3.5, so
  // half the pixels of each 4 by 4 block get shade 3 and half shade 4; a t exactly on a shade
  // stays flat.
  double d = (B[y & 3][x & 3] + 0.5) / 16.0 - 0.5;
  return r.at(t + d / (r.count > 1 ? r.count - 1 : 1));
}

rawpic blank(int w, int h) { return rawpic(w, h, pal().key); }

// The picture is taken by value, so clearing the corner leaves the caller's copy alone. The file
// entry carries the extension, the list line does not.
void add_picture(lgrwriter& w, const char* name, rawpic p, int distance, int clipping) {
  p.at(0, 0) = pal().key;
  w.add_pcx(std::string(name) + ".pcx", p, pal().pal6);
  w.add_line({name, LGRKIND_PICTURE, distance, clipping, TRANSP_UL});
}

unsigned hash(unsigned a, unsigned b, unsigned seed) {
  unsigned h = a * 374761393u + b * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

double noise(double x, double y, int period, unsigned seed) {
  int xi = (int)std::floor(x), yi = (int)std::floor(y);
  double fx = x - xi, fy = y - yi;
  auto v = [&](int a, int b) {
    // The double remainder wraps negative cells too: with period 32, -1 becomes 31.
    a = ((a % period) + period) % period;
    b = ((b % period) + period) % period;
    return (hash((unsigned)a, (unsigned)b, seed) & 0xffff) / 65535.0;
  };
  double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  double a = v(xi, yi) + (v(xi + 1, yi) - v(xi, yi)) * sx;
  double b = v(xi, yi + 1) + (v(xi + 1, yi + 1) - v(xi, yi + 1)) * sx;
  return a + (b - a) * sy;
}

double fbm(double x, double y, double cell, int period, unsigned seed, int octaves) {
  double sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * noise(x / cell, y / cell, period, seed + o);
    norm += amp;
    amp *= 0.5;
    // Halving the cell while doubling the period keeps their product, so all octaves repeat at the
    // same width: 8 * 32 = 4 * 64 = 256. At least one octave is needed, or norm stays zero.
    cell /= 2;
    period *= 2;
  }
  return sum / norm;
}

} // namespace lgrart
