// The skies of the default graphics set and what levels place in them: clouds, sun, moon, birds, a far mountain.
#include <algorithm>
#include <cmath>

#include "lgr_art.h"
#include "lgr_default.h"

using namespace lgrart;

namespace {

// The skies repeat sideways every SKYW pixels. Their land and haze noise relies on it: cell size
// times period is 640, as in 64 x 10, 16 x 40 or 4 x 160, so a new width needs new pairs.
constexpr int SKYW = 640, SKYH = 480;

// Horizontal distance on a sky that wraps every SKYW pixels.
double wrapdx(double x, double cx) {
  // fmod keeps the sign of x - cx, so both corrections are needed to fold the result into -320 to
  // 320. Column 10 against a cloud at 600 gives -590, then 50: the cloud carries on across the
  // seam.
  double d = std::fmod(x - cx, (double)SKYW);
  if (d > SKYW / 2.0)
    d -= SKYW;
  if (d < -SKYW / 2.0)
    d += SKYW;
  return d;
}

// A ridge line (row of the top of the land) that repeats every SKYW pixels.
double ridge(double x, double base, double amp, unsigned seed) {
  // Whole numbers of waves, 2, 5 and 11, fit the width, so the line meets itself at the seam. The
  // weights of the sines sum to 1, which keeps h within -1 to 1.
  double a = 2 * TAU * x / SKYW, b = 5 * TAU * x / SKYW, c = 11 * TAU * x / SKYW;
  double h = 0.55 * std::sin(a + seed) + 0.3 * std::sin(b + 2.1 * seed) + 0.15 * std::sin(c + 0.7 * seed);
  return base - amp * h - 0.25 * amp * fbm(x, 0, 32, SKYW / 32, seed, 3);
}

// A cumulus: puffs on a flat base, lit from above. Returns the cloud's lightness
// in [0, 1], or -1 outside; dx, dy from the cloud's centre of its base.
double cumulus(double dx, double dy, double w, double h, unsigned seed, int x, int y) {
  // dy grows downward, so this cut makes the flat base; the puffs are centred above it and lose
  // their lower part here.
  if (dy > 0.5)
    return -1;
  double best = -1;
  int n = 4 + (int)(hash(seed, 1, 9) % 3);
  for (int k = 0; k < n; ++k) {
    // n is 4 to 6. u spreads the puffs from end to end, and the sine makes the middle ones
    // largest: 0.87 h at u = 0.5 against about 0.62 h at the ends, before the random factor.
    double u = n > 1 ? (double)k / (n - 1) : 0.5;
    double px = (u - 0.5) * w * 0.78;
    double r = h * (0.42 + 0.45 * std::sin(3.14159 * (0.15 + 0.7 * u))) * (0.85 + 0.3 * (hash(seed, k, 3) % 100) / 100.0);
    double py = -r * 0.55;
    double q = std::hypot(dx - px, (dy - py) * 1.1) / r;
    // A ragged edge, dithered so it reads soft against the sky.
    double edge = 1 + 0.08 * (fbm(x, y, 6, 64, seed + k) - 0.5);
    static const int B[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The ordered pattern gives thresholds from 0.03 to 0.97, which pull the edge in by up to
    // about 0.12 of the radius, pixel by pixel.
    double d = (B[y & 3][x & 3] + 0.5) / 16.0;
    if (q < edge - 0.12 * d)
      best = std::max(best, 1 - q);
  }
  if (best < 0)
    return -1;
  double up = std::clamp(-dy / (h * 1.3), 0.0, 1.0); // higher is sunlit
  return std::clamp(0.25 + 0.6 * up + 0.35 * best + 0.15 * (fbm(x, y, 8, 80, seed) - 0.5), 0.0, 1.0);
}

struct cloudspot {
  double x, y, w, h;
};
const cloudspot SKYCLOUDS[] = {{70, 150, 150, 44},  {250, 95, 110, 32}, {420, 170, 190, 52},
                               {560, 70, 90, 26},   {330, 235, 120, 30}, {600, 225, 140, 36}};

rawpic daysky() {
  const palette& P = pal();
  rawpic p(SKYW, SKYH);
  for (int y = 0; y < SKYH; ++y)
    for (int x = 0; x < SKYW; ++x) {
      // The tone rises from 0.08 at the top to 0.98 at row 330 and then holds; row 165 gives about
      // 0.45.
      double t = 0.08 + 0.9 * std::pow(std::min(1.0, y / 330.0), 1.3);
      double streak = fbm(x, y * 6.0, 64, 10, 71) - 0.5; // thin high haze
      std::uint8_t c = shade(P.sky, t + 0.05 * streak, x, y);
      for (const cloudspot& s : SKYCLOUDS) {
        // The cloud's column doubles as its seed, so moving a cloud sideways also changes its
        // shape.
        double l = cumulus(wrapdx(x, s.x), y - s.y, s.w, s.h, (unsigned)s.x, x, y);
        if (l >= 0)
          c = shade(P.cloud, l, x, y);
      }
      // Both ridges are measured first and the near one is tested first, so it hides the far one.
      // The shift of 170 keeps the wrap, since ridge repeats every SKYW pixels.
      double far = ridge(x, 318, 26, 3), near = ridge(x + 170, 352, 22, 8);
      if (y >= near) {
        double d = (y - near) / (SKYH - near);
        // Near hills: a line of far trees on top, fields below fading down.
        bool trees = y < near + 4 + 3 * fbm(x, 0, 4, 160, 5);
        c = shade(P.haze, trees ? 0.28 : 0.5 - 0.22 * d + 0.08 * (fbm(x, y, 16, 40, 6) - 0.5), x, y);
      } else if (y >= far) {
        c = shade(P.haze, 0.72 - 0.08 * (y - far) / 40.0, x, y);
      }
      p.at(x, y) = c;
    }
  return p;
}

rawpic dusksky() {
  const palette& P = pal();
  rawpic p(SKYW, SKYH);
  for (int y = 0; y < SKYH; ++y)
    for (int x = 0; x < SKYW; ++x) {
      // Glow is 1 at column 430, row 330, and falls to about 0.37 at 170 columns or 140 rows away.
      // It tints the sky, the clouds and the far hills alike.
      double glow = std::exp(-std::pow(wrapdx(x, 430) / 170, 2) - std::pow((y - 330) / 140.0, 2));
      double t = 0.04 + 0.78 * std::pow(std::min(1.0, y / 340.0), 1.5) + 0.25 * glow;
      std::uint8_t c = shade(P.dusk, t, x, y);
      // Long thin clouds lit from below by the low sun.
      double band = std::sin((y - 60) * TAU / 46) + 1.6 * (fbm(x, y * 4.0, 64, 10, 81) - 0.5);
      // The sine offers a band every 46 rows; noise in both the band and the threshold tears it
      // into separate clouds.
      if (y > 60 && y < 290 && band > 0.85 + 0.3 * (fbm(x, y, 32, 20, 82) - 0.5))
        c = shade(P.pink, 0.35 + 0.45 * y / 290.0 + 0.3 * glow, x, y);
      double far = ridge(x, 330, 30, 4), near = ridge(x + 250, 368, 24, 9);
      if (y >= near)
        c = shade(P.duskhill, 0.1 + 0.15 * fbm(x, y, 16, 40, 7), x, y);
      else if (y >= far)
        c = shade(P.duskhill, 0.7 + 0.2 * glow, x, y);
      p.at(x, y) = c;
    }
  return p;
}

rawpic nightsky() {
  const palette& P = pal();
  rawpic p(SKYW, SKYH);
  for (int y = 0; y < SKYH; ++y)
    for (int x = 0; x < SKYW; ++x) {
      std::uint8_t c = shade(P.night, 0.04 + 0.5 * std::pow(y / 380.0, 1.4), x, y);
      // The ray pass below finds the bright stars again by repeating this hash and the 4801 test,
      // so the two places must change together.
      unsigned h = hash(x, y, 17);
      double milky = fbm(x + 0.6 * y, y, 64, 10, 18); // a faint band of many small stars
      // About one pixel in 613 is a star, and one in 97 inside the band. Higher bits of h choose
      // among the tones 0.3, 0.65 and 1.0.
      if (h % 613 == 0 || (milky > 0.62 && h % 97 == 0))
        c = P.cloud.at(0.3 + 0.7 * ((h >> 12) % 3) / 2.0);
      if (h % 4801 == 0) // the odd bright star
        c = 9;
      double far = ridge(x, 360, 24, 5);
      if (y >= far)
        c = shade(P.night, 0.0 + 0.12 * fbm(x, y, 16, 40, 19), x, y);
      p.at(x, y) = c;
    }
  // Bright stars get small rays.
  for (int y = 1; y + 1 < SKYH; ++y)
    for (int x = 1; x + 1 < SKYW; ++x)
      if (hash(x, y, 17) % 4801 == 0 && y < 340) {
        // Rays need their own pass: the main loop would overwrite those to the right and below
        // when it reached them. The one-pixel margin of the loops keeps all four writes inside the
        // picture.
        std::uint8_t r = P.cloud.at(0.2);
        p.at(x - 1, y) = p.at(x + 1, y) = p.at(x, y - 1) = p.at(x, y + 1) = r;
      }
  return p;
}

rawpic cloudpic(int w, int h, unsigned seed) {
  const palette& P = pal();
  rawpic p = blank(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The base lies at 0.82 of the picture's height, row 46 of 56 for the first cloud.
      double l = cumulus(x + 0.5 - w / 2.0, y + 0.5 - h * 0.82, w * 0.96, h * 0.62, seed, x, y);
      if (l >= 0)
        p.at(x, y) = shade(P.cloud, l, x, y);
    }
  return p;
}

rawpic sun() {
  const palette& P = pal();
  rawpic p = blank(64, 64);
  static const int B[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      double r = std::hypot(x + 0.5 - 32, y + 0.5 - 32);
      if (r <= 15)
        p.at(x, y) = r < 11 ? 9 : P.yellow.at(1.0);
      else if (r <= 31) {
        // A halo that thins out: fewer lit pixels further out, the sky between them.
        double keep = std::pow(1 - (r - 15) / 16, 1.6);
        // Halfway out, at r = 23, keep is about 0.33, so 5 of every 16 pattern cells are lit.
        if ((B[y & 3][x & 3] + 0.5) / 16.0 < keep)
          p.at(x, y) = r < 20 ? P.cloud.at(1.0) : P.sky.at(1.0);
      }
    }
  return p;
}

rawpic moon() {
  const palette& P = pal();
  rawpic p = blank(48, 48);
  // A crescent: a disc of radius 20 less one of radius 17 shifted right and up. The tone falls by
  // 0.025 per pixel from a point near the left limb.
  paint(p, [](double x, double y) { return std::hypot(x - 24, y - 24) <= 20 && std::hypot(x - 34, y - 18) > 17; },
        [&](double x, double y) { return (int)shade(P.cloud, 0.95 - 0.025 * std::hypot(x - 14, y - 24) + 0.15 * (fbm(x, y, 5, 16, 21) - 0.5), (int)x, (int)y); });
  return p;
}

rawpic birds() {
  const palette& P = pal();
  rawpic p = blank(48, 24);
  // Body column, body row and wing length. The first bird's wings meet at (10, 14) and end at (5,
  // 11.5) and (15, 11).
  const double at[][3] = {{10, 14, 5}, {24, 8, 6}, {38, 16, 4.5}};
  for (const auto& b : at) {
    capsule(p, b[0] - b[2], b[1] - b[2] * 0.5, b[0], b[1], 0.8, P.tyre.at(0.3));
    capsule(p, b[0], b[1], b[0] + b[2], b[1] - b[2] * 0.6, 0.8, P.tyre.at(0.3));
  }
  return p;
}

rawpic mountain() {
  const palette& P = pal();
  rawpic p = blank(256, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 256; ++x) {
      double u = (x + 0.5) / 256;
      // The summit is at u = 0.46, near row 8 before noise. The right slope reaches row 126 at the
      // picture's edge, the left one only about row 106.
      double top = 8 + 118 * std::pow(std::fabs(u - 0.46) / 0.54, 1.15) - 14 * (fbm(x, 0, 16, 16, 31) - 0.5);
      if (y < top || y >= 127)
        continue;
      double snowline = 40 + 10 * fbm(x, y, 6, 48, 32) + 6 * std::sin(x * 0.3);
      // The border between the lit and shaded sides follows the summit's column, with noise to
      // make it jagged.
      bool lit = u < 0.46 + 0.04 * (fbm(x, y, 8, 32, 33) - 0.5);
      if (y < snowline)
        p.at(x, y) = shade(P.cloud, lit ? 0.95 : 0.45, x, y);
      else
        p.at(x, y) = shade(P.haze, (lit ? 0.62 : 0.45) - 0.15 * (y - snowline) / 90.0, x, y);
    }
  return p;
}

} // namespace

// A sky takes two steps, its picture and a texture entry under the same name without the
// extension; the placeable pictures go through add_picture instead.
void lgr_draw_skies(lgrwriter& w) {
  const unsigned char* pal6 = pal().pal6;
  w.add_pcx("sky.pcx", daysky(), pal6);
  w.add_line({"sky", LGRKIND_TEXTURE, 990, 2, TRANSP_NONE});
  w.add_pcx("dusk.pcx", dusksky(), pal6);
  w.add_line({"dusk", LGRKIND_TEXTURE, 990, 2, TRANSP_NONE});
  w.add_pcx("night.pcx", nightsky(), pal6);
  w.add_line({"night", LGRKIND_TEXTURE, 990, 2, TRANSP_NONE});
  add_picture(w, "cloud1", cloudpic(128, 56, 3), 900, 2);
  add_picture(w, "cloud2", cloudpic(96, 40, 5), 880, 2);
  add_picture(w, "cloud3", cloudpic(192, 72, 8), 920, 2);
  add_picture(w, "sun", sun(), 950, 2);
  add_picture(w, "moon", moon(), 950, 2);
  add_picture(w, "birds", birds(), 850, 2);
  add_picture(w, "mount", mountain(), 960, 2);
}
