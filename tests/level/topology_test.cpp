// The topology check: each step's faults, its repairs, and the per-polygon helpers.
#include <gtest/gtest.h>

#include "base/error.h"
#include "level/levelfix.h"
#include "level/topology.h"
#include "support/testsupport.h"

static topolfaultkind ellenoriz(topol& t, topolfault* h = nullptr) {
  topolfault x;
  int r = topolcheck(t, nullptr, &x);
  EXPECT_EQ(r, x.fajta == topolfaultkind::nincs ? 0 : 1);
  if (h)
    *h = x;
  return x.fajta;
}

// A polygon of n vertices on a circle (counter-clockwise).
static gyuru* kor(vekt2 c, double r, int n) {
  gyuru* g = new gyuru(n);
  for (int i = 0; i < n; i++)
    g->vertices[i] = {c.x + r * std::cos(i * 6.283185307 / n), c.y + r * std::sin(i * 6.283185307 / n)};
  return g;
}

TEST(topology, a_good_level_passes_and_the_reporter_hears_it) {
  struct ful : topolreporter {
    int n = 0;
    topolfaultkind f = topolfaultkind::metszes;
    void jelent(const topolfault& h) override {
      n++;
      f = h.fajta;
    }
  } r;
  auto t = kis_szint();
  EXPECT_EQ(topolcheck(*t, &r), 0);
  EXPECT_EQ(r.n, 1);
  EXPECT_EQ(r.f, topolfaultkind::nincs);
}

TEST(topology, vertex_count_limit) {
  for (int extra : {0, 1}) {
    auto t = ures_szint();
    for (int i = 0; i < 5; i++)
      t->polygons[i] = kor({i * 10.0, 0}, 4, MAXPONT);
    // Grass counts as well.
    t->polygons[5] = kor({0, 20}, 4, MINPONT);
    t->polygons[5]->fu = 1;
    t->polygons[0]->torol(0);
    t->polygons[0]->torol(0);
    t->polygons[0]->torol(0);
    if (extra)
      t->polygons[0]->beszur(0);
    t->objects[0] = new kerek(0, 0, KEREK_START);
    topolfault h;
    auto f = ellenoriz(*t, &h);
    if (extra) {
      EXPECT_EQ(f, topolfaultkind::manyvertices);
      EXPECT_EQ(h.vertexcount, 5001);
    } else {
      EXPECT_EQ(t->vertexcount(), 5000);
      EXPECT_EQ(f, topolfaultkind::nincs);
    }
  }
}

TEST(topology, crossing_and_adjacent_edges) {
  // A bow tie: edges 0 and 2 cross.
  auto t = ures_szint();
  gyuru* g = new gyuru(4);
  g->vertices[0] = {0, 0};
  g->vertices[1] = {4, 4};
  g->vertices[2] = {4, 0};
  g->vertices[3] = {0, 4};
  t->polygons[2] = g;
  t->objects[0] = new kerek(3, 2, KEREK_START);
  topolfault h;
  EXPECT_EQ(ellenoriz(*t, &h), topolfaultkind::metszes);
  EXPECT_NEAR(h.hely.x, 2, 1e-9);
  EXPECT_NEAR(h.hely.y, 2, 1e-9);
  EXPECT_EQ(h.gyuru, 2);
  EXPECT_EQ(h.masik, 2);

  // Two separate polygons whose edges cross; a grass polygon crossing is ignored.
  auto u = kis_szint();
  u->polygons[1] = negyzet({3, 3}, 1);
  u->polygons[1]->fu = 1;
  u->polygons[2] = negyzet({10, 0}, 1);
  EXPECT_EQ(ellenoriz(*u, &h), topolfaultkind::metszes);
  EXPECT_EQ(h.gyuru, 0);
  EXPECT_EQ(h.masik, 2);
  delete u->polygons[2];
  u->polygons[2] = nullptr;
  EXPECT_EQ(ellenoriz(*u), topolfaultkind::nincs);

  // A triangle and a concave polygon: edges meeting only at a shared vertex pass.
  auto v = ures_szint();
  gyuru* c = new gyuru(5);
  vekt2 p[] = {{0, 0}, {10, 0}, {10, 10}, {5, 2}, {0, 10}};
  for (int i = 0; i < 5; i++)
    c->vertices[i] = p[i];
  v->polygons[0] = c;
  v->objects[0] = new kerek(5, 1, KEREK_START);
  EXPECT_EQ(ellenoriz(*v), topolfaultkind::nincs);
}

