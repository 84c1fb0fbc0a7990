// The segment grid: dimensions and origin, which cells hold an edge, lookups, and its stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "level/topol.h"
#include "sim/contact.h"
#include "sim/motor.h"
#include "sim/szakaszok.h"
#include "sim/world.h"
#include "simfixture.h"
#include "support/testsupport.h"

static fixpalya negyzet() {
  fixpalya p;
  // Level corners (0, 0) and (10, 10); the simulation frame holds y from -10 to 0.
  p.poligonok.push_back({{0, 0}, {10, 0}, {10, -10}, {0, -10}});
  return p;
}

TEST(szakaszok, square_level_grid_and_storage_order) {
  fixpalya p = negyzet();
  p.poligonok.push_back({{2, -2}, {3, -2}, {3, -3}});
  p.poligonok.push_back({{4, -4}, {5, -4}, {5, -5}});
  p.fu = {0, 1, 0}; // the middle one is grass
  palya_telepit(p);
  EXPECT_EQ(Pgrid->xdim(), 23);
  EXPECT_EQ(Pgrid->ydim(), 23);
  EXPECT_EQ(Pgrid->origo().x, -6.0);
  EXPECT_EQ(Pgrid->origo().y, -16.0);
  ASSERT_EQ(Pgrid->count(), 7); // grass adds nothing

  // Storage order: polygon slots, then vertices; the last edge closes the ring.
  Pgrid->sorreset();
  const double vart[7][4] = {{0, 0, 10, 0},   {10, 0, 0, -10}, {10, -10, -10, 0}, {0, -10, 0, 10},
                             {4, -4, 1, 0},   {5, -4, 0, -1},  {5, -5, -1, 1}};
  for (auto& v : vart) {
    segment* s = Pgrid->sorkovetkezo();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->r.x, v[0]);
    EXPECT_EQ(s->r.y, v[1]);
    EXPECT_EQ(s->v.x, v[2]);
    EXPECT_EQ(s->v.y, v[3]);
    EXPECT_DOUBLE_EQ(s->hossz, std::hypot(v[2], v[3]));
  }
  EXPECT_EQ(Pgrid->sorkovetkezo(), nullptr);
}

TEST(szakaszok, edge_on_a_cell_border_is_in_both_cells) {
  palya_telepit(negyzet());
  // The floor y = -10 lies on the border between rows 5 and 6 (origin y -16).
  for (int i = 6; i < 16; i++) {
    EXPECT_TRUE(Pgrid->incell(i, 5, 2)) << i;
    EXPECT_TRUE(Pgrid->incell(i, 6, 2)) << i;
    EXPECT_FALSE(Pgrid->incell(i, 4, 2)) << i;
    EXPECT_FALSE(Pgrid->incell(i, 7, 2)) << i;
  }
}

// Every point within the contact radius of an edge must find the edge in its cell;
// shallow and steep edges (the latter indexed with the axes swapped) alike.
TEST(szakaszok, cell_lists_cover_every_point_near_an_edge) {
  fixpalya p;
  p.poligonok.push_back({{0, 0}, {30, 3}, {31.5, 25}, {12, 24.2}, {10.5, 7}, {2, 20}, {-3, 12}});
  palya_telepit(p);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> ux(-5, 36), uy(-5, 30);
  int kozel = 0;
  for (int n = 0; n < 20000; n++) {
    vekt2 q(ux(rng), uy(rng));
    for (int k = 0; k < Pgrid->count(); k++) {
      segment* s = Pgrid->segmentat(k);
      vekt2 w = q - s->r;
      double a = std::clamp(w * s->unit, 0.0, s->hossz);
      vekt2 c = s->r + s->unit * a;
      if (std::hypot(q.x - c.x, q.y - c.y) > 0.4)
        continue;
      kozel++;
      bool talalt = false;
      Pgrid->felsorolasreset(q);
      while (segment* t = Pgrid->felsorolaskovetkezo())
        talalt |= t == s;
      ASSERT_TRUE(talalt) << "edge " << k << " missing at " << q.x << "," << q.y;
    }
  }
  EXPECT_GT(kozel, 500);
}

TEST(szakaszok, lookup_at_the_far_column_and_beyond) {
  palya_telepit(negyzet());
  vekt2 o = Pgrid->origo();
  // Column exactly xdim is read as xdim - 1; the same for rows.
  Pgrid->felsorolasreset(vekt2(o.x + 23, o.y + 23));
  EXPECT_EQ(Pgrid->felsorolaskovetkezo(), nullptr); // that corner cell is empty
  // Points below the origin fall into row and column 0.
  Pgrid->felsorolasreset(vekt2(o.x - 50, o.y - 50));
  EXPECT_EQ(Pgrid->felsorolaskovetkezo(), nullptr);
  // A second reset replaces the first.
  Pgrid->felsorolasreset(vekt2(0.2, -5));
  Pgrid->felsorolasreset(vekt2(5, 0.1));
  segment* s = Pgrid->felsorolaskovetkezo();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s, Pgrid->segmentat(0));
  EXPECT_EQ(Pgrid->felsorolaskovetkezo(), nullptr);
  spit("message.inf", "");
  EXPECT_EQ(expect_stop([&] { Pgrid->felsorolasreset(vekt2(o.x + 24, 0)); }),
            internal_stop("felsorolasreset-ben cx > xdim || cy > ydim!"));
}

static std::string stop_szoveg(const fixpalya& p) {
  spit("message.inf", "");
  return expect_stop([&] { palya_telepit(p); });
}

