// The game view: layout and screen sizes, split screen, objects and navigator, clocks, screenshots.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"
#include "play/load/loadlevel.h"
#include "level/topol.h"
#include "viewfix.h"
#include "platform/display.h"
#include "render/view.h"
#include "sim/ridestep.h"
#include "play/ride/lejatszo.h"
#include "support/testsupport.h"

namespace {

using namespace viewfix;

// Both keys stop at a limit: five viewlarger calls from VIEWMAX leave the full 640 by 480, and ten
// viewsmaller calls end at 448 by 336, 0.7 of each side. That view is centred, so x1 = (640 - 448)
// / 2 = 96 and y1 = (480 - 336) / 2 = 72.
TEST(Elrendezes, ScreenSizeKeysStayWithinTheirLimits) {
  Screensize = VIEWMAX;
  for (int i = 0; i < 5; i++)
    viewlarger();
  makelayout(false);
  EXPECT_EQ(Layout.W, 640);
  EXPECT_EQ(Layout.H, 480);
  EXPECT_EQ(Layout.nm, 40);
  EXPECT_EQ(Redrawcount, REDRAWFRAMES);
  for (int i = 0; i < 10; i++)
    viewsmaller();
  makelayout(false);
  EXPECT_EQ(Layout.W, 448);
  EXPECT_EQ(Layout.H, 336);
  EXPECT_EQ(Layout.x1, 96);
  EXPECT_EQ(Layout.y1, 72);
  // Split screen gives each half (480 - 12) / 2 = 234 rows although Screensize is still at its
  // smallest: 246 to 479 for the upper half, 0 to 233 for the lower one, with 12 rows between
  // them.
  makelayout(true);
  EXPECT_EQ(Layout.H, 234);
  EXPECT_EQ(Layout.y1, 246);
  EXPECT_EQ(Layout.y2, 479);
  EXPECT_EQ(Layout.by1, 0);
  EXPECT_EQ(Layout.by2, 233);
  EXPECT_EQ(Layout.bx1, Layout.x1);
  // Screensize is a global, so the full view is put back for the tests that run after this one.
  Screensize = VIEWMAX;
}

TEST(Ora, DigitSizesFollowTheViewHeight) {
  struct eset {
    int H, szel, mag;
  };
  for (eset e : {eset{480, 12, 35}, eset{234, 6, 17}}) {
    // The picture is all colour 0 and neg maps 0 to 1, so a pixel of value 1 can only come from
    // the clock.
    pic8 v(640, e.H);
    v.fillbox(0, 0, 639, e.H - 1, 0);
    unsigned char neg[256] = {};
    neg[0] = 1;
    drawclock(&v, "88:88:88", 100, e.H, neg);
    // Only the first digit's cell is scanned: 16 columns at height 480, and 7 at height 234, where
    // 16 * 0.4875 = 7.8 is cut down. An 8 lights all its segments, so the box around its pixels is
    // the full digit size.
    const int sv = (int)(16 * (e.H / 480.0));
    int x0 = 9999, x1 = -1, y0 = 9999, y1 = -1;
    for (int y = 0; y < e.H; y++)
      for (int x = 100; x < 100 + sv; x++)
        if (v.sor[y][x] == 1) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
    EXPECT_EQ(x1 - x0 + 1, e.szel) << e.H;
    EXPECT_EQ(y1 - y0 + 1, e.mag) << e.H;
    // Row 420 scales with the height too: at 234 it is 204.75, cut to 204.
    EXPECT_EQ(y0, (int)(420 * (e.H / 480.0))) << e.H;
  }
  // A segment pixel takes the contrast colour of what it covers.
  pic8 v(640, 480);
  v.fillbox(0, 0, 639, 479, 7);
  unsigned char neg[256] = {};
  neg[7] = 9;
  drawclock(&v, "00:00:01", 0, 480, neg);
  EXPECT_EQ(v.sor[420][1], 9); // the bottom segment of the first 0
  // The digit is 35 rows high from row 420, so 17 rows up is its middle. It keeps the background's
  // 7, where an 8 would show 9.
  EXPECT_EQ(v.sor[420 + 17][1], 7); // no middle segment in a 0

  std::string e = expect_named_stop([] {
    pic8 w(640, 480);
    unsigned char n[256] = {};
    drawclock(&w, "00:0x:00", 0, 480, n);
  });
  EXPECT_EQ(e, internal_stop("kiegydigit: nem szamjegy!"));
}

// The names snap00 to snap12 are taken by one-letter files, so the picture has to go to the first
// free number, 13, and leave the others as they are.
TEST(Kepernyokep, NeverOverwritesAndKeepsTheScreenUpright) {
  for (int i = 0; i <= 12; i++) {
    char n[16];
    std::snprintf(n, sizeof n, "snap%02d.pcx", i);
    spit(n, "x");
  }
  pic8 s(640, 480);
  s.fillbox(0, 0, 639, 479, 3);
  s.sor[479][5] = 9; // the top line of a bottom-up screen
  Screenshotasked = true;
  kepernyokep(&s);
  EXPECT_FALSE(Screenshotasked);
  EXPECT_EQ(slurp("snap00.pcx"), "x");
  EXPECT_EQ(slurp("snap12.pcx"), "x");
  std::FILE* f = std::fopen("snap13.pcx", "rb");
  ASSERT_NE(f, nullptr);
  pic8 be("snap13.pcx", f);
  std::fclose(f);
  // The file is read back top row first: the 9 set in row 479 of the screen comes back in row 0,
  // and the screen's bottom row in row 479.
  EXPECT_EQ(be.gpixel(5, 0), 9);
  EXPECT_EQ(be.gpixel(5, 479), 3);
  EXPECT_EQ(s.sor[479][5], 9); // rows back in their order
}

// A ride's first frames drawn straight from the ride set-up.
struct NezetTest : testing::Test {
  ridedata d;
  viewinput be;
  void SetUp() override { kornyezet(); }
  // The level is written before it is loaded, and the ride starts on the loaded level. SetUp
  // leaves Redrawcount at 0, so it is raised here to make the first drawview calls paint
  // everything. egyjatekos picks one rider or two; both bikes are put in the input either way.
  void indit(int egyjatekos, const std::function<void(topol&)>& f = nullptr) {
    szint_ir("nezet.lev", f);
    ASSERT_EQ(floadlevel_p("nezet.lev"), 1);
    ridestart(d, egyjatekos, 0);
    Plgr->pal->set();
    be = viewinput();
    be.ketjatekos = !egyjatekos;
    be.j[0].m = &Bikea;
    be.j[1].m = &Bikeb;
    Redrawcount = REDRAWFRAMES;
  }
  void TearDown() override { rideabort(d); }
  // The last presented frame, y counted upward like the view.
  unsigned char px(int x, int y) { return hl().frames.back().pixels[(size_t)(479 - y) * 640 + x]; }
  // Both corners are inclusive, so the count over (0, 234) to (639, 245) can reach 640 * 12 =
  // 7680.
  int szamol(unsigned char c, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++)
        n += px(x, y) == c;
    return n;
  }
};

