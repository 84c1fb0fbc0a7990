// The bike drawing: exact mirror when facing the other way, the half-turn sliver, clipping to the view.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"
#include "viewfix.h"
#include "render/drawbike.h"
#include "render/view.h"
#include "sim/motor.h"
#include "support/testsupport.h"

namespace {

constexpr double Z = 48.0;

// A bike at rest at (10, 5), every point on a binary fraction so that the
// mirrored bike has exactly mirrored coordinates.
motor allo(int fordulva) {
  motor m;
  motor_alapallas(m);
  const double s = fordulva ? -1.0 : 1.0;
  m.body.r = {10.0, 5.0};
  m.body.angle = 0.0;
  m.front.r = {10.0 - 0.875, 4.375};
  m.rear.r = {10.0 + 0.875, 4.375};
  m.front.angle = m.rear.angle = 1.0;
  m.rider = {10.0, 5.4375};
  m.head = {10.0 - s * 0.125, 6.0};
  m.turned = fordulva;
  return m;
}

struct vaszon {
  pic8 p{640, 480};
  explicit vaszon(unsigned char c = 0) { p.fillbox(0, 0, 639, 479, c); }
  unsigned char at(int x, int y) const { return p.sor[y][x]; }
};

struct MotorrajzTest : testing::Test {
  mkepek kepek;
  kiskep* zaszlo = nullptr;
  void SetUp() override {
    spit("message.inf", "");
    viewfix::reszek(kepek);
    zaszlo = viewfix::kiskep_keszit(30, 20, [](int x, int y) -> unsigned char {
      return x == 0 && y == 0 ? 0 : (unsigned char)(200 + (x * 3 + y) % 20);
    });
  }
  void TearDown() override {
    viewfix::reszek_torol(kepek);
    delete zaszlo;
  }
};

TEST_F(MotorrajzTest, FacingTheOtherWayIsTheExactMirror) {
  // Struts keep one side on both facings, so their pictures flip across their
  // axis: only their coverage mirrors. Leave them out of the comparison.
  for (int i : {MK_SUSP1, MK_SUSP2})
    std::memset(kepek.kep[i]->kep, 0, (size_t)kepek.kep[i]->meret);
  bikedrawinfo d;
  d.flagtagride = true;
  d.holder = true;
  // The body stands on the pixel boundary x = 240: pixel x mirrors to 479 - x.
  const vekt2 kamera(5.0, 0.0);
  vaszon a, b;
  motor ma = allo(0), mb = allo(1);
  drawbike(&a.p, kamera, Z, ma, d, kepek, zaszlo);
  drawbike(&b.p, kamera, Z, mb, d, kepek, zaszlo);
  int rajzolt = 0, elter = 0;
  for (int y = 0; y < 480; y++)
    for (int x = 0; x < 480; x++) {
      rajzolt += a.at(x, y) != 0;
      elter += a.at(x, y) != b.at(479 - x, y);
    }
  EXPECT_GT(rajzolt, 3000);
  EXPECT_EQ(elter, 0);
  // And the drawing is not trivially symmetric by itself.
  int onmaga = 0;
  for (int y = 0; y < 480; y++)
    for (int x = 0; x < 480; x++)
      onmaga += a.at(x, y) != a.at(479 - x, y);
  EXPECT_GT(onmaga, 500);
}

TEST_F(MotorrajzTest, HalfTurnCollapsesToASliverWithTheHeldBackWheelFullSize) {
  viewfix::reszek_torol(kepek);
  viewfix::reszek(kepek, 77);
  bikedrawinfo d;
  d.fordulas = 0.5;
  vaszon v;
  motor m = allo(0);
  m.front.angle = m.rear.angle = 0.0;
  drawbike(&v.p, vekt2(5.0, 0.0), Z, m, d, kepek, zaszlo);
  int x0 = 640, x1 = -1, masik = 0;
  for (int y = 0; y < 480; y++)
    for (int x = 0; x < 640; x++) {
      unsigned char c = v.at(x, y);
      if (c == 77) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
      } else if (c != 0 && (x < 239 || x > 240)) {
        masik++;
      }
    }
  EXPECT_EQ(masik, 0); // everything but the wheels lies on the body's vertical
  // Both wheels are whole: from the left of the front one to the right of the rear one.
  const double bal = (m.front.r.x - 5.0 - DRAWWHEELRADIUS) * Z, jobb = (m.rear.r.x - 5.0 + 0.4) * Z;
  EXPECT_NEAR(x0, bal, 2.0);
  EXPECT_NEAR(x1, jobb, 2.0);
}

TEST_F(MotorrajzTest, PartsAreCutExactlyAtTheViewBorder) {
  for (auto& k : kepek.kep)
    for (int i = 1; i < k->meret; i++)
      if (k->kep[i] == k->transparent)
        k->kep[i] = 5; // fully opaque, so every covered pixel shows
  bikedrawinfo d;
  d.flagtagride = true;
  d.holder = true;
  motor m = allo(0);
  // Body pixel positions in the big view: near the small view's lower-left
  // corner and near its upper-right corner.
  const vekt2 helyek[] = {{120.0, 60.0}, {380.0, 240.0}, {96.0, 150.0}, {250.0, 248.0}};
  for (vekt2 h : helyek) {
    const vekt2 kamera = m.body.r - h * (1.0 / Z);
    vaszon nagy;
    drawbike(&nagy.p, kamera, Z, m, d, kepek, zaszlo);

    vaszon kepernyo(255);
    pic8* v = viewpicture(&kepernyo.p, 96, 48, 395, 247);
    v->fillbox(0, 0, v->xsize - 1, v->ysize - 1, 0);
    drawbike(v, kamera + vekt2(96.0 / Z, 48.0 / Z), Z, m, d, kepek, zaszlo);
    int kint = 0, elter = 0, bent = 0;
    for (int y = 0; y < 480; y++)
      for (int x = 0; x < 640; x++) {
        bool benn = x >= 96 && x <= 395 && y >= 48 && y <= 247;
        if (!benn) {
          kint += kepernyo.at(x, y) != 255;
        } else {
          bent += kepernyo.at(x, y) != 0;
          elter += kepernyo.at(x, y) != nagy.at(x, y);
        }
      }
    EXPECT_EQ(kint, 0) << h.x << "," << h.y;
    EXPECT_EQ(elter, 0) << h.x << "," << h.y;
    EXPECT_GT(bent, 100) << h.x << "," << h.y;
  }
}

} // namespace
