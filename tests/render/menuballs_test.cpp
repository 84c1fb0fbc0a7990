// The menu balls: layout, wall and ball hits, the tie rule, energy over a long run, the ramp.
#include <gtest/gtest.h>

#include <cmath>

#include "base/error.h"
#include "render/menuballs.h"
#include "support/testsupport.h"

using namespace ballphysics;

namespace {

const bool Registered = (on_test_reset(menuballs_reset), true);

// Ball 0 of radius r at p with velocity v; the other eight at rest, piled on one
// spot in a corner where no path of these tests passes. The ramp is already over.
state lone(vekt2 p, vekt2 v, double r = 24) {
  state s;
  create(s, 0);
  for (int b = 1; b < MENUBALLS; ++b) {
    s.balls[b].pos = {600, 440};
    s.balls[b].drawn.radius = 1;
  }
  s.balls[0].pos = p;
  s.balls[0].vel = v;
  s.balls[0].drawn.radius = r;
  s.ramp = 1;
  return s;
}

void expect_near(vekt2 got, vekt2 want, double tol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
}

}  // namespace

TEST(menuballs, CreationLayoutAndDirection) {
  state s;
  create(s, 0);
  const double radii[3] = {24, 30, 50};
  for (int b = 0; b < MENUBALLS; ++b) {
    const ball& x = s.balls[b];
    SCOPED_TRACE(b);
    EXPECT_EQ(x.pos.x, 200 + 120 * (b % 3));
    EXPECT_EQ(x.pos.y, 120 + 120 * (b / 3));
    EXPECT_EQ(x.drawn.radius, radii[b % 3]);
    EXPECT_EQ(x.drawn.shown.x, 0);
    EXPECT_EQ(x.drawn.shown.y, 0);
    EXPECT_EQ(x.spin, 0);
    EXPECT_EQ(x.angle, 0);
    if (b > 0)
      expect_near(x.vel, {0, 0}, 0);
  }
  for (auto& row : s.table)
    for (double e : row)
      EXPECT_EQ(e, STALE);
  EXPECT_EQ(s.tonext, STALE);

  // The draw k picks the angle from the -y axis: unit speed, never along an axis.
  struct row {
    int k;
    double phi;
  } rows[] = {{0, 0.0005}, {1, 0.0005 + 1.570796e-3 * 0.999}, {500, 0.0005 + 0.785398 * 0.999},
              {999, 0.0005 + 999 * 1.570796e-3 * 0.999}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.k);
    create(s, r.k);
    vekt2 v = s.balls[0].vel;
    EXPECT_NEAR(v.x, -std::sin(r.phi), 1e-15);
    EXPECT_NEAR(v.y, -std::cos(r.phi), 1e-15);
    EXPECT_LT(v.x, 0);
    EXPECT_LT(v.y, 0);
    EXPECT_NEAR(hossz(v), 1, 1e-12);
  }
  EXPECT_GT(-s.balls[0].vel.x, 0.999);   // k = 999: almost along -x
  EXPECT_GT(s.balls[0].vel.y, -0.003);
}

TEST(menuballs, WallHitOnEachWall) {
  // Speed 2 at a slant: the wall's component flips, the other stays, no spin appears.
  struct row {
    int wall;
    vekt2 v, after;
    double when;  // (distance to the wall - radius) / speed toward it
  } rows[] = {
      {0, {0.5, -2}, {0.5, 2}, (240 - 24) / 2.0},
      {1, {-0.5, 2}, {-0.5, -2}, (480 - 24 - 240) / 2.0},
      {2, {2, 0.5}, {-2, 0.5}, (640 - 24 - 320) / 2.0},
      {3, {-2, -0.5}, {2, -0.5}, (320 - 24) / 2.0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.wall);
    state s = lone({320, 240}, r.v);
    EXPECT_EQ(wall_time(s.balls[0], r.wall), r.when);
    for (int w = 0; w < WALLS; ++w) {
      if (w != r.wall) {
        EXPECT_TRUE(wall_time(s.balls[0], w) > r.when);
      }
    }
    event e = next_event(s);
    EXPECT_FALSE(!e.wall || e.i != 0 || e.other != r.wall || e.time != r.when);

    // Three frames: before the hit, still before it, past it by 10.
    advance(s, r.when - 40);
    expect_near(s.balls[0].drawn.shown, vekt2(320, 240) + r.v * (r.when - 40), 1e-9);
    EXPECT_NEAR(s.tonext, 40, 1e-9);  // the origin moved to the end of the first frame
    advance(s, 20);
    expect_near(s.balls[0].drawn.shown, vekt2(320, 240) + r.v * (r.when - 20), 1e-9);
    advance(s, 30);
    vekt2 hit = vekt2(320, 240) + r.v * r.when;
    expect_near(s.balls[0].vel, r.after, 0);
    expect_near(s.balls[0].drawn.shown, hit + r.after * 10, 1e-9);
    EXPECT_EQ(s.balls[0].spin, 0);
    EXPECT_EQ(s.since, 0);
  }
}

