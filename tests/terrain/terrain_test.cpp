// The terrain brushes: rows of runs from edges, pictures and grass, and drawing them into views.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "base/error.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"
#include "lgrfixture.h"
#include "render/terrain/ecset.h"
#include "sim/szakaszok.h"
#include "support/testsupport.h"
#include "terrainfix.h"

namespace {

const bool registered = (on_test_reset(free_all), true);

// A bare brush in pixel units, rows sorted after the edges went in.
struct rowbrush {
  explicit rowbrush(double scale = 1.0) : e{vekt2(0, 0), 400 / scale, 100 / scale, scale, false, false} {}
  ecset e;
  ~rowbrush() { // a brush is destroyed only in its finished form
    e.megszamol();
    e.deletemdarabok();
  }
  void edge(double x1, double y1, double x2, double y2) { e.addszakasz({x1, y1}, {x2 - x1, y2 - y1}); }
  std::vector<std::pair<int, pxsource>> row(int r) {
    e.rendez(r);
    std::vector<std::pair<int, pxsource>> v;
    for (int i = 0; i < e.buildruns(r); ++i)
      v.push_back({e.buildrun(r, i).x, e.buildrun(r, i).forras});
    return v;
  }
};

using nodes = std::vector<std::pair<int, pxsource>>;

TEST(BrushRows, CrossingsInOnePixel) {
  rowbrush b;
  // Two edges entering ground through the same pixel of row 30 keep one crossing.
  b.edge(100.2, 60, 100.3, 10);
  b.edge(100.31, 60, 100.4, 10);
  EXPECT_EQ(b.row(30), (nodes{{1, PX_GROUND}}));
  rowbrush c;
  // A sky spike one pixel wide: down and up through one pixel cancel.
  c.edge(200.1, 10, 200.3, 60);
  c.edge(200.35, 60, 200.45, 10);
  c.edge(50.1, 10, 50.2, 60);   // a wide sky stretch on the same rows
  c.edge(150.6, 60, 150.7, 10);
  EXPECT_EQ(c.row(40), (nodes{{1, PX_GROUND}, {50, PX_SKY}, {151, PX_GROUND}}));
}

TEST(BrushRows, HorizontalEdgesLeaveNoTrace) {
  rowbrush b;
  b.edge(20, 30.3, 300, 30.3);
  b.edge(300, 30.3, 20, 30.3004); // rises less than 0.001 pixel
  for (int r : {29, 30, 31})
    EXPECT_EQ(b.row(r), (nodes{{1, PX_GROUND}}));
}

TEST(BrushRows, APeakExactlyOnARowCrossesItTwiceOrNotAtAll) {
  // At 48 pixels a unit the rising edge reaches the peak as a sum a hair above row 30, the
  // falling edge starts from it exactly on the row: both must count it alike, or the row
  // gets one crossing and ground runs from the peak across the sky to the right.
  const double s = 48, peak = 30.5 / s, foot = 1.5958;
  for (bool ground_left : {false, true}) {
    rowbrush b(s);
    b.edge(50.2 / s, 11 / s, 50.3 / s, 90 / s); // sky from x 50 on every row the hill spans
    if (ground_left) {
      b.edge(300 / s, foot, 200 / s, peak);
      b.edge(200 / s, peak, 100 / s, foot);
    } else {
      b.edge(100 / s, foot, 200 / s, peak);
      b.edge(200 / s, peak, 300 / s, foot);
    }
    EXPECT_EQ(b.row(29), (nodes{{1, PX_GROUND}, {50, PX_SKY}})) << ground_left;
    EXPECT_EQ(b.row(30), (nodes{{1, PX_GROUND}, {50, PX_SKY}})) << ground_left;
    EXPECT_EQ(b.row(31).size(), b.row(40).size()) << ground_left;
  }
}

TEST(BrushRows, RunsAlternateAfterCleaning) {
  rowbrush b;
  b.edge(60.2, 10, 60.4, 60);  // sky
  b.edge(80.2, 10, 80.4, 60);  // sky again: dropped
  b.edge(120.6, 60, 120.2, 10); // ground
  EXPECT_EQ(b.row(35), (nodes{{1, PX_GROUND}, {60, PX_SKY}, {120, PX_GROUND}}));
}

// World point of the centre of brush pixel (X, R).
vekt2 centre(const ecset& e, int X, int R) { return e.origo + vekt2((X + 0.5) / e.s, (R + 0.5) / e.s); }

// Point in polygon with the half-pixel convention: count edges of solid polygons whose
// crossing of the centre's row lies left of it (y negated as in the brushes).
bool in_air(vekt2 p) {
  int n = 0;
  for (const gyuru* g : Ptop->polygons) {
    if (!g || g->fu)
      continue;
    for (int i = 0; i < g->pontszam; ++i) {
      vekt2 a = g->vertices[i], b = g->vertices[(i + 1) % g->pontszam];
      a.y = -a.y;
      b.y = -b.y;
      if ((a.y > p.y) != (b.y > p.y) && a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y) < p.x)
        ++n;
    }
  }
  return n % 2 == 1;
}

