// levelpic: renders a level (or a sheet of all internal levels) with the terrain brushes, objects and bike into a PNG.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "data/qopen.h"
#include "gfx/abc8.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"
#include "level/levformat.h"
#include "level/topol.h"
#include "platform/headless/headless.h"
#include "play/load/loadlevel.h"
#include "play/load/picfit.h"
#include "render/drawbike.h"
#include "render/terrain/ecset.h"
#include "sim/motor.h"
#include "sim/szakaszok.h"
#include "sim/world.h"
#include "toolrun.h"

static const char* const USAGE =
    "usage: levelpic LEVEL.lev OUT.png [--width N] [detail]\n"
    "       levelpic LEVEL.lev OUT.png X Y W H [detail]\n"
    "       levelpic --sheet OUT.png [--width N]\n"
    "  The first form pictures the whole level N pixels wide (default 1600). The second renders\n"
    "  W x H pixels whose upper-left corner is the level point (X, Y) (level units, y downward,\n"
    "  as in the editor) at 48 pixels per unit. Both draw ground, sky, pictures, grass, the\n"
    "  objects and the bike at its start pose, and mark gravity food with an arrow, in the\n"
    "  level's graphics set from lgr/ (of the working directory when it has one, else beside\n"
    "  this program). detail: 'high' (default) or 'low' (only ground and sky).\n"
    "  --sheet pictures every internal level of mofl.res in a grid with its number and title,\n"
    "  N pixels wide in all (default 1600).\n";