TEST(menuballs, WallTimesAtAndNearAWall) {
  // Touching and leaving or sliding along: never. Touching, or a hair past, and still
  // moving out: at once. A hair before: the remaining hair.
  struct row {
    vekt2 p, v;
    int wall;
    double when;
  } rows[] = {
      {{24, 240}, {1, 0}, 3, NEVER},        {{100, 24}, {1, 0}, 0, NEVER},
      {{100, 456}, {-1, 0}, 1, NEVER},      {{616, 100}, {0, 1}, 2, NEVER},
      {{24, 240}, {-1, 0}, 3, 0},           {{616.000001, 100}, {1, 0}, 2, 0},
      {{100, 23.5}, {0, -2}, 0, 0},         {{100, 456.5}, {0, 2}, 1, 0},
      {{615.999999, 100}, {1, 0}, 2, 1e-6}, {{24.5, 100}, {-0.5, 0}, 3, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.p.x * 1000 + r.p.y);
    state s = lone(r.p, r.v);
    s.balls[0].owntime = 5;
    double t = wall_time(s.balls[0], r.wall);
    if (r.when == NEVER)
      EXPECT_EQ(t, NEVER);
    else
      EXPECT_NEAR(t, 5 + r.when, 1e-9);
  }
}

TEST(menuballs, HeadOnHitsTradeMomentumLikeElasticBalls) {
  // Ball 0 (radius r0) at (200, 240) moving +x at 1 into ball 1 (radius r1) at rest at
  // (300, 240): the one-dimensional elastic result, no spin.
  struct row {
    double r0, r1;
  } rows[] = {{24, 24}, {24, 50}, {50, 30}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.r0 * 100 + r.r1);
    state s = lone({200, 240}, {1, 0}, r.r0);
    s.balls[1].pos = {300, 240};
    s.balls[1].drawn.radius = r.r1;
    event e = next_event(s);
    ASSERT_FALSE(e.wall);
    EXPECT_EQ(e.other, 1);
    EXPECT_NEAR(e.time, 100 - r.r0 - r.r1, 1e-12);
    double m0 = r.r0 * r.r0, m1 = r.r1 * r.r1;
    double e0 = energy(s);
    process(s, e);
    EXPECT_NEAR(s.balls[0].vel.x, (m0 - m1) / (m0 + m1), 1e-6);
    EXPECT_NEAR(s.balls[1].vel.x, 2 * m0 / (m0 + m1), 1e-6);
    EXPECT_NEAR(s.balls[0].vel.y, 0, 1e-12);
    EXPECT_NEAR(s.balls[1].vel.y, 0, 1e-12);
    EXPECT_EQ(s.balls[0].spin, 0);
    EXPECT_EQ(s.balls[1].spin, 0);
    EXPECT_NEAR(energy(s), e0, e0 * 1e-7);  // the search stops after 30 trials
    EXPECT_NEAR(s.balls[0].pos.x, 200 + e.time, 1e-12);
  }
}