TEST_F(NezetTest, SmallerViewIsFramedInEveryBuffer) {
  indit(1);
  viewsmaller();
  // Two frames more than REDRAWFRAMES are drawn and the last two are checked, so a frame painted
  // into only one of two alternating buffers would show up as wrong pixels.
  for (int i = 0; i < REDRAWFRAMES + 2; i++)
    drawview(be);
  ASSERT_GE(hl().frames.size(), 2u);
  const viewlayout n = Layout;
  for (int k = 0; k < 2; k++) {
    const auto& f = hl().frames[hl().frames.size() - 1 - k];
    int rossz = 0;
    for (int y = 0; y < 480; y++)
      for (int x = 0; x < 640; x++) {
        // The stored row counts down from the top while the layout counts up from the bottom,
        // hence 479 - y.
        bool benn = x >= n.x1 && x <= n.x2 && 479 - y >= n.y1 && 479 - y <= n.y2;
        if (!benn)
          rossz += f.pixels[(size_t)y * 640 + x] != KERET;
      }
    EXPECT_EQ(rossz, 0) << k;
  }
  EXPECT_GT(szamol(EG, n.x1, n.y1, n.x2, n.y2), 1000);
  Screensize = VIEWMAX;
}

TEST_F(NezetTest, SplitScreenPutsAOnTopAndHidingGivesTheOtherTheWholeScreen) {
  indit(0);
  // Move B far away, so each half shows only its own bike.
  const vekt2 el(40.0, 0.0);
  // Every part of B, rider and head included, moves by the same vector, so the bike keeps its
  // shape.
  Bikeb.body.r = Bikeb.body.r + el;
  Bikeb.front.r = Bikeb.front.r + el;
  Bikeb.rear.r = Bikeb.rear.r + el;
  Bikeb.rider = Bikeb.rider + el;
  Bikeb.head = Bikeb.head + el;
  drawview(be);
  EXPECT_EQ(szamol(KERET, 0, 234, 639, 245), 640 * 12);
  EXPECT_GT(szamol(CSEMPE1, 0, 246, 639, 479), 100);
  EXPECT_EQ(szamol(CSEMPE2, 0, 246, 639, 479), 0);
  EXPECT_GT(szamol(CSEMPE2, 0, 0, 639, 233), 100);
  EXPECT_EQ(szamol(CSEMPE1, 0, 0, 639, 233), 0);

  be.j[0].latszik = 0;
  // latszik is changed directly here, so the full redraw is asked for by hand. The strip between
  // the halves must then be painted over, which is why no KERET pixel may remain.
  Redrawcount = REDRAWFRAMES;
  drawview(be);
  EXPECT_EQ(szamol(KERET, 0, 0, 639, 479), 0);
  EXPECT_GT(szamol(CSEMPE2, 0, 0, 639, 479), 100);
  EXPECT_EQ(szamol(CSEMPE1, 0, 0, 639, 479), 0);

  be.j[1].latszik = 0;
  EXPECT_EQ(expect_named_stop([&] { drawview(be); }), internal_stop("nezetrajz: egyik nezet sem latszik!"));
}