// The slow reference: texture pixels by the world point, then the nearest opaque picture pixel.
std::uint8_t reference(const ecset& e, int xe1, int re, int i, int j) {
  int X = xe1 + i, R = re + j;
  bool air = in_air(centre(e, X, R));
  int best = 1 << 30;
  std::uint8_t colour = air ? sky_pixel(((xe1 / 2) % FIX_SKYW + i) % FIX_SKYW, FIX_SKYH - 1 - j % FIX_SKYH)
                            : ground_pixel(X % FIX_GROUNDW, FIX_GROUNDH - 1 - R % FIX_GROUNDH);
  for (const sp* s : Ptop->pictures) {
    if (!s)
      break;
    if ((s->clipping == 1 && air) || (s->clipping == 2 && !air) || s->distance >= best)
      continue;
    const lgrpicture& k = Plgr->kepek[Plgr->pictureindex(s->picturename)];
    int px = (int)((s->r.x - e.origo.x) * e.s), py = (int)((-s->r.y - e.origo.y) * e.s);
    int u = X - px, v = py - R;
    if (u < 0 || v < 0 || u >= k.xsize || v >= k.ysize)
      continue;
    // The fixture's pictures are patterned(): colour 0 is transparent.
    std::uint8_t c = (std::uint8_t)(30 + (u * 3 + v * 5) % 40);
    if ((u * 3 + v * 5) % 9 == 0 || (u == 0 && v == 0))
      continue;
    best = s->distance;
    colour = c;
  }
  return colour;
}

std::uint8_t picpattern(int x, int y) { return (x * 3 + y * 5) % 9 == 0 ? 0 : (std::uint8_t)(30 + (x * 3 + y * 5) % 40); }

lgrfix fixture_lgr() {
  lgrfix f;
  f.add_picture("near", patterned(23, 17, picpattern), 300, 0);
  f.add_picture("far", patterned(31, 12, picpattern), 800, 0);
  f.add_picture("gpic", patterned(9, 9, picpattern), 700, 1);
  f.add_picture("onsky", patterned(14, 11, picpattern), 650, 2);
  return f;
}

void fixture_set() { fixture_lgr().save(); }

// The tag of the internal-error stop that fn ends in.
std::string internal_tag(const std::function<void()>& fn) {
  std::string e = expect_stop(fn);
  std::size_t a = e.find("\r\n");
  return a == std::string::npos ? e : e.substr(a + 2, e.find("\r\n", a + 2) - a - 2);
}

