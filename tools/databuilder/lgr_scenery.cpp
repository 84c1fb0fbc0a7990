// Textures, grass pieces, placeable pictures and masks of the default graphics set.
#include <cmath>
#include <functional>

#include "lgr_art.h"
#include "lgr_default.h"

using namespace lgrart;

namespace {

// Ordered dither so gradients over a few ramp steps stay smooth.
double dither(int x, int y) {
  static const int B[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (B[y & 3][x & 3] + 0.5) / 16.0 - 0.5;
}
std::uint8_t shade(const ramp& r, double t, int x, int y) {
  return r.at(t + dither(x, y) / (r.count - 1));
}

rawpic tex(int w, int h, const std::function<std::uint8_t(int, int)>& f) {
  rawpic p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.at(x, y) = f(x, y);
  return p;
}

rawpic earth() {
  const palette& P = pal();
  rawpic p = tex(128, 128, [&](int x, int y) {
    double n = fbm(x, y, 32, 4, 11, 4);
    // Nine strata per tile, so they meet again across the tile's top and bottom edges.
    double streak = 0.06 * std::sin((y + 6 * fbm(x, y, 16, 8, 12)) * (6.283185307179586 * 9 / 128));
    return shade(P.earth, 0.28 + 0.38 * n + streak, x, y);
  });
  // Scattered pebbles, lit from the upper left with a shadow below; wrapped at the edges.
  for (int k = 0; k < 22; ++k) {
    int cx = (int)(hash(k, 1, 3) % 128), cy = (int)(hash(k, 2, 3) % 128);
    double rx = 1.8 + (int)(hash(k, 3, 3) % 4) * 0.55, ry = rx * (0.65 + 0.1 * (int)(hash(k, 4, 3) % 3));
    for (int dy = -5; dy <= 5; ++dy)
      for (int dx = -5; dx <= 5; ++dx) {
        double u = dx / rx, v = dy / ry;
        double q = u * u + v * v;
        double below = u * u + ((dy - 1) / ry) * ((dy - 1) / ry); // the shadow: the pebble one row lower
        int x = (cx + dx + 128) % 128, y = (cy + dy + 128) % 128;
        if (q <= 1) {
          double light = 0.5 - 0.28 * (u + v) + 0.1 * (1 - q);
          p.at(x, y) = P.stone.at(light);
        } else if (below <= 1) {
          p.at(x, y) = P.earth.at(0.08);
        }
      }
  }
  return p;
}

rawpic stone() {
  const palette& P = pal();
  // Cobbles: cells of a jittered grid, darker at their borders.
  return tex(128, 128, [&](int x, int y) {
    double best = 1e9, second = 1e9;
    int bi = 0;
    for (int cy = -1; cy <= 4; ++cy)
      for (int cx = -1; cx <= 4; ++cx) {
        int wx = (cx + 4) % 4, wy = (cy + 4) % 4;
        // Signed arithmetic: the cells left of and above the tile must stay negative, or
        // the cobbles would not continue across the tile's edges.
        double px = cx * 32 + 6 + (int)(hash(wx, wy, 5) % 20), py = cy * 32 + 6 + (int)(hash(wx, wy, 6) % 20);
        double d = std::hypot(x - px, y - py);
        if (d < best) {
          second = best;
          best = d;
          bi = wx + 4 * wy;
        } else if (d < second) {
          second = d;
        }
      }
    if (second - best < 2.2)
      return P.stone.at(0.05);
    double n = fbm(x, y, 16, 8, 21);
    return shade(P.stone, 0.35 + 0.04 * (bi % 5) + 0.3 * n - 0.01 * best, x, y);
  });
}

rawpic grassland() {
  const palette& P = pal();
  return tex(128, 128, [&](int x, int y) {
    double n = fbm(x, y, 32, 4, 31);
    unsigned h = hash(x, y / 4, 9); // blade groups of 4 rows fit the tile exactly
    double t = 0.3 + 0.35 * n + (h % 7 == 0 ? 0.15 : 0);
    return shade(P.grass, t, x, y);
  });
}

rawpic turf() {
  const palette& P = pal();
  return tex(64, 64, [&](int x, int y) {
    double n = fbm(x, y, 16, 4, 41);
    unsigned h = hash(x, y / 4, 13);
    return shade(P.grass, 0.45 + 0.3 * n + (h % 5 == 0 ? 0.12 : 0), x, y);
  });
}

rawpic sand() {
  const palette& P = pal();
  return tex(128, 128, [&](int x, int y) {
    // Sheared by a whole tile per tile, so the ripples still meet across the top edge.
    double n = fbm(x + y, y, 32, 4, 51);
    return shade(P.sand, 0.3 + 0.5 * n + (hash(x, y, 2) % 11 == 0 ? 0.15 : 0), x, y);
  });
}

rawpic brick() {
  const palette& P = pal();
  return tex(128, 64, [&](int x, int y) {
    int row = y / 16, off = row % 2 ? 16 : 0;
    int bx = (x + off) % 32, by = y % 16;
    if (bx < 2 || by < 2)
      return P.stone.at(0.6);
    int id = ((x + off) / 32) % 4 + 4 * row;
    return shade(P.brick, 0.35 + 0.08 * (hash(id, 0, 8) % 4) + 0.2 * fbm(x, y, 8, 8, 61), x, y);
  });
}

rawpic sky() {
  const palette& P = pal();
  return tex(256, 480, [&](int x, int y) {
    double t = 0.15 + 0.85 * y / 479.0; // deep blue at the top, pale near the horizon
    double haze = fbm(x, y * 3.0, 64, 4, 71) - 0.5;
    return shade(P.sky, t + 0.06 * haze, x, y);
  });
}

rawpic night() {
  const palette& P = pal();
  return tex(256, 480, [&](int x, int y) {
    unsigned h = hash(x, y, 17);
    if (h % 397 == 0)
      return (std::uint8_t)9; // a star
    if (h % 211 == 0)
      return P.cloud.at(0.2);
    return shade(P.night, 0.05 + 0.65 * y / 479.0, x, y);
  });
}

// A grass piece: a turf edge along the line from the left to the right ground level.
rawpic grasspiece(int w, int h, bool up, unsigned seed) {
  const palette& P = pal();
  rawpic g(w, h, P.key);
  for (int x = 0; x < w; ++x) {
    double t = (x + 0.5) / w;
    double line = up ? (h - 21) + (20.0 - (h - 21)) * t : 20 + (h - 41.0) * t;
    int l = (int)std::lround(line);
    int blade = (int)(hash(x, 1, seed) % 6);
    int root = 3 + (int)(hash(x / 2, 2, seed) % 6);
    for (int y = l - blade - 2; y <= l + root; ++y) {
      if (y < 0 || y >= h)
        continue;
      std::uint8_t c;
      if (y < l - 2)
        c = P.grass.at(0.7 - 0.05 * (l - y));
      else if (y <= l + 1)
        c = P.leaf.at(0.15 + 0.05 * (y - l + 2));
      else
        c = P.earth.at(0.2 + 0.04 * (y - l));
      g.at(x, y) = c;
    }
  }
  g.at(0, 0) = P.key;
  return g;
}

rawpic blank(int w, int h) { return rawpic(w, h, pal().key); }

rawpic tree() {
  const palette& P = pal();
  rawpic p = blank(96, 128);
  paint(p, [](double x, double y) { return y > 70 && std::fabs(x - 48) < 5 + (y - 70) * 0.08; },
        [&](double x, double y) { return (int)P.bark.at(0.3 + 0.4 * ((x - 48) < 0) + 0.1 * fbm(x, y, 4, 8, 3)); });
  static const double blobs[][3] = {{48, 40, 30}, {28, 55, 20}, {68, 55, 21}, {40, 22, 18}, {60, 26, 17}, {48, 62, 20}};
  for (const auto& b : blobs)
    paint(p, [&](double x, double y) { return std::hypot(x - b[0], y - b[1]) <= b[2]; },
          [&](double x, double y) {
            double light = 0.55 - 0.012 * (x - 30) - 0.008 * (y - 20) + 0.25 * fbm(x, y, 6, 16, 4);
            return (int)P.leaf.at(light);
          });
  p.at(0, 0) = P.key;
  return p;
}

rawpic pine() {
  const palette& P = pal();
  rawpic p = blank(64, 128);
  capsule(p, 32, 100, 32, 127, 4, P.bark.at(0.35));
  for (int k = 0; k < 4; ++k) {
    double top = 6 + 24 * k, bot = top + 40, half = 12 + 6 * k;
    const double tri[] = {32, top, 32 + half, bot, 32 - half, bot};
    paint(p, [&](double x, double y) { return in_polygon(x, y, tri, 3); },
          [&](double x, double y) { return (int)P.leaf.at(x < 32 ? 0.25 + 0.1 * k : 0.45 + 0.1 * k); });
  }
  p.at(0, 0) = P.key;
  return p;
}

rawpic bush() {
  const palette& P = pal();
  rawpic p = blank(64, 40);
  static const double blobs[][3] = {{18, 26, 13}, {34, 20, 16}, {50, 27, 12}};
  for (const auto& b : blobs)
    paint(p, [&](double x, double y) { return std::hypot(x - b[0], y - b[1]) <= b[2] && y < 39; },
          [&](double x, double y) { return (int)P.grass.at(0.6 - 0.01 * (y - 10) + 0.2 * fbm(x, y, 5, 16, 8)); });
  for (int k = 0; k < 5; ++k)
    disc(p, 14 + 9 * k, 18 + (k % 2) * 6, 1.8, P.red.at(0.8)); // berries
  p.at(0, 0) = P.key;
  return p;
}

rawpic rock(int w, int h, unsigned seed) {
  const palette& P = pal();
  rawpic p = blank(w, h);
  paint(p, [&](double x, double y) {
          double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h) / (double)h;
          return dx * dx + dy * dy <= 1 - 0.1 * fbm(x, y, 6, 16, seed) && y < h - 0.5;
        },
        [&](double x, double y) {
          return (int)P.stone.at(0.75 - 0.5 * x / w - 0.2 * y / h + 0.2 * fbm(x, y, 5, 16, seed + 1));
        });
  p.at(0, 0) = P.key;
  return p;
}

rawpic sign() {
  const palette& P = pal();
  rawpic p = blank(40, 56);
  capsule(p, 20, 20, 20, 55, 2.2, P.bark.at(0.4));
  const double board[] = {2, 6, 30, 6, 38, 15, 30, 24, 2, 24};
  polygon(p, board, 5, P.yellow.at(0.8));
  const double arrow[] = {8, 13, 22, 13, 22, 10, 29, 15, 22, 20, 22, 17, 8, 17};
  polygon(p, arrow, 7, P.tyre.at(0.1));
  p.at(0, 0) = P.key;
  return p;
}

rawpic cloud(int w, int h, unsigned seed) {
  const palette& P = pal();
  rawpic p = blank(w, h);
  int n = 5;
  for (int k = 0; k < n; ++k) {
    double cx = w * (0.2 + 0.6 * k / (n - 1)), cy = h * 0.58 - (k % 2) * h * 0.12;
    double r = h * (0.28 + 0.1 * ((hash(k, 0, seed) % 3)));
    paint(p, [&](double x, double y) { return std::hypot(x - cx, y - cy) <= r && y < h * 0.86; },
          [&](double x, double y) { return (int)P.cloud.at(1.0 - 0.9 * (y / h) + 0.1 * fbm(x, y, 8, 16, seed)); });
  }
  p.at(0, 0) = P.key;
  return p;
}

rawpic flowers() {
  const palette& P = pal();
  rawpic p = blank(48, 24);
  for (int k = 0; k < 6; ++k) {
    double x = 4 + 8 * k, top = 6 + (hash(k, 1, 5) % 7);
    capsule(p, x, top, x + 1, 23, 0.8, P.leaf.at(0.5));
    const ramp& petal = k % 3 == 0 ? P.pink : k % 3 == 1 ? P.yellow : P.purple;
    for (int a = 0; a < 5; ++a)
      disc(p, x + 2.5 * std::cos(a * 1.2566), top + 2.5 * std::sin(a * 1.2566), 1.7, petal.at(0.75));
    disc(p, x, top, 1.2, P.orange.at(0.8));
  }
  p.at(0, 0) = P.key;
  return p;
}

rawpic mushroom() {
  const palette& P = pal();
  rawpic p = blank(32, 32);
  capsule(p, 16, 16, 16, 30, 4, P.cloud.at(0.7));
  paint(p, [](double x, double y) { return std::pow((x - 16) / 14, 2) + std::pow((y - 16) / 11, 2) <= 1 && y < 17; },
        [&](double x, double y) { return (int)P.red.at(0.7 - 0.02 * (x - 10)); });
  for (auto d : {std::pair{10.0, 11.0}, {17.0, 8.0}, {22.0, 12.0}})
    disc(p, d.first, d.second, 1.7, 9);
  p.at(0, 0) = P.key;
  return p;
}

rawpic fence() {
  const palette& P = pal();
  rawpic p = blank(64, 32);
  for (int k = 0; k < 4; ++k) {
    const double post[] = {4.0 + 16 * k, 31, 4.0 + 16 * k, 6, 8.0 + 16 * k, 2, 12.0 + 16 * k, 6, 12.0 + 16 * k, 31};
    polygon(p, post, 5, P.bark.at(0.6 + 0.1 * (k % 2)));
  }
  paint(p, [](double, double y) { return (y > 10 && y < 14) || (y > 21 && y < 25); },
        [&](double, double) { return (int)P.bark.at(0.45); });
  p.at(0, 0) = P.key;
  return p;
}

rawpic sun() {
  const palette& P = pal();
  rawpic p = blank(64, 64);
  paint(p, [](double x, double y) { return std::hypot(x - 32, y - 32) <= 30; },
        [&](double x, double y) {
          double r = std::hypot(x - 32, y - 32);
          return r < 18 ? (int)P.yellow.at(1.0) : (int)P.yellow.at(0.85 - 0.02 * (r - 18));
        });
  p.at(0, 0) = P.key;
  return p;
}

rawpic mask(int w, int h, const std::function<bool(double, double)>& in) {
  rawpic m(w, h, pal().key);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (in(x + 0.5, y + 0.5))
        m.at(x, y) = 9;
  m.at(0, 0) = pal().key;
  return m;
}

} // namespace