TEST_F(NezetTest, EatenFoodLeavesViewAndNavigator) {
  indit(1, [](topol& t) { t.objects[2] = new kerek(6.0, 0.5, KEREK_FOOD); });
  drawview(be);
  // The counts are split at the top of the navigator: food pictures are looked for above it, and
  // the navigator's mark for food, 8 pixels in all, from row 0 up to it.
  const int nav = Layout.nh + 1;
  EXPECT_GT(szamol(KAJA, 0, nav + 1, 639, 479), 200);
  EXPECT_EQ(szamol(JELKAJA, 0, 0, 639, nav), 8);
  for (kerek* k : Ptop->objects)
    if (k && k->tipus == KEREK_FOOD)
      k->aktiv = 0; // eaten
  drawview(be);
  EXPECT_EQ(szamol(KAJA, 0, 0, 639, 479), 0);
  EXPECT_EQ(szamol(JELKAJA, 0, 0, 639, 479), 0);
}

TEST_F(NezetTest, NavigatorBoxTravelsWithTheCameraLead) {
  indit(1);
  be.j[0].ora = 0;
  struct eset {
    double lead;
    int bal; // the box's left frame column
  };
  // The box is 140 wide with margins of 40, so it can travel 640 - 80 - 140 = 420 columns. Its
  // left frame column is one before the inside: 39 at lead 0, 249 at lead 0.5, 459 at lead 1. The
  // right one is 141 further on.
  const int nt = 640 - 2 * 40 - 140;
  for (eset e : {eset{0.0, 39}, eset{0.5, 40 + nt / 2 - 1}, eset{1.0, 40 + nt - 1}}) {
    be.j[0].lead = e.lead;
    drawview(be);
    EXPECT_EQ(px(e.bal, 10), NAVKERET) << e.lead;
    EXPECT_EQ(px(e.bal + 141, 10), NAVKERET) << e.lead;
    EXPECT_EQ(px(e.bal + 1, 0), NAVKERET) << e.lead;
    EXPECT_EQ(px(e.bal + 1, 71), NAVKERET) << e.lead;
    EXPECT_NE(px(e.bal - 1, 10), NAVKERET) << e.lead;
  }
  EXPECT_EQ(640 - (40 + nt + 140), 40); // lead 1 leaves the right margin as wide as the left
}

TEST_F(NezetTest, FirstFrameLaysOutEvenWithoutTheRedrawCounter) {
  indit(1);
  // An empty layout together with a zero counter is the state before anything was drawn; drawview
  // has to notice it and lay out by itself.
  Layout = viewlayout();
  Redrawcount = 0;
  drawview(be);
  EXPECT_GT(Layout.m0, 0.0);
  EXPECT_EQ(px(39, 10), NAVKERET); // the navigator box at lead 0
}

TEST_F(NezetTest, BestTimeShownOnlyWhenTheLevelHasOne) {
  indit(1);
  be.j[0].navigator = 0;
  drawview(be);
  // The count is taken before the second drawview because szamol looks at the last frame only. The
  // colour searched for is what the contrast table gives for sky.
  const int bal = szamol(Plgr->idonegtomb[EG], 0, 400, 200, 479);
  be.legjobb = "00:12:34";
  drawview(be);
  EXPECT_EQ(bal, 0);
  EXPECT_GT(szamol(Plgr->idonegtomb[EG], 0, 400, 200, 479), 50);
}

} // namespace
