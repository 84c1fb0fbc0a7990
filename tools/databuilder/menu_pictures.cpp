// The menu pictures in the menu palette: the two background tiles and the helmet cursor animation.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "builder.h"
#include "ftraster.h"
#include "gfx/pic8.h"
#include "palette.h"
#include "picquant.h"
#include "platform/headless/headless.h"

namespace {

// The menu staggers tile rows by 110 pixels and the message screen by half a tile:
// at 220 wide both give a brick bond. A height of 96 keeps the dither seamless.
constexpr int TILEW = 220, TILEH = 96;
constexpr int SS = 4;  // supersampling per axis
constexpr int FRAME = 40, HELMETFRAMES = 32;
constexpr int RESTFRAME = 25;  // shown when the menus do not animate: facing the text
constexpr unsigned char HELMETKEY = respal::BLACK2;  // transparent; the helmet never uses it

struct col {
  float r, g, b;
};
col mix(col a, col b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
col scale(col a, float s) { return {a.r * s, a.g * s, a.b * s}; }
col add(col a, col b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

// The menu palette from the intro picture's trailing palette block (8-bit there).
void menu_palette(const databuilder& b, unsigned char* pal6) {
  const bytes* intro = b.entry("intro.pcx");
  if (!intro || intro->size() < 769 + PCXHEADER || (*intro)[intro->size() - 769] != PCXPALMARK)
    builder_fail("the menu pictures need intro.pcx with its palette first");
  const std::uint8_t* p = intro->data() + intro->size() - 768;
  for (int i = 0; i < 768; ++i)
    pal6[i] = (unsigned char)(p[i] >> 2);
}

std::vector<int> usable_except(std::initializer_list<int> skip) {
  std::vector<int> v;
  for (int i = 0; i < 256; ++i)
    if (std::find(skip.begin(), skip.end(), i) == skip.end())
      v.push_back(i);
  return v;
}

// One brick panel of a tile: a soft face, a bevel lit from the top left, a dark joint,
// and a faint emblem in the middle. Everything fades before the joint, so tiles meet
// without a seam.
struct tilestyle {
  col joint, face, light, shade;
  float emblem;  // brightness of the emblem over the face
  int kind;      // 0 a spoked wheel, 1 a chequered flag
};

float smooth(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

// Emblem coverage at (x, y), relative to the panel's centre.
float emblem(int kind, float x, float y) {
  float d = std::sqrt(x * x + y * y);
  if (kind == 0) {
    float ring = smooth(2.5f, 1.0f, std::fabs(d - 27)) + smooth(2.0f, 0.8f, std::fabs(d - 19)) * 0.6f;
    float hub = smooth(6.5f, 5.0f, d);
    float spokes = 0;
    if (d > 5 && d < 19) {
      float a = std::atan2(y, x);
      for (int k = 0; k < 5; ++k) {
        float s = a - (float)(k * 2 * M_PI / 5 - M_PI / 2);
        float across = std::fabs(std::sin(s)) * d;
        if (std::cos(s) > 0)
          spokes = std::max(spokes, smooth(1.8f, 0.6f, across));
      }
    }
    return std::min(1.f, ring + hub + spokes);
  }
  // A flag on a pole, waving: squares that alternate, bent by a sine.
  float pole = (x > -36 && x < -33 && y > -26 && y < 30) ? 1.f : 0.f;
  float fx = x + 32, fy = y + 24 - 3 * std::sin(fx * 0.09f);
  if (fx < 0 || fx > 62 || fy < 0 || fy > 36)
    return pole;
  int cx = (int)(fx / 10.4f), cy = (int)(fy / 12.f);
  float edge = std::min({smooth(0, 1.5f, fx), smooth(0, 1.5f, 62 - fx), smooth(0, 1.5f, fy), smooth(0, 1.5f, 36 - fy)});
  return std::max(pole, ((cx + cy) % 2 ? 1.f : 0.35f) * edge);
}

col tile_colour(const tilestyle& s, float x, float y) {
  // Distance into the panel from its nearest edge; the joint is the outer 3 pixels.
  float ex = std::min(x, TILEW - x), ey = std::min(y, TILEH - y);
  float inside = std::min(ex, ey);
  if (inside < 2.5f)
    return s.joint;
  // A gentle fall of light across the face, brighter towards the top left.
  float g = 0.5f + 0.5f * (1 - y / TILEH) * 0.6f + 0.2f * (1 - x / TILEW);
  col c = mix(scale(s.face, 0.9f), scale(s.face, 1.08f), std::clamp(g - 0.3f, 0.f, 1.f));
  // Bevel: the top and left faces catch the light, the bottom and right fall in shade.
  float bevel = 1 - smooth(2.5f, 6.5f, inside);
  if (bevel > 0) {
    bool lit = (ey < ex) ? (y < TILEH / 2) : (x < TILEW / 2);
    c = mix(c, lit ? s.light : s.shade, bevel * 0.85f);
  }
  float e = emblem(s.kind, x - TILEW / 2.f, y - TILEH / 2.f);
  if (e > 0) {
    // Embossed: the emblem itself a little brighter, its lower right rim a little darker.
    float rim = emblem(s.kind, x - TILEW / 2.f - 1.5f, y - TILEH / 2.f - 1.5f);
    c = add(c, scale(s.face, s.emblem * e));
    c = add(c, scale(s.face, -0.5f * s.emblem * std::max(0.f, rim - e)));
  }
  // A fine grain so the face is not flat; it repeats within the tile only.
  float grain = std::sin(x * 1.7f + std::sin(y * 0.9f) * 2) * std::sin(y * 2.3f + x * 0.3f);
  return add(c, scale(s.face, 0.025f * grain));
}

void make_tile(const tilestyle& s, const unsigned char* pal6, pic8& p) {
  std::vector<rgbf> img((size_t)TILEW * TILEH);
  for (int py = 0; py < TILEH; ++py)
    for (int px = 0; px < TILEW; ++px) {
      col acc{0, 0, 0};
      for (int j = 0; j < SS; ++j)
        for (int i = 0; i < SS; ++i)
          acc = add(acc, tile_colour(s, px + (i + 0.5f) / SS, py + (j + 0.5f) / SS));
      acc = scale(acc, 1.f / (SS * SS));
      img[(size_t)py * TILEW + px] = {acc.r, acc.g, acc.b};
    }
  quantise(img, TILEW, TILEH, pal6, usable_except({menupal::INTROCORNER}), p, [](int, int) { return true; });
}

// The helmet at angle a about the upright axis (0: the visor faces right), sampled at
// (x, y) of a 40 x 40 frame. Returns false outside the helmet.
bool helmet_colour(float a, float x, float y, col& out) {
  // The crown touches the frame's top row, where the menu extends it by a line.
  const float R = 17, cx = 20, cy = 17.2f;
  float u = (x - cx) / R, v = (y - cy) / R;
  float rr = u * u + v * v;
  if (rr >= 1 || v > 0.66f)
    return false;
  float z = std::sqrt(1 - rr);
  // Into the helmet's own frame: X forward, Y down, Z across.
  float X = u * std::cos(a) + z * std::sin(a), Z = -u * std::sin(a) + z * std::cos(a), Y = v;
  const col shell{214, 38, 44}, stripe{250, 246, 236}, visor{18, 26, 58}, rim{40, 34, 48}, gold{255, 196, 40};
  col base = shell;
  bool glass = false;
  if (v > 0.55f)
    base = rim;
  else if (X > 0.42f && Y > -0.34f && Y < 0.26f) {
    base = visor;
    glass = true;
  } else if (std::fabs(Z) < 0.13f && Y < 0.1f)
    base = stripe;
  else if (std::fabs(std::fabs(Z) - 0.24f) < 0.04f && Y < 0.05f)
    base = gold;
  // Lit from the top left, in front of the screen.
  float lx = -0.5f, ly = -0.65f, lz = 0.58f;
  float diff = std::max(0.f, u * lx + v * ly + z * lz);
  float hx = lx, hy = ly, hz = lz + 1;
  float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
  float spec = std::pow(std::max(0.f, (u * hx + v * hy + z * hz) / hl), glass ? 30.f : 14.f);
  col c = scale(base, 0.32f + 0.78f * diff);
  c = add(c, scale(col{255, 255, 255}, spec * (glass ? 0.9f : 0.45f)));
  if (glass)  // the sky in the visor
    c = add(c, scale(col{60, 110, 190}, std::max(0.f, -Y) * 0.6f));
  out = c;
  return true;
}

// The strip of frames, each stored upside down: the menu turns the picture over when it
// cuts the frames, and the helmet must then stand upright.
void make_helmet(const unsigned char* pal6, std::vector<rgbf>& upright, pic8& p) {
  const int W = FRAME * HELMETFRAMES, H = FRAME;
  std::vector<rgbf> img((size_t)W * H);
  std::vector<float> cover((size_t)W * H);
  for (int f = 0; f < HELMETFRAMES; ++f) {
    float a = (float)(2 * M_PI * (f - RESTFRAME) / HELMETFRAMES);
    for (int py = 0; py < H; ++py)
      for (int px = 0; px < FRAME; ++px) {
        col acc{0, 0, 0};
        int n = 0;
        for (int j = 0; j < SS; ++j)
          for (int i = 0; i < SS; ++i) {
            col c;
            if (helmet_colour(a, px + (i + 0.5f) / SS, py + (j + 0.5f) / SS, c)) {
              acc = add(acc, c);
              ++n;
            }
          }
        size_t k = (size_t)py * W + f * FRAME + px;
        cover[k] = (float)n / (SS * SS);
        img[k] = n ? rgbf{acc.r / n, acc.g / n, acc.b / n} : rgbf{0, 0, 0};
      }
  }
  // A dark outline one pixel round the shape keeps it crisp on any background.
  std::vector<bool> solid((size_t)W * H), edge((size_t)W * H);
  for (size_t k = 0; k < solid.size(); ++k)
    solid[k] = cover[k] >= 0.5f;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      size_t k = (size_t)y * W + x;
      if (solid[k])
        continue;
      int fx = x % FRAME;
      for (int dy = -1; dy <= 1 && !edge[k]; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = fx + dx, ny = y + dy;
          if (nx >= 0 && nx < FRAME && ny >= 0 && ny < H && solid[(size_t)ny * W + x + dx]) {
            edge[k] = true;
            break;
          }
        }
    }
  std::vector<int> usable = usable_except({menupal::INTROCORNER, HELMETKEY, respal::BLACK});
  upright = img;
  std::vector<rgbf> flat(img.size());
  for (size_t k = 0; k < img.size(); ++k)
    flat[k] = img[k];
  pic8 q(W, H);
  quantise(flat, W, H, pal6, usable, q, [](int, int) { return false; });
  int dark = nearest(pal6, usable, 34, 18, 30);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      size_t k = (size_t)y * W + x;
      unsigned char c = solid[k] ? q.gpixel(x, y) : edge[k] ? (unsigned char)dark : HELMETKEY;
      p.ppixel(x, H - 1 - y, c);
      upright[k] = solid[k] || edge[k] ? rgbf{(float)pal6[3 * c] * 4, (float)pal6[3 * c + 1] * 4, (float)pal6[3 * c + 2] * 4}
                                       : rgbf{-1, -1, -1};
    }
  // The key the menu takes from the top-left pixel, before the turn or after it.
  p.ppixel(0, 0, HELMETKEY);
  p.ppixel(0, H - 1, HELMETKEY);
}

void add_picture(databuilder& b, const char* name, pic8& p, const unsigned char* pal6) {
  std::string path = b.work(name);
  p.save(path.c_str(), pal6);
  b.add_entry(name, databuilder::read_file(path));
}

// A look at the pictures together as the menu composes them, for people: work/menu_look.png.
void write_look(const databuilder& b, const pic8& front, const pic8& back, const std::vector<rgbf>& helmet,
                const unsigned char* pal6) {
  const int W = 640, H = 480;
  auto tile_at = [&](const pic8& t, int x, int y) {
    int row = (y + 47) / TILEH, ty = (y + 47) % TILEH;
    int tx = ((x + row * 110) % TILEW + TILEW) % TILEW;
    return t.gpixel(tx, ty);
  };
  struct ballat {
    float x, y, r, a;
  } balls[] = {{150, 140, 50, 0.4f}, {470, 300, 30, 2.0f}, {330, 420, 24, 1.1f}, {560, 110, 50, 3.0f}};
  ftface face(std::string(DEJAVU_DIR) + "DejaVuSansCondensed-Bold.ttf", 24);
  const char* lines[] = {"Main Menu", "Play", "Replay", "Options", "Best Times", "Quit"};
  std::vector<ftmask> fill, edge;
  std::vector<int> bases;
  for (const char* l : lines) {
    int base, base2;
    fill.push_back(text_mask(face, l, 0, base, 2));
    edge.push_back(text_mask(face, l, 1.25f, base2, 2));
    bases.push_back(base - base2);
  }
  headless::write_png(b.work("menu_look.png").c_str(), W, H, [&](int y, std::uint8_t* row) {
    for (int x = 0; x < W; ++x) {
      bool inback = false;
      for (const ballat& s : balls) {
        float dx = x - s.x, dy = y - s.y;
        if (dx * dx + dy * dy <= s.r * s.r) {
          inback = true;
          for (float sg : {-1.f, 1.f}) {
            float mx = s.x + sg * 0.5f * s.r * std::cos(s.a), my = s.y + sg * 0.5f * s.r * std::sin(s.a);
            if ((x - mx) * (x - mx) + (y - my) * (y - my) <= s.r * s.r / 16)
              inback = false;
          }
        }
      }
      unsigned char c = tile_at(inback ? back : front, x, y);
      col rgb{(float)pal6[3 * c] * 4, (float)pal6[3 * c + 1] * 4, (float)pal6[3 * c + 2] * 4};
      for (int i = 0; i < 6; ++i) {
        int tx = i == 0 ? 320 - fill[i].w / 2 : 110, ty = i == 0 ? 30 : 110 + 50 * (i - 1);
        float e = edge[i].at(x - tx + (edge[i].w - fill[i].w) / 2, y - ty + bases[i]);
        float f = fill[i].at(x - tx, y - ty);
        rgb = mix(mix(rgb, col{0, 0, 0}, e), col{255, 255, 255}, f);
      }
      // The cursor on "Play", and a strip of every frame along the bottom.
      auto frame_px = [&](int f, int fx, int fy) {
        return helmet[(size_t)fy * FRAME * HELMETFRAMES + f * FRAME + fx];
      };
      int hx = x - 60, hy = y - 103;
      if (hx >= 0 && hx < FRAME && hy >= 0 && hy < FRAME && frame_px(RESTFRAME, hx, hy).r >= 0) {
        rgbf p = frame_px(RESTFRAME, hx, hy);
        rgb = {p.r, p.g, p.b};
      }
      if (y >= 436 && y < 436 + FRAME && x < 16 * FRAME) {
        rgbf p = frame_px(x / FRAME * 2, x % FRAME, y - 436);
        if (p.r >= 0)
          rgb = {p.r, p.g, p.b};
      }
      row[3 * x] = (std::uint8_t)std::clamp(rgb.r, 0.f, 255.f);
      row[3 * x + 1] = (std::uint8_t)std::clamp(rgb.g, 0.f, 255.f);
      row[3 * x + 2] = (std::uint8_t)std::clamp(rgb.b, 0.f, 255.f);
    }
  });
}

void build_menu_pictures(databuilder& b) {
  unsigned char pal6[768];
  menu_palette(b, pal6);
  // Calm and mid-dark under white letters: a cool front, a warm back that the balls open.
  const tilestyle front{{22, 28, 52}, {52, 66, 112}, {84, 102, 156}, {32, 40, 74}, 0.16f, 0};
  const tilestyle back{{60, 28, 16}, {146, 86, 44}, {190, 124, 70}, {100, 54, 26}, 0.3f, 1};
  pic8 t1(TILEW, TILEH), t2(TILEW, TILEH), helmet(FRAME * HELMETFRAMES, FRAME);
  make_tile(front, pal6, t1);
  make_tile(back, pal6, t2);
  std::vector<rgbf> upright;
  make_helmet(pal6, upright, helmet);
  add_picture(b, "szoveg1.pcx", t1, pal6);
  add_picture(b, "szoveg2.pcx", t2, pal6);
  add_picture(b, "sisak.pcx", helmet, pal6);
  write_look(b, t1, t2, upright, pal6);
}

}  // namespace

static datagen g("menu pictures", ORDER_CONTENT, build_menu_pictures);