namespace {

constexpr double ZOOM = 48.0;
constexpr double FITMARGIN = 1.0; // level units around a whole level

struct rgbpic {
  int w = 0, h = 0;
  std::vector<std::uint8_t> px; // rows top first, 3 bytes a pixel
  rgbpic(int w_, int h_) : w(w_), h(h_), px(std::size_t(w_) * h_ * 3, 0) {}
  std::uint8_t* at(int x, int y) { return &px[(std::size_t(y) * w + x) * 3]; }
};

bool write_png(const char* path, rgbpic& p) {
  return headless::write_png(path, p.w, p.h, [&](int y, std::uint8_t* row) { std::memcpy(row, p.at(0, y), p.w * 3u); });
}

// The game's sky is fixed to the screen and only as tall as its texture, which fills a
// 480-row view. A taller picture would show the texture again above it; instead the top
// rows of the sky carry on upward.
void tall_sky(int h) {
  pic8* sk = Plgr->skypic;
  if (!sk || sk->ysize >= h)
    return;
  pic8* t = new pic8(sk->xsize, h);
  const int keep = sk->ysize, band = keep < 4 ? keep : 4; // whole dither cycles
  for (int y = 0; y < h; ++y) {
    int from = y < keep ? y : keep - band + (y - keep) % band;
    std::memcpy(t->sor[y], sk->sor[from], (size_t)sk->xsize);
  }
  delete sk;
  Plgr->skypic = t;
}

// The bike as a ride starts: its front (left) wheel on the start object.
bool start_bike(motor& m) {
  const kerek* s = nullptr;
  for (int i = 0; i < MAXKEREK; ++i)
    if (Ptop->objects[i] && Ptop->objects[i]->tipus == KEREK_START)
      s = Ptop->objects[i];
  if (!s)
    return false;
  motor_alapallas(m);
  vekt2 off = vekt2(s->r.x, -s->r.y) - m.front.r;
  m.body.r = m.body.r + off;
  m.front.r = m.front.r + off;
  m.rear.r = m.rear.r + off;
  m.rider = m.rider + off;
  fejkozeppont(m);
  return true;
}

// Renders W x H pixels at 48 per unit from the level point (X, Y) (y downward) of the
// current level, whose brushes are built. Null (with the fault told) outside the margins.
std::unique_ptr<pic8> render(double X, double Y, int W, int H) {
  tall_sky(H);
  ecset& lo = *Pecsetalso;
  // The view's lower-left corner in the brushes' frame (y up).
  vekt2 o(X, -(Y + H / ZOOM));
  int xe = lo.column(o.x), re = lo.sor(o.y);
  if (xe < 20 || xe + W > lo.maxx - 20 || re < 20 || re + H > lo.sorszam - 20) {
    tool_fault("the rectangle leaves the level's margins (%g x %g units around it)", 10000 / ZOOM, 1000 / ZOOM);
    return nullptr;
  }
  auto out = std::make_unique<pic8>(W, H);
  motor bike;
  bool hasbike = start_bike(bike);
  // The sky and ground rows are good for 640 pixels at a time.
  for (int x0 = 0; x0 < W; x0 += 640) {
    int w = W - x0 < 640 ? W - x0 : 640;
    if (w < 2)
      w = 2, x0 = W - 2;
    vekt2 oo(o.x + x0 / ZOOM, o.y);
    lo.kitesz(false, out.get(), oo, x0, 0, x0 + w - 1, H - 1);
    int vx = lo.column(oo.x), vy = lo.sor(oo.y);
    pic8 strip(w, H); // each stretch of columns clips what is drawn on it
    for (int r = 0; r < H; ++r)
      std::memcpy(strip.sor[r], out->sor[r] + x0, (size_t)w);
    for (int i = 0; i < MAXKEREK && Ptop->objects[i]; ++i) {
      const kerek& k = *Ptop->objects[i];
      anim* a = k.tipus == KEREK_EXIT     ? Plgr->exit
                : k.tipus == KEREK_KILLER ? Plgr->killer
                : k.tipus == KEREK_FOOD   ? Plgr->food[(k.animation < 0 ? 0 : k.animation) % Plgr->foodcount]
                                          : nullptr;
      if (!a)
        continue;
      objectpixel kp = objectpixelof(vekt2(k.r.x, -k.r.y));
      int px = kp.ax - vx, py = kp.ay - vy;
      if (px < -40 || px >= w || py < -40 || py >= H)
        continue;
      blt8(&strip, a->frame(0), px, py);
    }
    if (hasbike)
      drawbike(&strip, oo, ZOOM, bike, bikedrawinfo{}, Plgr->bikes[0], Plgr->flag);
    for (int r = 0; r < H; ++r)
      std::memcpy(out->sor[r] + x0, strip.sor[r], (size_t)w);
    Pecsetfelso->kitesz(false, out.get(), oo, x0, 0, x0 + w - 1, H - 1);
  }
  return out;
}

// The picture (rows bottom-up, the set's palette) scaled to W x H: each output pixel the
// mean of the pixels it covers, or the nearest one when enlarging.
rgbpic to_rgb(const pic8& p, int W, int H) {
  rgbpic out(W, H);
  const unsigned char* pal = Plgr->paltomb;
  for (int y = 0; y < H; ++y) {
    int y1 = int(std::floor(double(y) * p.ysize / H)), y2 = int(std::floor(double(y + 1) * p.ysize / H));
    if (y2 <= y1)
      y2 = y1 + 1;
    for (int x = 0; x < W; ++x) {
      int x1 = int(std::floor(double(x) * p.xsize / W)), x2 = int(std::floor(double(x + 1) * p.xsize / W));
      if (x2 <= x1)
        x2 = x1 + 1;
      unsigned sum[3] = {}, n = 0;
      for (int sy = y1; sy < y2; ++sy) {
        const unsigned char* row = p.sor[p.ysize - 1 - sy];
        for (int sx = x1; sx < x2; ++sx, ++n)
          for (int k = 0; k < 3; ++k)
            sum[k] += pal[3 * row[sx] + k] * 4u;
      }
      for (int k = 0; k < 3; ++k)
        out.at(x, y)[k] = std::uint8_t(sum[k] / n);
    }
  }
  return out;
}

void dot(rgbpic& p, int x, int y, std::uint8_t v) {
  if (x >= 0 && y >= 0 && x < p.w && y < p.h)
    std::memset(p.at(x, y), v, 3);
}

// An arrow from the centre (cx, cy) a length len in the direction (dx, dy): white on a
// dark outline, so that it shows on sky and ground alike.
void arrow(rgbpic& p, double cx, double cy, double dx, double dy, double len) {
  const double half = len / 2, head = len * 0.45, width = std::fmax(1.0, len / 10);
  double tx = cx + dx * half, ty = cy + dy * half; // the tip
  auto inside = [&](double x, double y, double grow) {
    // The shaft: from the tail to the head's base.
    double u = (x - (cx - dx * half)) * dx + (y - (cy - dy * half)) * dy, v = -(x - cx) * dy + (y - cy) * dx;
    if (u >= -grow && u <= len - head + grow && std::fabs(v) <= width + grow)
      return true;
    // The head: a triangle narrowing to the tip.
    double back = (tx - x) * dx + (ty - y) * dy, side = std::fabs(-(x - tx) * dy + (y - ty) * dx);
    return back >= -grow && back <= head + grow && side <= back * 0.7 + grow;
  };
  int r = int(len) + 3;
  for (int pass = 0; pass < 2; ++pass)
    for (int y = int(cy) - r; y <= int(cy) + r; ++y)
      for (int x = int(cx) - r; x <= int(cx) + r; ++x)
        if (inside(x + 0.5, y + 0.5, pass ? 0.0 : 1.5))
          dot(p, x, y, pass ? 255 : 0);
}

// Gravity food gets an arrow in the direction its gravity pulls.
void gravity_arrows(rgbpic& p, double X, double Y, double scale) {
  static const double DIR[5][2] = {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}}; // y downward
  double len = std::fmax(12.0, 0.9 * scale);
  for (int i = 0; i < MAXKEREK && Ptop->objects[i]; ++i) {
    const kerek& k = *Ptop->objects[i];
    if (k.tipus != KEREK_FOOD || k.foodkind < FOOD_UP || k.foodkind > FOOD_RIGHT)
      continue;
    arrow(p, (k.r.x - X) * scale, (k.r.y - Y) * scale, DIR[k.foodkind][0], DIR[k.foodkind][1], len);
  }
}

