// Textures, grass pieces, placeable pictures and masks of the default graphics set.
#include <cmath>
#include <functional>

#include "lgr_art.h"
#include "lgr_default.h"

using namespace lgrart;

namespace {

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
  // Upright blades: streaks a column wide that run a few rows, so the turf reads as grass.
  return tex(64, 64, [&](int x, int y) {
    double n = fbm(x, y, 16, 4, 41);
    unsigned h = hash(x, y / 6, 13);
    double blade = h % 4 == 0 ? 0.12 : h % 4 == 1 ? -0.08 : 0;
    return shade(P.grass, 0.42 + 0.22 * n + blade, x, y);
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

rawpic wood() {
  const palette& P = pal();
  // Planks 16 rows high with grain running along them; joints staggered per plank.
  return tex(128, 64, [&](int x, int y) {
    int plank = y / 16, by = y % 16;
    int joint = (int)(hash(plank, 0, 44) % 4) * 32 + 16;
    if (by == 15 || (x == joint % 128))
      return P.bark.at(0.05);
    double grain = std::sin((y + 3 * fbm(x, y, 32, 4, 45 + plank)) * 1.3) * 0.5 + 0.5;
    bool nail = (x == (joint + 3) % 128 || x == (joint + 124) % 128) && (by == 4 || by == 11);
    if (nail)
      return P.metal.at(0.3);
    return shade(P.bark, 0.42 + 0.05 * (plank % 2) + 0.18 * grain * fbm(x, y, 16, 8, 46) + (by == 0 ? 0.15 : 0), x, y);
  });
}

// A grass piece: the turf's edge along the line from the left to the right ground level.
// Above the line stand blades; below it a lit lip, the turf and a soil edge that thins
// out into whatever ground texture lies under it.
rawpic grasspiece(int w, int h, bool up, unsigned seed) {
  const palette& P = pal();
  static const int B[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  rawpic g(w, h, P.key);
  for (int x = 0; x < w; ++x) {
    double t = (x + 0.5) / w;
    double line = up ? (h - 21) + (20.0 - (h - 21)) * t : 20 + (h - 41.0) * t;
    int l = (int)std::lround(line);
    unsigned hb = hash(x, 1, seed);
    int blade = (hb % 3 == 0) ? 0 : 2 + (int)(hb / 3 % 7);
    int turf = 6 + (int)(hash(x / 3, 2, seed) % 3); // green depth, in tongues a few columns wide
    for (int y = std::max(0, l - blade); y < h && y <= l + 19; ++y) {
      int r = y - l;
      int c = -1;
      if (r < 0)
        c = P.grass.at(0.35 + 0.5 * (double)(-r) / (blade + 1));
      else if (r <= 1)
        c = P.grass.at(0.88);
      else if (r <= 3)
        c = P.grass.at(0.7);
      else if (r < turf)
        c = shade(P.grass, 0.5 + 0.15 * fbm(x, y, 4, 16, seed), x, y);
      else if (r < turf + 2)
        c = P.leaf.at(0.12);
      else if (r < turf + 5)
        c = P.earth.at(0.1);
      else {
        // Fewer soil pixels the deeper: the ground texture shows through.
        double keep = 1 - (r - turf - 5) / 9.0;
        if ((B[y & 3][x & 3] + 0.5) / 16.0 < keep)
          c = P.earth.at(0.14);
      }
      if (c >= 0)
        g.at(x, y) = (std::uint8_t)c;
    }
  }
  g.at(0, 0) = P.key;
  return g;
}

// A shaded edge for ground without grass, drawn only on ground: dark at its top row.
rawpic rim(const ramp& r) {
  static const int B[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  rawpic p = blank(128, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 128; ++x) {
      double keep = y < 3 ? 1 : 1 - (y - 3) / 13.0;
      if ((B[y & 3][x & 3] + 0.5) / 16.0 < keep)
        p.at(x, y) = r.at(y < 2 ? 0.02 : 0.1);
    }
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
                         {"sand", sand, 745, 1},    {"brick", brick, 600, 0}, {"wood", wood, 600, 0}};
  for (const texdef& t : texs) {
    w.add_pcx(std::string(t.name) + ".pcx", t.draw(), pal6);
    w.add_line({t.name, LGRKIND_TEXTURE, t.distance, t.clipping, TRANSP_NONE});
  }
  w.add_pcx("qgrass.pcx", turf(), pal6);
  lgr_draw_skies(w);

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

  add_picture(w, "rim", rim(pal().earth), 610, 1);
  add_picture(w, "rimstone", rim(pal().stone), 610, 1);
  lgr_draw_plants(w);
  lgr_draw_farm(w);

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