void fixture_level() {
  spit("message.inf", ""); // internal errors then name their tag
  topol* t = new_level();
  // The outer polygon holds the air; an island of ground floats in it. Both run the way
  // saved levels run: the air's left edge upward, the island's left edge downward.
  t->polygons[0] = polygon({{0.21, -4.9}, {3.01, -6.43}, {7.33, -5.12}, {6.71, 0.377}, {0.013, 0.021}});
  t->polygons[1] = polygon({{2.107, -1.911}, {4.93, -2.36}, {3.51, -3.87}});
  t->pictures[0] = picture(2.6, -2.5, "near", 300, 0);
  t->pictures[1] = picture(2.9, -2.4, "far", 800, 0);
  t->pictures[2] = picture(5.5, -0.6, "gpic", 700, 1);
  t->pictures[3] = picture(6.2, -0.2, "onsky", 650, 2);
}

TEST(BrushDrawing, MatchesTheReferenceRasteriser) {
  fixture_set();
  fixture_level();
  build_brushes(true);
  ASSERT_NE(Pecsetalso, nullptr);
  const int W = 340, H = 300;
  pic8 view(W, H);
  // Three camera places, the last back at the first: the row cursors must find their way.
  const vekt2 places[] = {{-0.31, -0.8}, {0.52, 0.3}, {-0.31, -0.8}};
  for (vekt2 o : places) {
    SCOPED_TRACE(o.x);
    view.fillbox(0, 0, W - 1, H - 1, 255);
    Pecsetalso->kitesz(false, &view, o, 0, 0, W - 1, H - 1);
    Pecsetfelso->kitesz(false, &view, o, 0, 0, W - 1, H - 1);
    int xe1 = Pecsetalso->column(o.x), re = Pecsetalso->sor(o.y);
    int bad = 0;
    for (int j = 0; j < H && bad < 5; ++j)
      for (int i = 0; i < W && bad < 5; ++i) {
        std::uint8_t want = reference(*Pecsetalso, xe1, re, i, j);
        if (view.sor[j][i] != want) {
          ++bad;
          ADD_FAILURE() << "pixel " << i << "," << j << ": " << (int)view.sor[j][i] << " want " << (int)want;
        }
      }
  }
}

TEST(BrushDrawing, SecondCursorSetAndPartialRectangle) {
  fixture_set();
  fixture_level();
  build_brushes(true);
  pic8 a(200, 100), b(200, 100);
  a.fillbox(0, 0, 199, 99, 255);
  b.fillbox(0, 0, 199, 99, 255);
  vekt2 o(1.0, -5.0);
  Pecsetalso->kitesz(false, &a, o, 0, 0, 199, 99);
  Pecsetalso->kitesz(true, &b, vekt2(0.0, -4.0), 0, 0, 199, 99);  // B elsewhere
  Pecsetalso->kitesz(true, &b, o, 50, 20, 149, 59);                 // then a part of A's view
  for (int j = 20; j <= 59; ++j)
    for (int i = 50; i <= 149; ++i)
      ASSERT_EQ(b.sor[j][i], a.sor[j - 20][i - 50]) << i << "," << j;
  EXPECT_EQ(internal_tag([&] { Pecsetalso->kitesz(false, &a, o, 10, 0, 10, 99); }), "kitesz: rectangle");
  hibavolt = false;
  // A rectangle reaching past the view picture would write outside its rows.
  EXPECT_EQ(internal_tag([&] { Pecsetalso->kitesz(false, &a, o, 0, 0, 200, 99); }), "kitesz: rectangle");
  hibavolt = false;
  EXPECT_EQ(internal_tag([&] { Pecsetalso->kitesz(false, &a, vekt2(-300, 0), 0, 0, 99, 99); }),
            "kitesz: view outside the brush");
}

TEST(BrushPictures, DepthAgainstTheBikeAndVideoDetail) {
  fixture_set();
  for (bool detail : {true, false}) {
    SCOPED_TRACE(detail);
    hibavolt = false;
    fixture_level();
    Ptop->pictures[0]->distance = 499;
    Ptop->pictures[1]->distance = 500;
    build_brushes(detail);
    const lgrpicture& nearp = Plgr->kepek[Plgr->pictureindex("near")];
    const lgrpicture& farp = Plgr->kepek[Plgr->pictureindex("far")];
    EXPECT_EQ(brush_uses(*Pecsetfelso, nearp.runs, nearp.runlength), detail);
    EXPECT_FALSE(brush_uses(*Pecsetalso, nearp.runs, nearp.runlength));
    EXPECT_EQ(brush_uses(*Pecsetalso, farp.runs, farp.runlength), detail);
    EXPECT_FALSE(brush_uses(*Pecsetfelso, farp.runs, farp.runlength));
    free_all();
  }
}