TEST(topology, objects_outside_the_box) {
  struct c {
    double x;
    topolfaultkind want;
  } cases[] = {{11.0, topolfaultkind::nincs}, {11.0001, topolfaultkind::kivul}, {-11.0, topolfaultkind::nincs}};
  for (auto& k : cases) {
    auto t = kis_szint();
    t->objects[2]->r = {k.x, 0};
    topolfault h;
    EXPECT_EQ(ellenoriz(*t, &h), k.want) << k.x;
    if (k.want == topolfaultkind::kivul) {
      EXPECT_EQ(h.kerek, 2);
    }
  }
}

TEST(topology, start_inside_an_island_is_in_the_ground) {
  auto t = kis_szint();
  t->polygons[1] = negyzet({-5, 0}, 1); // an island around the start
  topolfault h;
  EXPECT_EQ(ellenoriz(*t, &h), topolfaultkind::startinground);
  EXPECT_EQ(h.kerek, 0);
  // Outside the outer polygon is ground as well (while inside the box).
  auto u = kis_szint();
  u->objects[0]->r = {10.5, 0};
  EXPECT_EQ(ellenoriz(*u), topolfaultkind::startinground);
}

TEST(topology, repairs_close_vertices_and_spikes) {
  auto t = kis_szint();
  gyuru* g = t->polygons[0];
  ASSERT_TRUE(g->beszur(0));
  g->vertices[1].x += 1e-7; // two consecutive vertices 1e-7 apart
  EXPECT_EQ(ellenoriz(*t), topolfaultkind::nincs);
  EXPECT_GT(std::fabs(g->vertices[0].x - g->vertices[1].x), 1.9e-4);
  EXPECT_GT(std::fabs(g->vertices[0].y - g->vertices[1].y), 1.9e-4);

  // A spike: the edge 1->2 turns back exactly onto 0->1.
  gyuru s(4);
  s.vertices[0] = {0, 0};
  s.vertices[1] = {4, 0};
  s.vertices[2] = {2, 0};
  s.vertices[3] = {2, 3};
  vekt2 a = s.vertices[0];
  double w = balszog(a, s.vertices[1], s.vertices[2]);
  EXPECT_GE(w, 2e-7);
  EXPECT_NE(a.y, 0.0);
  EXPECT_NEAR(hossz(a - vekt2{0, 0}), 0, 1e-3);
  EXPECT_EQ(expect_named_stop([] {
              vekt2 x{1, 1};
              balszog(x, {1, 1}, {2, 2});
            }),
            internal_stop("balszog: ket pont egybeesik!"));
}

TEST(topology, polygon_helpers) {
  gyuru* g = negyzet({0, 0}, 1);
  EXPECT_EQ(g->is_ccw(), 1);
  std::swap(g->vertices[0], g->vertices[2]);
  EXPECT_EQ(g->is_ccw(), 0);
  std::swap(g->vertices[0], g->vertices[2]);
  EXPECT_EQ(g->crossings({-5, 0}, {10, 0}), 2);
  EXPECT_EQ(g->crossings({0, 0}, {10, 0.5}), 1);
  vekt2 p;
  EXPECT_EQ(g->first_intersection({-5, 0}, {10, 0}, -1, p), 1);
  EXPECT_DOUBLE_EQ(p.x, 1); // edge 1 (x = 1) comes before edge 3 in vertex order
  // Skipping edge 0 skips edges 3 and 1 as well.
  EXPECT_EQ(g->first_intersection({-5, 0}, {10, 0}, 0, p), 0);
  EXPECT_EQ(g->first_intersection({-5, 5}, {10, 0}, -1, p), 0);
  delete g;
  // A ray exactly through a vertex counts it once when it enters, and not at all when it grazes.
  gyuru* h = negyzet({1, 1}, 1);
  EXPECT_EQ(h->crossings({3, -1}, {-2, 2}), 1);
  EXPECT_EQ(h->crossings({3, 1}, {-2, -2}), 0);
  delete h;
  // The silent check shows only the wait box.
  static int n;
  n = 0;
  Levelmessage = [](const char* const* l, int k, bool nowait) {
    EXPECT_TRUE(nowait);
    EXPECT_STREQ(l[0], "Checking Topology, please wait!");
    n++;
  };
  auto t = kis_szint();
  t->objects[0]->r = {50, 50};
  EXPECT_EQ(topolcheck(*t, nullptr), 1);
  EXPECT_EQ(n, 1);
  Levelmessage = nullptr;
}