TEST(menuballs, GlancingHitPassesSpinThroughFriction) {
  // Two balls of radius 24, offset 40 across the path: contact where the centres are
  // sqrt(48^2 - 40^2) apart along x. The tangential contact speed u = 40/48 gives
  // both balls the spin u / (6 r) (ball i's rotation counted twice in the impulse).
  state s = lone({200, 240}, {1, 0});
  s.balls[1].pos = {300, 280};
  s.balls[1].drawn.radius = 24;
  event e = next_event(s);
  ASSERT_FALSE(e.wall);
  EXPECT_EQ(e.other, 1);
  EXPECT_NEAR(e.time, 100 - std::sqrt(48.0 * 48 - 40 * 40), 1e-12);
  double e0 = energy(s);
  vekt2 p0 = s.balls[0].vel * 576.0 + s.balls[1].vel * 576.0;
  process(s, e);
  double spin = (40.0 / 48) / (6 * 24);
  EXPECT_NEAR(s.balls[0].spin, spin, 1e-12);
  EXPECT_NEAR(s.balls[1].spin, spin, 1e-12);
  EXPECT_NEAR(energy(s), e0, e0 * 1e-7);
  expect_near(s.balls[0].vel * 576.0 + s.balls[1].vel * 576.0, p0, 1e-9);
  // The struck ball leaves away from the striker, below its old line.
  EXPECT_GT(s.balls[1].vel.x, 0);
  EXPECT_GT(s.balls[1].vel.y, 0);
  EXPECT_LT(s.balls[0].vel.y, 0);
  // Apart now: they never meet again though they touch.
  EXPECT_EQ(pair_time(s.balls[0], s.balls[1]), NEVER);
}

TEST(menuballs, BallsMovingApartNeverCollideEvenOverlapping) {
  state s = lone({300, 240}, {-1, 0});
  s.balls[1].pos = {320, 240};  // overlapping by 28
  s.balls[1].drawn.radius = 24;
  EXPECT_EQ(pair_time(s.balls[0], s.balls[1]), NEVER);
  s.balls[0].vel = {1, 0};  // approaching while overlapping: touching already lies behind
  EXPECT_LT(pair_time(s.balls[0], s.balls[1]), 0);
  s.balls[0].vel = {0, 1};  // passing sideways: B = 0
  EXPECT_EQ(pair_time(s.balls[0], s.balls[1]), NEVER);
  s.balls[0].vel = {0, 0};  // both at rest: A = 0
  EXPECT_EQ(pair_time(s.balls[0], s.balls[1]), NEVER);
  // Different own times: the earlier ball is brought forward before the test.
  s.balls[0].pos = {100, 240};
  s.balls[0].vel = {1, 0};
  s.balls[1].pos = {200, 240};
  s.balls[1].owntime = 10;
  EXPECT_NEAR(pair_time(s.balls[0], s.balls[1]), 52, 1e-12);
  EXPECT_EQ(s.balls[0].owntime, 10);
  EXPECT_NEAR(s.balls[0].pos.x, 110, 1e-12);
}

TEST(menuballs, TiesGoToTheFirstEntryFound) {
  // Ball 0 heads into the top-left corner: walls 0 and 3 at the same moment.
  state s = lone({100, 100}, {-1, -1});
  event e = next_event(s);
  EXPECT_TRUE(e.wall);
  EXPECT_EQ(e.i, 0);
  EXPECT_EQ(e.other, 0);
  EXPECT_EQ(e.time, 76);
  // Both fall into one frame and are both processed, in order.
  advance(s, 80);
  expect_near(s.balls[0].vel, {1, 1}, 0);
  expect_near(s.balls[0].drawn.shown, {28, 28}, 1e-12);

  // Ball 5 reaches wall 0 when ball 2 reaches wall 3: the lower ball wins the tie.
  s = lone({300, 300}, {0, 0});
  s.balls[2].pos = {124, 300};
  s.balls[2].vel = {-1, 0};
  s.balls[2].drawn.radius = 24;
  s.balls[5].pos = {400, 124};
  s.balls[5].vel = {0, -1};
  s.balls[5].drawn.radius = 24;
  e = next_event(s);
  EXPECT_EQ(e.i, 2);
  EXPECT_EQ(e.other, 3);
  EXPECT_EQ(e.time, 100);
  s.balls[5].pos.y = 123.999;  // a hair earlier now wins
  for (int j = 0; j < MENUBALLS + WALLS; ++j)
    s.table[5][j] = STALE;
  e = next_event(s);
  EXPECT_EQ(e.i, 5);
  EXPECT_EQ(e.other, 0);

  // Nothing moves: the pair (0, 1) at NEVER.
  s = lone({300, 300}, {0, 0});
  e = next_event(s);
  EXPECT_FALSE(e.wall);
  EXPECT_EQ(e.i, 0);
  EXPECT_EQ(e.other, 1);
  EXPECT_EQ(e.time, NEVER);
}

