// The vector operations and geometric tests, as tables of cases.
#include <gtest/gtest.h>

#include <cmath>

#include "geom/vekt2.h"
#include "support/testsupport.h"

TEST(gyok, values_and_negative_stop) {
  EXPECT_EQ(gyok(0), 0.0);
  EXPECT_EQ(gyok(4), 2.0);
  EXPECT_EQ(gyok(2.25), 1.5);
  spit("message.inf", "");
  EXPECT_EQ(expect_stop([] { gyok(-1); }), internal_stop("Gyokvonas negativ szammal!"));
}

TEST(gyok, nan_stops_too) {
  EXPECT_EQ(expect_named_stop([] { gyok(std::nan("")); }), internal_stop("Gyokvonas negativ szammal!"));
}

TEST(vekt2ops, rotations_and_products) {
  vekt2 a{1, 0};
  forgat(a, 3.14159265358979323846 / 2);
  EXPECT_NEAR(a.x, 0, 1e-15);
  EXPECT_NEAR(a.y, 1, 1e-15);
  EXPECT_EQ(forgat90({1, 0}).x, 0);
  EXPECT_EQ(forgat90({1, 0}).y, 1);
  EXPECT_EQ(forgatm90({1, 0}).x, 0);
  EXPECT_EQ(forgatm90({1, 0}).y, -1);
  EXPECT_EQ(vekt2(2, 3) * vekt2(4, 5), 23.0);
  EXPECT_EQ(hossz({3, 4}), 5.0);
  vekt2 u = egysegvektor({0, -7});
  EXPECT_EQ(u.x, 0);
  EXPECT_EQ(u.y, -1);
}

TEST(geom, pontszakasztav_regions) {
  struct c {
    vekt2 p;
    double want;
  } cases[] = {
      {{5, 3}, 3},      // above the middle
      {{-3, 4}, 5},     // before the start: distance to the start
      {{13, -4}, 5},    // beyond the end: distance to the end
      {{10, 0}, 0},     // the end point itself
  };
  for (auto& k : cases)
    EXPECT_DOUBLE_EQ(pontszakasztav(k.p, {0, 0}, {10, 0}), k.want) << k.p.x << "," << k.p.y;
  EXPECT_DOUBLE_EQ(pontegyenestav({-3, 4}, {0, 0}, {10, 0}), 4);
}

TEST(geom, ketegyenesmetszes_cases) {
  struct c {
    vekt2 a, b, c, d, want;
  } cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, -2}, {1, 1}},     // plain crossing
      {{0, 0}, {10, 0}, {4, 0}, {10, 0}, {4, 0}},    // collinear overlap: its start along the first
      {{4, 0}, {10, 0}, {0, 0}, {10, 0}, {4, 0}},    // the first starts inside the second
      {{0, 0}, {10, 0}, {8, 0}, {-6, 0}, {2, 0}},    // opposite direction: the second reversed first
  };
  for (auto& k : cases) {
    vekt2 r = ketegyenesmetszes(k.a, k.b, k.c, k.d);
    EXPECT_NEAR(r.x, k.want.x, 1e-12);
    EXPECT_NEAR(r.y, k.want.y, 1e-12);
  }
}

TEST(geom, segment_tests_strict_and_tolerant) {
  struct c {
    vekt2 a, b, c, d;
    int strict, touch;
  } cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, -2}, 1, 1},   // crossing
      {{0, 0}, {1, 0}, {1, 0}, {1, -1}, 0, 1},   // end points touch, the second goes right
      {{0, 0}, {1, 0}, {1, 0}, {0, 1}, 1, 1},    // the same going left: on a line counts as right
      {{0, 0}, {1, 0}, {0.5, 0}, {0, -1}, 0, 1}, // an end on the other's middle
      {{0, 0}, {1, 0}, {0.5, 0}, {0, 1}, 1, 1},  // the same upwards: on the line counts as below
      {{0, 0}, {1, 0}, {0, 1}, {1, 0}, 0, 0},    // parallel apart
      {{0, 0}, {1, 0}, {2, -1}, {0, 2}, 0, 0},   // the line crosses, the segment does not
      {{0, 0}, {1, 0}, {1 + 1e-9, 0}, {0, 1}, 0, 1}, // within the tolerance
  };
  for (auto& k : cases) {
    EXPECT_EQ(szakaszmetszes(k.a, k.b, k.c, k.d), k.strict) << k.c.x << "," << k.c.y;
    EXPECT_EQ(szakaszerintes(k.a, k.b, k.c, k.d), k.touch) << k.c.x << "," << k.c.y;
  }
}

TEST(geom, ketkormetszes_joint) {
  // Reachable: the knee lies at r1 from A and r2 from B, on the left of A->B.
  vekt2 j = ketkormetszes({0, 0}, {6, 0}, 5, 5);
  EXPECT_NEAR(j.x, 3, 1e-12);
  EXPECT_NEAR(j.y, 4, 1e-12);
  // Too far apart: the joint lies on the line, pushed out by |B-A| / (r1 + r2 - 1e-6).
  vekt2 f = ketkormetszes({0, 0}, {20, 0}, 6, 4);
  double l = 10 - 1e-6, a = (36 - 16 + l * l) / (2 * l);
  EXPECT_NEAR(f.x, a * 20 / l, 1e-9);
  EXPECT_NEAR(f.y, 0, 1e-2);
  EXPECT_GT(f.x, 11.9);
}

TEST(geom, egyeneskormetszes_cases) {
  vekt2 out{99, 99};
  EXPECT_EQ(egyeneskormetszes({-10, 0}, {1, 0}, {0, 0}, 2, out), 1);
  EXPECT_DOUBLE_EQ(out.x, -2);
  EXPECT_DOUBLE_EQ(out.y, 0);
  // Passing at exactly the radius touches.
  EXPECT_EQ(egyeneskormetszes({-10, 2}, {3, 0}, {0, 0}, 2, out), 1);
  EXPECT_DOUBLE_EQ(out.x, 0);
  EXPECT_DOUBLE_EQ(out.y, 2);
  vekt2 keep{7, 7};
  EXPECT_EQ(egyeneskormetszes({-10, 3}, {1, 0}, {0, 0}, 2, keep), 0);
  EXPECT_EQ(keep.x, 7);
}