TEST(szakaszok, internal_error_stops) {
  // Width 188 gives 201 columns; 187 still fits.
  fixpalya szeles;
  szeles.poligonok.push_back({{0, 0}, {188, 0}, {188, 5}});
  EXPECT_EQ(stop_szoveg(szeles), internal_stop("xdim > 200 || ydim > 200!"));
  hibavolt = false;
  szeles.poligonok[0] = {{0, 0}, {0, 187.9}, {5, 187.9}};
  palya_telepit(szeles);
  EXPECT_EQ(Pgrid->ydim(), 200);

  hibavolt = false;
  fixpalya rovid;
  rovid.poligonok.push_back({{0, 0}, {5, 0}, {5, 1e-9}, {5, 5}});
  EXPECT_EQ(stop_szoveg(rovid), internal_stop("Vonal hossza tul kicsi!"));

  hibavolt = false;
  palya_telepit(negyzet());
  EXPECT_EQ(expect_stop([] { Pgrid->rendez(0.4); }), internal_stop("szakaszok::rendez-ben szam < 1 || cellak!"));
}

TEST(szakaszok, edge_limit) {
  // Five rings of 1000 edges and one of 130 fill the grid exactly; one edge more stops.
  fixpalya p;
  for (int k = 0; k < 6; k++) {
    int n = k < 5 ? 1000 : 130;
    std::vector<vekt2> v;
    for (int i = 0; i < n; i++) {
      double a = 2 * M_PI * i / n;
      v.push_back({k * 25 + 10 * std::cos(a), 10 * std::sin(a)});
    }
    p.poligonok.push_back(v);
  }
  palya_telepit(p, false);
  szakaszok tele(Ptop);
  EXPECT_EQ(tele.count(), Szakaszmaxszam);
  p.poligonok[5].push_back({125 + 9.0, -1});
  palya_telepit(p, false);
  spit("message.inf", "");
  EXPECT_EQ(expect_stop([] { szakaszok s(Ptop); }), internal_stop("szakaszok::szakaszok-ban tul sok szakasz!"));
}

// The lookup that passes over far segments keeps every segment that touches the
// circle, in the cell's order: the same contacts as testing the whole cell, and the
// foot points (which test boxes two at a time) those of the whole cell. Points at
// exactly the radius from a corner (the contact test's own boundary) included.
TEST(szakaszok, near_lookup_keeps_every_touching_segment_in_order) {
  fixpalya p;
  p.poligonok.push_back({{0, 0}, {30, 3}, {31.5, 25}, {12, 24.2}, {10.5, 7}, {2, 20}, {-3, 12}});
  palya_telepit(p);
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> ux(-5, 36), uy(-5, 30), ua(0, 6.283185307179586);
  std::vector<vekt2> pontok;
  for (int n = 0; n < 20000; n++)
    pontok.emplace_back(ux(rng), uy(rng));
  for (int k = 0; k < Pgrid->count(); k++) // on the circle about each corner
    for (double r : {HEADRADIUS, WHEELRADIUS})
      for (int i = 0; i < 16; i++) {
        double a = ua(rng);
        vekt2 c = Pgrid->segmentat(k)->r;
        pontok.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a));
      }
  world& tx = gameworld();
  int erintett = 0, atlepett = 0;
  for (vekt2 q : pontok)
    for (double r : {HEADRADIUS, WHEELRADIUS}) {
      std::vector<segment*> mind, kozeli;
      std::vector<vekt2> pontjai;
      vekt2 c;
      int osszes = 0;
      Pgrid->felsorolasreset(q);
      while (segment* s = Pgrid->felsorolaskovetkezo()) {
        osszes++;
        if (szakaszerintes_kor(q, r, s, c)) {
          mind.push_back(s);
          pontjai.push_back(c);
        }
      }
      // The foot points of the whole cell taken one segment at a time: the first contact,
      // merged with each next one closer than the merge distance, until one is farther.
      int db = 0;
      vekt2 c1, c2;
      segment *s1 = nullptr, *s2 = nullptr;
      for (std::size_t i = 0; i < mind.size() && db < 2; i++) {
        if (i == 0) {
          c1 = pontjai[0];
          s1 = mind[0];
          db = 1;
        } else if (hossz(c1 - pontjai[i]) >= MERGEDISTANCE) {
          c2 = pontjai[i];
          s2 = mind[i];
          db = 2;
        } else {
          c1 = (c1 + pontjai[i]) * 0.5;
        }
      }
      vekt2 k1, k2;
      segment *t1, *t2;
      ASSERT_EQ(talppontok(tx, q, r, k1, k2, t1, t2), db) << q.x << "," << q.y << " r " << r;
      EXPECT_EQ(t1, s1);
      EXPECT_EQ(t2, s2);
      if (db >= 1)
        EXPECT_TRUE(k1.x == c1.x && k1.y == c1.y);
      if (db == 2)
        EXPECT_TRUE(k2.x == c2.x && k2.y == c2.y);
      Pgrid->felsorolasreset(q);
      int kapott = 0;
      while (segment* s = Pgrid->felsorolaskovetkezo(q, r)) {
        kapott++;
        if (szakaszerintes_kor(q, r, s, c))
          kozeli.push_back(s);
      }
      ASSERT_EQ(kozeli, mind) << q.x << "," << q.y << " r " << r;
      erintett += !mind.empty();
      atlepett += osszes - kapott;
    }
  EXPECT_GT(erintett, 1000);
  EXPECT_GT(atlepett, 1000); // and it does pass over some
}