TEST(menuballs, EnergyKeptAndBallsInsideOverALongRun) {
  state s;
  create(s, 321);
  s.ramp = 1;
  const double start = energy(s);
  int collisions = 0, pairs = 0;
  double worst = 0, clock = 0;
  bool stillrest[MENUBALLS];
  for (int b = 0; b < MENUBALLS; ++b)
    stillrest[b] = b != 0;
  while (collisions < 2000) {
    event e = next_event(s);
    ASSERT_LT(e.time, NEVER);
    ASSERT_GE(e.time, clock - 1e-9);  // events come in time order
    clock = e.time;
    double before = energy(s);
    process(s, e);
    ++collisions;
    if (!e.wall) {
      ++pairs;
      stillrest[e.i] = stillrest[e.other] = false;
    }
    worst = std::fmax(worst, std::fabs(energy(s) - before));
    for (int b = 0; b < MENUBALLS; ++b) {
      const ball& x = s.balls[b];
      if (stillrest[b]) {  // a ball moves only once it has been hit
        ASSERT_EQ(x.vel.x, 0);
        ASSERT_EQ(x.spin, 0);
      }
      double r = x.drawn.radius;
      vekt2 p = x.pos + x.vel * (clock - x.owntime);
      ASSERT_GE(p.x, r - 1e-6) << b;
      ASSERT_LE(p.x, WIDTH - r + 1e-6) << b;
      ASSERT_GE(p.y, r - 1e-6) << b;
      ASSERT_LE(p.y, HEIGHT - r + 1e-6) << b;
    }
  }
  EXPECT_GT(pairs, 200);
  EXPECT_LT(worst, start * 1e-7);  // each hit: far inside the stop's 0.001
  EXPECT_NEAR(energy(s), start, start * 1e-5);
}

TEST(menuballs, FramesKeepEveryBallOnScreen) {
  menuballs_create();
  double spun = 0;
  for (int frame = 0; frame < 100000; ++frame) {
    menuballs_advance(frame % 7 == 0 ? 9.5 : 1.25);  // frames of uneven length
    for (int b = 0; b < MENUBALLS; ++b) {
      const menuball& x = menuballs_get(b);
      ASSERT_GE(x.shown.x, x.radius - 1e-6) << frame;
      ASSERT_LE(x.shown.x, WIDTH - x.radius + 1e-6) << frame;
      ASSERT_GE(x.shown.y, x.radius - 1e-6) << frame;
      ASSERT_LE(x.shown.y, HEIGHT - x.radius + 1e-6) << frame;
      spun = std::fmax(spun, std::fabs(x.shownangle));
    }
  }
  EXPECT_GT(spun, 0);  // friction set some ball turning
}

TEST(menuballs, StartUpRampHoldsTheBallsForOneTimeUnit) {
  // The ramp ends with the call during which the received sum reaches 1.
  struct row {
    double first, second;
    bool movesnext;  // whether a third call of 2 moves ball 0 by 2
  } rows[] = {{0.5, 0.5, true}, {0.5, 0.4999, false}, {3.0, 0.25, true}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.second);
    menuballs_reset();
    menuballs_create();
    EXPECT_EQ(menuballs_get(0).shown.x, 0);  // nothing shown before the first frame
    menuballs_advance(r.first);
    vekt2 p0 = menuballs_get(0).shown;
    expect_near(p0, {200, 120}, 1e-9);
    menuballs_advance(r.second);
    vekt2 p1 = menuballs_get(0).shown;
    EXPECT_EQ(r.first >= 1, hossz(p1 - p0) > 0.1);
    p1 = menuballs_get(0).shown;
    menuballs_advance(2);
    double moved = hossz(menuballs_get(0).shown - p1);
    EXPECT_NEAR(moved, r.movesnext ? 2 : 0, 1e-9);
    for (int b = 1; b < MENUBALLS; ++b)
      expect_near(menuballs_get(b).shown, {200.0 + 120 * (b % 3), 120.0 + 120 * (b / 3)}, 0);
  }
}

TEST(menuballs, MisuseIsAnInternalError) {
  EXPECT_EQ(expect_named_stop([] { menuballs_advance(1); }),
            internal_stop("menuballs_advance: nincs create!"));
  hibavolt = false;  // each misuse below is a first report
  menuballs_create();
  EXPECT_EQ(expect_named_stop([] { menuballs_create(); }), internal_stop("menuballs_create: masodszor!"));
  for (int i : {-1, MENUBALLS}) {
    hibavolt = false;
    EXPECT_EQ(expect_named_stop([i] { menuballs_get(i); }), internal_stop("menuballs_get: rossz index!"));
  }
  EXPECT_EQ(menuballs_get(MENUBALLS - 1).radius, 50);
}