// Makes the level current for drawing: its set, the pictures' fit, grid and brushes.
void prepare(bool high) {
  loadlgrfile(Ptop->lgrname);
  pic_selejtez(Ptop, Plgr, 1.0 / ZOOM);
  setlevel(Ptop);
  betoltecseteket(ZOOM, high);
}

// The whole current level scaled to width W.
bool whole(rgbpic*& out, int W, int maxH = 0) {
  double minx, miny, maxx, maxy;
  Ptop->bounds(false, minx, miny, maxx, maxy);
  double sx0 = minx, sx1 = maxx, sy0 = miny, sy1 = maxy;
  Ptop->bounds(true, minx, miny, maxx, maxy);
  // Objects and pictures beyond the polygons are shown too, as far as the brushes reach.
  minx = std::fmax(minx, sx0 - 150), maxx = std::fmin(maxx, sx1 + 150);
  miny = std::fmax(miny, sy0 - 15), maxy = std::fmin(maxy, sy1 + 15);
  for (int i = 0; i < MAXSPRITE && Ptop->pictures[i]; ++i) {
    const sp& s = *Ptop->pictures[i];
    maxx = std::fmin(std::fmax(maxx, s.r.x + s.szel), sx1 + 150);
    maxy = std::fmin(std::fmax(maxy, s.r.y + s.mag), sy1 + 15);
  }
  double X = minx - FITMARGIN, Y = miny - FITMARGIN;
  int w48 = int(std::ceil((maxx - minx + 2 * FITMARGIN) * ZOOM)), h48 = int(std::ceil((maxy - miny + 2 * FITMARGIN) * ZOOM));
  auto pic = render(X, Y, w48, h48);
  if (!pic)
    return false;
  double scale = double(W) / w48 * ZOOM; // output pixels a unit
  int H = std::max(1, int(std::lround(h48 * double(W) / w48)));
  if (maxH && H > maxH) {
    scale *= double(maxH) / H;
    W = std::max(1, int(std::lround(w48 * scale / ZOOM)));
    H = maxH;
  }
  out = new rgbpic(to_rgb(*pic, W, H));
  gravity_arrows(*out, X, Y, scale);
  return true;
}

// Glyphs of the small font drawn white, z times their size, at (x, y) (top of the text).
// The glyphs' colours are the menu palette's: a pixel is ink when it covers both of two
// different backgrounds.
void label(rgbpic& p, abc8& font, int x, int y, int maxw, int z, const char* text) {
  int w = font.len(text) + 4;
  if (w < 2)
    return;
  pic8 t0(w, 24), t1(w, 24);
  for (int r = 0; r < 24; ++r) {
    std::memset(t0.sor[r], 0, (size_t)w);
    std::memset(t1.sor[r], 255, (size_t)w);
  }
  font.write(&t0, 2, 6, text);
  font.write(&t1, 2, 6, text);
  auto ink = [&](int r, int c) { return t0.sor[r][c] != 0 || t1.sor[r][c] != 255; };
  int top = 24; // the text's top row goes to y
  for (int r = 0; r < 24 && top == 24; ++r)
    for (int c = 0; c < w; ++c)
      if (ink(r, c))
        top = r;
  for (int r = top; r < 24; ++r)
    for (int c = 0; c < w && z * c + z - 1 < maxw; ++c)
      if (ink(r, c))
        for (int k = 0; k < z * z; ++k)
          dot(p, x + z * c + k % z, y + z * (r - top) + k / z, 255);
}

