// Ground contact: circle tests, merging, push-out and settling, bumps, wedging, the head.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/contact.h"
#include "sim/esemeny.h"
#include "sim/motor.h"
#include "sim/szakaszok.h"
#include "simfixture.h"

static merevtest kerekitt(vekt2 r, vekt2 v) {
  motor m;
  motor_alapallas(m);
  m.front.r = r;
  m.front.v = v;
  return m.front;
}

TEST(erintes, circle_against_one_segment) {
  segment s;
  s.r = vekt2(0, 0);
  s.v = vekt2(1, 0);
  s.unit = vekt2(1, 0);
  s.hossz = 1;
  struct eset {
    vekt2 p;
    int vart;
    vekt2 c;
  } esetek[] = {
      {{-0.238, 0}, 0, {}},          // end point at exactly the radius: no contact
      {{-0.2379, 0}, 1, {0, 0}},
      {{1.238, 0}, 0, {}},
      {{1.2, 0.1}, 1, {1, 0}},
      {{0.5, 0.238}, 1, {0.5, 0}},   // inside the segment at exactly the radius: contact
      {{0.5, -0.238}, 1, {0.5, 0}},
      {{0.5, 0.2381}, 0, {}},
      // One step of the last bit either side of the radius at both ends.
      {{-std::nextafter(0.238, 0.0), 0}, 1, {0, 0}},
      {{-std::nextafter(0.238, 1.0), 0}, 0, {}},
      {{0, -std::nextafter(0.238, 0.0)}, 1, {0, 0}},
      {{std::nextafter(1.238, 0.0), 0}, 1, {1, 0}},
      {{std::nextafter(1.238, 2.0), 0}, 0, {}},
  };
  for (const eset& e : esetek) {
    vekt2 c(99, 99);
    EXPECT_EQ(szakaszerintes_kor(e.p, HEADRADIUS, &s, c), e.vart) << e.p.x << "," << e.p.y;
    if (e.vart) {
      EXPECT_EQ(c.x, e.c.x);
      EXPECT_EQ(c.y, e.c.y);
    }
  }
}

TEST(erintes, head_on_the_ground) {
  fixworld f(dobozpalya(-10, 10, 10));
  motor m;
  motor_alapallas(m);
  m.head = vekt2(0, 0.238);
  EXPECT_EQ(fejfoldon(f.w, m), 1);
  m.head = vekt2(0, 0.2385);
  EXPECT_EQ(fejfoldon(f.w, m), 0);
}

TEST(erintes, two_contacts_merge_when_close) {
  fixpalya p;
  // A shallow valley at (0, 0) and a sharp notch at (20, 0).
  p.poligonok.push_back({{-10, 0.2}, {0, 0}, {10, 0.2}, {19, 1}, {20, 0}, {21, 1}, {30, 1}, {30, 10}, {-10, 10}});
  fixworld f(p);
  vekt2 c1, c2;
  segment *s1, *s2;
  EXPECT_EQ(talppontok(f.w, vekt2(0, 0.39), 0.4, c1, c2, s1, s2), 1);
  EXPECT_NEAR(c1.x, 0.0, 1e-3);
  EXPECT_NEAR(c1.y, 0.0, 1e-3);
  EXPECT_EQ(s2, nullptr);
  EXPECT_EQ(talppontok(f.w, vekt2(20.0, 0.5), 0.4, c1, c2, s1, s2), 2);
  EXPECT_GE(hossz(c1 - c2), 0.1);
  EXPECT_EQ(talppontok(f.w, vekt2(0, 3), 0.4, c1, c2, s1, s2), 0);
}

TEST(erintes, wheel_wedged_in_a_notch_stops) {
  fixpalya p;
  p.poligonok.push_back({{-10, 10}, {0, 0}, {10, 10}});
  fixworld f(p);
  // Centre 0.39 * sqrt(2) above the notch: 0.39 from both walls.
  merevtest k = kerekitt(vekt2(0, 0.39 * std::sqrt(2.0)), vekt2(0.3, -0.2));
  k.angularvel = 4;
  mozgat(f.w, k, vekt2(0, -100), 0, 0.0055, 1);
  EXPECT_EQ(k.v.x, 0.0);
  EXPECT_EQ(k.v.y, 0.0);
  EXPECT_EQ(k.angularvel, 0.0);
}

