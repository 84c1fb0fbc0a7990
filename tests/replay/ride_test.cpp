// A real ride on a small level, recorded through the ride steps, saved, loaded and played back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "level/topol.h"
#include "replay/rectest.h"
#include "sim/driver.h"
#include "sim/szakaszok.h"
#include "sim/world.h"
#include "support/testsupport.h"

namespace {

// A box with a floor bump left of the start (an unturned bike rides toward -x),
// the exit far away; y up here, the level is y down.
void dobozszint() {
  delete Pgrid;
  Pgrid = nullptr;
  delete Ptop;
  topol* t = new topol();
  t->clear();
  const vekt2 pts[] = {{-80, 0}, {-12, 0}, {-10, 0.5}, {-8, 0}, {10, 0}, {10, 20}, {-80, 20}};
  gyuru* g = new gyuru((int)(sizeof pts / sizeof pts[0]));
  for (int i = 0; i < g->pontszam; i++)
    g->vertices[i] = vekt2(pts[i].x, -pts[i].y);
  t->polygons[0] = g;
  t->objects[0] = new kerek(0.0, -0.4, 4);
  t->objects[1] = new kerek(-75.0, -0.4, 1);
  setlevel(t);
}

// Throttle all the way; rotate for a while in the air over the bump.
struct gazforras : keysource {
  ridekeys gombok(int, double t, long) override {
    ridekeys g;
    g.gaz = 0x80;
    g.rotateccw = (t > 1.0 && t < 1.05) ? 0x80 : 0;
    return g;
  }
};

// Records and keeps what the recorder was shown, sub-step by sub-step.
struct figyelo : recorderobserver {
  using recorderobserver::recorderobserver;
  struct allas {
    double t;
    motor m;
  };
  std::vector<allas> allasok;
  void kocka(const motor& m, double t, const menetallapot& s) override {
    recorderobserver::kocka(m, t, s);
    allasok.push_back({t, m});
  }
};

double szogtav(double a, double b) {
  double d = std::fmod(std::fabs(a - b), TWOPI);
  return std::min(d, TWOPI - d);
}

} // namespace

TEST(recride, driven_ride_comes_back_from_the_file) {
  std::filesystem::create_directory("rec");
  dobozszint();
  figyelo f(Preca);
  Preca->setlevelname("box.lev");
  ridesettings b;
  b.observers[0] = &f;
  b.timelimit = 4.0;
  gazforras g;
  rideresult e = driveride(g, b);
  EXPECT_EQ(e.outcome, rideoutcome::timeout);
  Preca->finish();
  ketmotoros = 0;
  saverec("box.rec", 4242, 0);
  int n = Preca->betoltve;
  ASSERT_GT(n, 100);
  Preca->setlevelname("");
  ASSERT_EQ(loadrec("box.rec", false), 4242);
  ASSERT_EQ(Preca->betoltve, n);

  std::size_t s = 0;
  double frameido = 0; // summed as the recorder sums it, so ties fall the same way
  for (int k = 0; k + 1 < n; k++, frameido += 1.0 / 30) {
    double tk = k / 30.0;
    while (s < f.allasok.size() && f.allasok[s].t < frameido)
      s++;
    ASSERT_LT(s, f.allasok.size());
    const motor& o = f.allasok[s].m; // the sub-step that stored frame k
    motor m;
    motorout ki;
    ASSERT_EQ(Preca->recall(m, tk, ki), 1);
    // The body is interpolated between the sub-steps around the frame time.
    if (s > 0) {
      const auto& p = f.allasok[s - 1];
      double w = (frameido - p.t) / (f.allasok[s].t - p.t);
      vekt2 want = p.m.body.r + (o.body.r - p.m.body.r) * w;
      EXPECT_NEAR(m.body.r.x, want.x, 1e-4) << k;
      EXPECT_NEAR(m.body.r.y, want.y, 1e-4) << k;
    }
    // The parts keep their offsets from the body within the 1/1000 truncation.
    auto kozel = [&](vekt2 got, vekt2 part) {
      vekt2 d = got - m.body.r, w = part - o.body.r;
      return std::fabs(d.x - w.x) < 1.1e-3 && std::fabs(d.y - w.y) < 1.1e-3;
    };
    EXPECT_TRUE(kozel(m.front.r, o.front.r)) << k;
    EXPECT_TRUE(kozel(m.rear.r, o.rear.r)) << k;
    EXPECT_TRUE(kozel(m.rider, o.rider)) << k;
    if (k >= 2) {
      EXPECT_LT(szogtav(m.body.angle, o.body.angle), 1.01 * TWOPI / 10000) << k;
      EXPECT_LT(szogtav(m.front.angle, o.front.angle), 1.01 * TWOPI / 250) << k;
      EXPECT_LT(szogtav(m.rear.angle, o.rear.angle), 1.01 * TWOPI / 250) << k;
    }
    EXPECT_EQ(m.turned, o.turned);
    EXPECT_EQ(ki.gaz, 1);
  }
}