TEST(BrushPictures, PicturesNearTheBrushEdgesAreSkipped) {
  fixture_set();
  fixture_level();
  // Find the brush's origin first, then put pictures 119 and 121 pixels from its left edge,
  // and one whose right edge comes within 50 pixels of its right edge.
  build_brushes(false);
  vekt2 o = Pecsetalso->origo;
  double right = o.x + Pecsetalso->maxx / 48.0;
  torolecseteket();
  delete Pgrid;
  Pgrid = nullptr;
  delete Ptop->pictures[0];
  Ptop->pictures[0] = picture(o.x + 119.5 / 48, -2.5, "near", 300, 0);
  delete Ptop->pictures[1];
  Ptop->pictures[1] = picture(o.x + 121.5 / 48, -2.5, "far", 800, 0);
  delete Ptop->pictures[2];
  Ptop->pictures[2] = picture(right - (50 + 14.0 - 0.5) / 48, -2.5, "onsky", 650, 0);
  delete Ptop->pictures[3];
  Ptop->pictures[3] = nullptr;
  build_brushes(true);
  const lgrpicture& nearp = Plgr->kepek[Plgr->pictureindex("near")];
  const lgrpicture& farp = Plgr->kepek[Plgr->pictureindex("far")];
  const lgrpicture& edge = Plgr->kepek[Plgr->pictureindex("onsky")];
  EXPECT_FALSE(brush_uses(*Pecsetfelso, nearp.runs, nearp.runlength));
  EXPECT_TRUE(brush_uses(*Pecsetalso, farp.runs, farp.runlength));
  EXPECT_FALSE(brush_uses(*Pecsetalso, edge.runs, edge.runlength));
}

TEST(BrushBuild, TooTallLevelStops) {
  fixture_set();
  topol* t = new_level();
  spit("message.inf", "");
  t->polygons[0] = polygon({{0, 0}, {0, -240}, {10, -240}, {10, 0}});
  EXPECT_EQ(internal_tag([] { build_brushes(); }), "ecset: sorszam");
}

TEST(BrushBuild, NavigatorMarkersAndObjectPositions) {
  fixture_set();
  fixture_level();
  Ptop->objects[0] = new kerek(1.5, -1.0, KEREK_KILLER);
  Ptop->objects[1] = new kerek(2.5, -1.0, KEREK_FOOD);
  build_brushes(false);
  EXPECT_TRUE(brush_uses(*Pecsetview, Plgr->killermarker, 3));
  EXPECT_FALSE(brush_uses(*Pecsetalso, Plgr->killermarker, 3));
  EXPECT_EQ(Pecsetview->s, 48.0 / 10);
  const objectpixel k = objectpixelof(vekt2(2.5, 1.0));
  EXPECT_EQ(k.ax, (int)(48 * (2.5 - Pecsetalso->origo.x) - 20));
  EXPECT_EQ(k.ay, (int)(48 * (1.0 - Pecsetalso->origo.y) - 20));
  EXPECT_EQ(k.nx, (int)((2.5 - Pecsetview->origo.x) * 48 / 10));
  // The navigator form draws the plain navigator colours.
  pic8 v(100, 50);
  Pecsetview->kitesz_nav(false, &v, vekt2(-3, -6), 0, 0, 99, 49);
  EXPECT_EQ(v.sor[0][0], Plgr->uicolors[COLOR_NAVGROUND]);
}