TEST(erintes, dropped_wheel_settles_at_radius_less_sink) {
  fixworld f(dobozpalya(-10, 10, 10));
  merevtest k = kerekitt(vekt2(0, 1.5), vekt2(0, 0));
  const vekt2 suly(0, -100);
  int i = 0;
  for (; i < 2000 && k.r.y > 0.4; i++)
    mozgat(f.w, k, suly, 0, 0.0055, 1);
  for (int j = 0; j < 500; j++)
    mozgat(f.w, k, suly, 0, 0.0055, 1);
  EXPECT_NEAR(k.r.y, 0.395, 1e-12);
  EXPECT_EQ(k.v.y, 0.0);
  eventrec e;
  ASSERT_EQ(kovetkezoesemeny(f.w.events, e), 1); // the landing bumped once
  EXPECT_EQ(e.tipus, EVENT_BUMP);
  EXPECT_EQ(kovetkezoesemeny(f.w.events, e), 0);
}

TEST(erintes, leaving_and_staying_on_the_floor) {
  fixworld f(dobozpalya(-10, 10, 10));
  // Moving away faster than 0.01 while pulled away: leaves (free motion keeps vy).
  merevtest k = kerekitt(vekt2(0, 0.398), vekt2(0, 0.02));
  mozgat(f.w, k, vekt2(0, 5), 0, 0.0055, 1);
  EXPECT_GT(k.v.y, 0.02);
  // Moving away but pressed down: stays and loses the normal velocity.
  k = kerekitt(vekt2(0, 0.398), vekt2(0, 0.5));
  mozgat(f.w, k, vekt2(0, -5), 0, 0.0055, 1);
  EXPECT_EQ(k.v.y, 0.0);
}

TEST(erintes, bump_volume) {
  struct eset {
    double seb;
    double hangero; // -1: no bump
  } esetek[] = {{1.4, -1}, {1.5, -1}, {1.6, 0.2}, {4.0, 0.5}, {8.0, 0.99}, {20.0, 0.99}};
  fixworld f(dobozpalya(-10, 10, 10));
  for (const eset& c : esetek) {
    esemenytorles(f.w.events);
    merevtest k = kerekitt(vekt2(0, 0.399), vekt2(0, -c.seb));
    mozgat(f.w, k, vekt2(0, -100), 0, 0.0055, 1);
    eventrec e;
    if (c.hangero < 0) {
      EXPECT_EQ(kovetkezoesemeny(f.w.events, e), 0) << c.seb;
    } else {
      ASSERT_EQ(kovetkezoesemeny(f.w.events, e), 1) << c.seb;
      EXPECT_EQ(e.tipus, EVENT_BUMP);
      EXPECT_EQ(e.targy, -1);
      EXPECT_NEAR(e.hangero, c.hangero, 1e-12) << c.seb;
    }
  }
}

TEST(erintes, rolling_ties_speed_to_spin) {
  fixworld f(dobozpalya(-10, 10, 10));
  merevtest k = kerekitt(vekt2(0, 0.396), vekt2(-2.0, 0));
  mozgat(f.w, k, vekt2(0, -100), 0, 0.0055, 1);
  // Rolling toward -x spins counter-clockwise, and the spin sets the speed.
  EXPECT_NEAR(k.angularvel, 2.0 / 0.4, 1e-9);
  EXPECT_NEAR(k.v.x, -k.angularvel * 0.4, 1e-12);
  EXPECT_EQ(k.v.y, 0.0);
}

TEST(erintes, wheel_centre_on_the_ground_line_moves_on) {
  // The floor runs at y = 0: the contact point is the centre itself, which gives
  // no direction; the wheel must move on instead of ending in NaNs.
  fixworld f(dobozpalya(-10, 10, 10));
  merevtest k = kerekitt(vekt2(2, 0), vekt2(0, 0));
  for (int i = 0; i < 50; i++)
    mozgat(f.w, k, vekt2(0, -100), 0, 0.0055, 1);
  EXPECT_TRUE(std::isfinite(k.r.x) && std::isfinite(k.r.y));
  EXPECT_TRUE(std::isfinite(k.v.x) && std::isfinite(k.v.y) && std::isfinite(k.angularvel));
  EXPECT_EQ(k.r.x, 2.0);
}