void lgr_draw_scenery(lgrwriter& w) {
  const unsigned char* pal6 = pal().pal6;
  struct texdef {
    const char* name;
    rawpic (*draw)();
    int distance, clipping;
  };
  const texdef texs[] = {{"ground", earth, 750, 1}, {"stone", stone, 740, 1}, {"grassl", grassland, 740, 1},
                         {"sand", sand, 745, 1},    {"brick", brick, 600, 0}, {"sky", sky, 990, 2},
                         {"night", night, 990, 2}};
  for (const texdef& t : texs) {
    w.add_pcx(std::string(t.name) + ".pcx", t.draw(), pal6);
    w.add_line({t.name, LGRKIND_TEXTURE, t.distance, t.clipping, TRANSP_NONE});
  }
  w.add_pcx("qgrass.pcx", turf(), pal6);

  struct grassdef {
    const char* name;
    int w, h;
    bool up;
  };
  const grassdef grass[] = {{"qup_0.pcx", 48, 41, true},    {"qup_1.pcx", 48, 51, true},  {"qup_2.pcx", 40, 61, true},
                            {"qup_3.pcx", 32, 71, true},    {"qup_4.pcx", 24, 81, true},  {"qdown_0.pcx", 48, 41, false},
                            {"qdown_1.pcx", 48, 51, false}, {"qdown_2.pcx", 40, 61, false}, {"qdown_3.pcx", 32, 71, false},
                            {"qdown_4.pcx", 24, 81, false}};
  unsigned seed = 100;
  for (const grassdef& g : grass)
    w.add_pcx(g.name, grasspiece(g.w, g.h, g.up, seed++), pal6);

  struct picdef {
    const char* name;
    rawpic pic;
    int distance, clipping;
  };
  const picdef pics[] = {{"tree", tree(), 650, 0},       {"pine", pine(), 700, 0},
                         {"bush", bush(), 450, 0},       {"rock", rock(56, 40, 7), 520, 0},
                         {"pebble", rock(28, 18, 9), 480, 0}, {"sign", sign(), 560, 0},
                         {"cloud1", cloud(128, 56, 3), 900, 2}, {"cloud2", cloud(96, 40, 5), 880, 2},
                         {"flowers", flowers(), 470, 0}, {"mushroom", mushroom(), 540, 0},
                         {"fence", fence(), 600, 0},     {"sun", sun(), 950, 2}};
  for (const picdef& p : pics) {
    w.add_pcx(std::string(p.name) + ".pcx", p.pic, pal6);
    w.add_line({p.name, LGRKIND_PICTURE, p.distance, p.clipping, TRANSP_UL});
  }

  w.add_pcx("mblob.pcx", mask(96, 64, [](double x, double y) {
              return std::pow((x - 48) / 47, 2) + std::pow((y - 32) / 31, 2) <= 1 - 0.15 * std::sin(x * 0.2); }), pal6);
  w.add_line({"mblob", LGRKIND_MASK, 500, 0, TRANSP_UL});
  w.add_pcx("mstrip.pcx", mask(128, 24, [](double x, double y) { return seg_dist(x, y, 12, 12, 116, 12) <= 11.5; }), pal6);
  w.add_line({"mstrip", LGRKIND_MASK, 500, 0, TRANSP_UL});
  w.add_pcx("mhill.pcx", mask(128, 48, [](double x, double y) { return y > 48 - 46 * std::sin(x / 128 * 3.14159); }), pal6);
  w.add_line({"mhill", LGRKIND_MASK, 500, 0, TRANSP_UL});
  w.add_pcx("mrect.pcx", rawpic(32, 32, 9), pal6);
  w.add_line({"mrect", LGRKIND_MASK, 500, 0, TRANSP_NONE});
}