TEST(BrushGrass, TilesAndFillFollowTheGrassLine) {
  lgrfix f = fixture_lgr();
  f.w.add_pcx("qgrass.pcx", solid(32, 8, 90), f.pal6);
  rawpic up(20, 51, 0), down(20, 51, 0), flat(20, 41, 0);
  for (int x = 0; x < 20; ++x) {
    up.at(x, 50 - 20 - x / 2) = 91; // a blade line rising by 10 over the tile
    down.at(x, 20 + x / 2) = 92;
    flat.at(x, 20) = 93;
  }
  f.w.add_pcx("qup_a.pcx", up, f.pal6);
  f.w.add_pcx("qdown_a.pcx", down, f.pal6);
  f.w.add_pcx("qup_flat.pcx", flat, f.pal6);
  f.save();
  fixture_level();
  // Just below the air, so the grass shows on ground.
  Ptop->polygons[2] = polygon({{0.5, 1.4}, {2.0, 0.4}, {3.5, 1.4}, {3.5, 1.9}, {0.5, 1.9}}, 1);
  build_brushes(true);
  ASSERT_TRUE(Plgr->grassdrawable);
  const lgrtexture& g = Plgr->textures[Plgr->textureindex("qgrass")];
  auto used = [](const pic8* p) {
    return brush_uses(*Pecsetalso, p->sor[0], (std::size_t)(p->sor[p->ysize - 1] - p->sor[0]) + p->xsize);
  };
  // The line climbs 48 pixels over 72 and falls again: rising and falling tiles both fit.
  ASSERT_EQ(Plgr->grasscount, 3);
  EXPECT_TRUE(used(Plgr->grasses[0].kep));
  EXPECT_TRUE(used(Plgr->grasses[1].kep));
  EXPECT_TRUE(brush_uses(*Pecsetalso, g.kep->sor[0], (std::size_t)(g.kep->sor[g.kep->ysize - 1] - g.kep->sor[0]) + g.kep->xsize));
}

TEST(BrushGrass, LowGrassPieceStops) {
  lgrfix f = fixture_lgr();
  f.w.add_pcx("qgrass.pcx", solid(32, 8, 90), f.pal6);
  f.w.add_pcx("qup_a.pcx", solid(20, 40, 0), f.pal6);
  f.w.add_pcx("qdown_a.pcx", solid(20, 45, 0), f.pal6);
  f.save();
  fixture_level();
  Ptop->polygons[2] = polygon({{0.5, -1.0}, {3.5, -1.0}, {3.5, -0.5}, {0.5, -0.5}}, 1);
  EXPECT_EQ(expect_stop([] { build_brushes(true); }), "In grass picture \r\npicture's y size is less than 41!\r\n");
}

} // namespace

namespace {

std::uint32_t be32(const std::string& s, std::size_t at) {
  return (std::uint32_t)(unsigned char)s[at] << 24 | (std::uint32_t)(unsigned char)s[at + 1] << 16 |
         (std::uint32_t)(unsigned char)s[at + 2] << 8 | (std::uint32_t)(unsigned char)s[at + 3];
}

TEST(LevelPicture, ToolWritesThePicture) {
  lgrfix().save("default");
  std::filesystem::create_directories("lev");
  {
    topol t; // the default new level: a rectangle with the exit and the start
    t.save("pic.lev");
  }
  const std::string tool = std::string(MOFL_GAMEDIR) + "/levelpic";
  ASSERT_EQ(std::system((tool + " lev/pic.lev out.png -20 -6 700 300 >/dev/null 2>&1").c_str()), 0);
  std::string png = slurp("out.png");
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(be32(png, 16), 700u);
  EXPECT_EQ(be32(png, 20), 300u);
  // Outside the margins, and a wrong command line, are refused.
  EXPECT_NE(std::system((tool + " lev/pic.lev o2.png -900 -6 100 100 >/dev/null 2>&1").c_str()), 0);
  EXPECT_NE(std::system((tool + " lev/pic.lev o3.png -20 -6 >/dev/null 2>&1").c_str()), 0);
}

} // namespace