int sheet(const std::string& out_path, int W) {
  initqopen();
  abc8 font("kisbetu1.abc");
  font.set(1);
  const int cols = 5, gap = 6, labelh = 30;
  const int cellw = (W - gap * (cols + 1)) / cols, cellh = cellw * 3 / 4;
  const int zoomtext = cellw >= 300 ? 2 : 1; // a title of 30 characters fits its cell
  if (cellw < 40)
    return tool_fault("--width %d leaves no room for %d levels a row", W, cols);
  const int rows = (INTERNALLEVELS + cols - 1) / cols;
  rgbpic s(W, rows * (cellh + labelh + gap) + gap);
  for (std::uint8_t& b : s.px)
    b = 24;
  for (int n = 1; n <= INTERNALLEVELS; ++n) {
    const std::string file = level_internal_name(n);
    const char* name = file.c_str();
    delete Ptop;
    Ptop = readlevel(name);
    int cx = gap + ((n - 1) % cols) * (cellw + gap), cy = gap + ((n - 1) / cols) * (cellh + labelh + gap);
    char text[64];
    std::snprintf(text, sizeof text, "%d. %s", n, internaltitle(n - 1));
    label(s, font, cx, cy + 4, cellw, zoomtext, text);
    if (Ptop->hibas) {
      label(s, font, cx, cy + labelh + 10, cellw, zoomtext, "topology errors");
      continue;
    }
    prepare(true);
    rgbpic* cell = nullptr;
    if (!whole(cell, cellw, cellh))
      return 1;
    int ox = cx + (cellw - cell->w) / 2, oy = cy + labelh;
    for (int y = 0; y < cell->h; ++y)
      std::memcpy(s.at(ox, oy + y), cell->at(0, y), cell->w * 3u);
    delete cell;
  }
  if (!write_png(out_path.c_str(), s))
    return tool_fault("cannot write %s", out_path.c_str());
  return 0;
}

bool number(const char* s, int& v) {
  char* end;
  long n = std::strtol(s, &end, 10);
  if (*s == 0 || *end || n < 16 || n > 20000)
    return false;
  v = int(n);
  return true;
}

} // namespace

int main(int argc, char** argv) {
  tool_start("levelpic");
  std::vector<std::string> a(argv + 1, argv + argc);
  int width = 1600;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] == "--width") {
      if (i + 1 >= a.size() || !number(a[i + 1].c_str(), width))
        return tool_usage(USAGE);
      a.erase(a.begin() + i, a.begin() + i + 2);
      break;
    }
  const bool sheetmode = a.size() == 2 && a[0] == "--sheet";
  const bool rect = a.size() == 6 || a.size() == 7;
  if (!sheetmode && !rect && a.size() != 2 && a.size() != 3)
    return tool_usage(USAGE);
  const std::string detail = rect ? (a.size() == 7 ? a[6] : "") : (a.size() == 3 ? a[2] : "");
  const bool high = detail != "low";
  std::error_code ec;
  const std::string out_path = std::filesystem::absolute(a[1], ec).string();
  std::vector<std::uint8_t> data;
  std::string why;
  if (!sheetmode && !tool_read(a[0], data, why, LEV_MAXSIZE))
    return tool_fault("%s", why.c_str());
  if (!tool_enter_game_dir())
    return 1;
  headless backend;
  Platform = &backend;
  try {
    if (sheetmode)
      return sheet(out_path, width);
    Ptop = new topol(data.data(), data.size(), a[0].c_str(), data.size() >= 3 && !std::memcmp(data.data(), "@@^", 3));
    prepare(high);
    if (!rect) {
      rgbpic* p = nullptr;
      if (!whole(p, width))
        return 1;
      std::unique_ptr<rgbpic> keep(p);
      if (!write_png(out_path.c_str(), *p))
        return tool_fault("cannot write %s", a[1].c_str());
      return 0;
    }
    const double X = std::atof(a[2].c_str()), Y = std::atof(a[3].c_str());
    const int W = std::atoi(a[4].c_str()), H = std::atoi(a[5].c_str());
    if (W < 2 || H < 2 || W > 20000 || H > 20000)
      return tool_usage(USAGE);
    auto pic = render(X, Y, W, H);
    if (!pic)
      return 1;
    rgbpic out = to_rgb(*pic, W, H);
    gravity_arrows(out, X, Y, ZOOM);
    if (!write_png(out_path.c_str(), out))
      return tool_fault("cannot write %s", a[1].c_str());
  } catch (const program_exit&) {
    return 1; // the stop has told its fault
  }
  return 0;
}
