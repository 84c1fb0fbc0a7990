// The title picture "intro.pcx" and with it the menu palette: a sunset ride drawn by our own code.
#include <algorithm>
#include <array>
#include <cmath>

#include "builder.h"
#include "ftraster.h"
#include "gfx/pic8.h"
#include "palette.h"
#include "picquant.h"

namespace {

constexpr int W = 640, H = 480;
constexpr int SS = 3; // supersampling per axis
constexpr int GROUNDTOP = 416;       // below this line the ground is one flat colour

struct col {
  float r, g, b;
};
col mix(col a, col b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

const col SKYTOP{22, 40, 110}, SKYMID{92, 96, 190}, SKYLOW{250, 160, 110}, HORIZON{255, 214, 140};
const col SUN{255, 244, 196}, FARHILL{120, 84, 150}, FARHILL2{92, 64, 130}, NEARHILL{40, 92, 70},
    NEARHILL2{24, 60, 52}, GROUNDEDGE{70, 130, 70}, GROUND{26, 48, 40}, SILHOUETTE{16, 14, 34};

float farhill(float x) { return 318 + 22 * std::sin(x * 0.011f + 0.6f) + 12 * std::sin(x * 0.027f + 2.0f); }
float nearhill(float x) {
  return 372 + 26 * std::sin(x * 0.0075f + 3.9f) + 9 * std::sin(x * 0.021f + 0.4f);
}

col sky(float x, float y) {
  float t = y / 330.f;
  col c = t < 0.45f ? mix(SKYTOP, SKYMID, t / 0.45f)
                    : t < 0.85f ? mix(SKYMID, SKYLOW, (t - 0.45f) / 0.4f) : mix(SKYLOW, HORIZON, std::min(1.f, (t - 0.85f) / 0.15f));
  // The sun's glow and disc.
  float dx = x - 470, dy = y - 312, d = std::sqrt(dx * dx + dy * dy);
  float glow = std::exp(-d / 120.f) * 0.55f;
  c = mix(c, SUN, glow);
  if (d < 70)
    c = mix(c, SUN, std::min(1.f, (70 - d) / 1.5f));
  // A few soft cloud bands.
  for (auto [cx, cy, rx, ry] : {std::array<float, 4>{120, 205, 110, 9}, {210, 222, 80, 6}, {560, 180, 90, 7},
                                {420, 240, 140, 5}}) {
    float e = ((x - cx) * (x - cx)) / (rx * rx) + ((y - cy) * (y - cy)) / (ry * ry);
    if (e < 1)
      c = mix(c, col{255, 196, 170}, 0.45f * (1 - e));
  }
  return c;
}

// Distance from p to the segment a-b.
float segdist(float px, float py, float ax, float ay, float bx, float by) {
  float vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
  float t = std::clamp((wx * vx + wy * vy) / (vx * vx + vy * vy), 0.f, 1.f);
  float dx = wx - t * vx, dy = wy - t * vy;
  return std::sqrt(dx * dx + dy * dy);
}

// The bike and rider, leaning back in a jump over the near hill; coordinates before rotation.
bool rider(float x, float y) {
  // Rotate about the bike's centre so the bike climbs to the right.
  const float cx = 486, cy = 262, a = -0.32f, ca = std::cos(a), sa = std::sin(a);
  float u = (x - cx) * ca + (y - cy) * sa, v = -(x - cx) * sa + (y - cy) * ca;
  auto ring = [&](float wx, float wy) {
    float d = std::sqrt((u - wx) * (u - wx) + (v - wy) * (v - wy));
    return (d > 17 && d < 24) || d < 4 ||
           (d < 18 && (std::fabs((u - wx) - (v - wy)) < 1.6f || std::fabs((u - wx) + (v - wy)) < 1.6f));
  };
  auto seg = [&](float ax, float ay, float bx, float by, float r) { return segdist(u, v, ax, ay, bx, by) < r; };
  if (ring(-48, 22) || ring(50, 22))
    return true;
  // Frame, fork, swing arm, seat and tank.
  if (seg(-48, 22, -8, 16, 4) || seg(50, 22, 32, -14, 3.5f) || seg(-8, 16, 30, -10, 6) || seg(-30, -6, 2, -8, 5) ||
      seg(2, -10, 26, -12, 7) || seg(-8, 16, 14, 14, 5) || seg(28, -18, 38, -22, 2.5f))
    return true;
  // Rider, leaning forward: thigh, shin, torso, upper arm, forearm, helmet with its visor.
  if (seg(-14, -10, 10, -2, 6.5f) || seg(10, -2, 4, 15, 5) || seg(-14, -12, 4, -44, 8.5f) ||
      seg(4, -42, 18, -26, 4.5f) || seg(18, -26, 32, -20, 4) || seg(10, -58, 24, -54, 3))
    return true;
  float hx = u - 9, hy = v + 55;
  return hx * hx + hy * hy < 12.5f * 12.5f;
}

} // namespace

static void build_intro(databuilder& b) {
  // The title, rasterised at the supersampled size: a fill and a dark, wider outline.
  ftface title(std::string(DEJAVU_DIR) + "DejaVuSans-Bold.ttf", 92 * SS);
  int base, base2;
  ftmask fill = text_mask(title, "MOTOFLUX", 0, base, 2 * SS);
  ftmask edge = text_mask(title, "MOTOFLUX", 5.0f * SS, base2, 2 * SS);
  const int tx = (W * SS - fill.w) / 2, ty = 34 * SS; // top of the fill
  const int ex = tx - (edge.w - fill.w) / 2, ey = ty + base - base2;
  ftface small(std::string(DEJAVU_DIR) + "DejaVuSans-Bold.ttf", 17 * SS);
  int sb, sb2;
  ftmask sub = text_mask(small, "Press any key", 0, sb, 1 * SS);
  ftmask subedge = text_mask(small, "Press any key", 2.0f * SS, sb2, 1 * SS);
  const int sx = (W * SS - sub.w) / 2, sy = 448 * SS;
  const int sex = sx - (subedge.w - sub.w) / 2, sey = sy + sb - sb2;

  std::vector<rgbf> img((size_t)W * H);
  for (int py = 0; py < H; ++py)
    for (int px = 0; px < W; ++px) {
      col acc{0, 0, 0};
      for (int j = 0; j < SS; ++j)
        for (int i = 0; i < SS; ++i) {
          int X = px * SS + i, Y = py * SS + j;
          float x = (X + 0.5f) / SS, y = (Y + 0.5f) / SS;
          col c;
          if (y >= GROUNDTOP + 4)
            c = GROUND;
          else if (y >= GROUNDTOP)
            c = GROUNDEDGE;
          else if (y > nearhill(x))
            c = mix(NEARHILL, NEARHILL2, std::clamp((y - nearhill(x)) / 40.f, 0.f, 1.f));
          else if (y > farhill(x))
            c = mix(FARHILL, FARHILL2, std::clamp((y - farhill(x)) / 50.f, 0.f, 1.f));
          else
            c = sky(x, y);
          if (y < GROUNDTOP && rider(x, y))
            c = SILHOUETTE;
          // Title: shadow, outline, then a fill from yellow at the top to red at the bottom.
          float sh = edge.at(X - ex - 6 * SS, Y - ey - 6 * SS);
          c = mix(c, col{20, 16, 50}, 0.5f * sh);
          float e = edge.at(X - ex, Y - ey);
          c = mix(c, col{40, 18, 30}, e);
          float f = fill.at(X - tx, Y - ty);
          if (f > 0) {
            float t = std::clamp((float)(Y - ty) / fill.h, 0.f, 1.f);
            col g = t < 0.5f ? mix(col{255, 250, 150}, col{255, 190, 40}, t * 2)
                             : mix(col{255, 190, 40}, col{230, 70, 30}, (t - 0.5f) * 2);
            c = mix(c, g, f);
          }
          float se = subedge.at(X - sex, Y - sey);
          c = mix(c, col{8, 16, 12}, se);
          float sf = sub.at(X - sx, Y - sy);
          c = mix(c, col{236, 236, 220}, sf);
          acc.r += c.r, acc.g += c.g, acc.b += c.b;
        }
      img[(size_t)py * W + px] = {acc.r / (SS * SS), acc.g / (SS * SS), acc.b / (SS * SS)};
    }

  // The palette: the fixed menu entries, the rest fitted to the picture.
  unsigned char pal[768] = {};
  menupal::apply_fixed(pal);
  pal[3 * menupal::INTROCORNER] = (unsigned char)((int)SKYTOP.r >> 2);
  pal[3 * menupal::INTROCORNER + 1] = (unsigned char)((int)SKYTOP.g >> 2);
  pal[3 * menupal::INTROCORNER + 2] = (unsigned char)((int)SKYTOP.b >> 2);
  std::vector<int> freeidx, usable;
  for (int i = 0; i < 256; ++i) {
    if (!menupal::is_fixed(i))
      freeidx.push_back(i);
    if (i != menupal::INTROCORNER)
      usable.push_back(i);
  }
  fit_palette(img, freeidx, pal);

  pic8 p(W, H);
  // No dither on the ground: start-up copies areas of it over others, so it must stay one flat colour.
  quantise(img, W, H, pal, usable, p, [](int, int y) { return y < GROUNDTOP - 8; });
  p.ppixel(0, 0, menupal::INTROCORNER);
  std::string path = b.work("intro.pcx");
  p.save(path.c_str(), pal);
  b.add_entry("intro.pcx", databuilder::read_file(path));
}

static datagen Intro("intro", ORDER_PALETTE, build_intro);
