// Objects in play: touch distance, the order of killers, food and the exit, gravity food, the queue.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/error.h"
#include "level/topol.h"
#include "sim/esemeny.h"
#include "sim/ridestep.h"
#include "sim/objects.h"
#include "simfixture.h"
#include "support/testsupport.h"

static fixpalya boxwith(const std::vector<fixtargy>& t) {
  fixpalya p = dobozpalya(-30, 30, 30);
  p.targyak = t;
  return p;
}

// Objects in the simulation frame in a world of their own, set up for a ride as the ride does it.
struct targyas : fixworld {
  explicit targyas(const std::vector<fixtargy>& t) : fixworld(boxwith(t)) {
    fizikaallandok(w);
    objectsetup(w);
  }
  void menetmod(int ket, int zaszlo) {
    w.twoplayers = ket;
    w.flagtag = zaszlo;
  }
};

TEST(targyak, touch_is_strictly_inside_the_sum_of_radii) {
  targyas tx({{2, 5, 2}, {0, 1, 4}});
  world& w = tx.w;
  // Sum of radii 0.4 + 0.1 = 0.5.
  EXPECT_EQ(kerekerintes(w, vekt2(2.5, 5), 0.1), -1);
  EXPECT_EQ(kerekerintes(w, vekt2(2, 5.5), 0.1), -1);
  EXPECT_EQ(kerekerintes(w, vekt2(2.4999, 5), 0.1), 0);
  // Inactive objects (the start, eaten food) are never touched.
  EXPECT_EQ(kerekerintes(w, vekt2(0, 1), 0.4), -1);
}

// The three circles together report what each one's own test reports, also one step
// of the last bit either side of the sum of radii (the wheels' 0.8, the head's 0.638),
// in every direction.
TEST(targyak, three_circles_touch_as_each_alone_at_the_sum_of_radii) {
  targyas tx({{2, 5, KEREK_KILLER}, {0, 1, KEREK_START}});
  world& w = tx.w;
  motor& m = w.bikes[0];
  int esetek = 0, erintesek = 0;
  for (double h : {0.8, 0.638, 0.8 + 1e-6, 0.8 + 2e-6, 0.3})
    for (int lepes = -2; lepes <= 2; lepes++)
      for (vekt2 irany : {vekt2(1, 0), vekt2(-1, 0), vekt2(0, 1), vekt2(0, -1)}) {
        double t = h;
        for (int i = 0; i < lepes; i++)
          t = std::nextafter(t, 9.0);
        for (int i = 0; i < -lepes; i++)
          t = std::nextafter(t, 0.0);
        const vekt2 p = vekt2(2, 5) + irany * t;
        m.front.r = m.rear.r = m.head = p;
        int vart = 0;
        for (double r : {m.front.radius, m.rear.radius, HEADRADIUS})
          vart += kerekerintes(w, p, r) == 0;
        esemenytorles(w.events);
        ASSERT_EQ(utkozesek(w, m), 2);
        EXPECT_EQ(eventcount(w.events), vart) << "at " << t << " along " << irany.x << "," << irany.y;
        esetek++;
        erintesek += vart > 0;
      }
  EXPECT_EQ(esetek, 100);
  EXPECT_GT(erintesek, 20);
  EXPECT_LT(erintesek, 80);
}

TEST(targyak, killer_before_food_before_exit) {
  // Stored exit, food, killer; all three under the head.
  targyas tx({{0, 20, 1}, {0.1, 20, 2}, {0.2, 20, 3}, {10, 1, 4}});
  world& w = tx.w;
  EXPECT_EQ(w.level->objects[0]->tipus, KEREK_KILLER);
  motor& m = w.bikes[0];
  m.head = vekt2(0.1, 20);
  EXPECT_EQ(utkozesek(w, m), 2);
  eventrec e;
  std::vector<int> tipusok;
  while (kovetkezoesemeny(w.events, e)) {
    EXPECT_EQ(e.tipus, EVENT_TOUCH);
    tipusok.push_back(w.level->objects[e.targy]->tipus);
  }
  // The killer hides the food and the exit from the head.
  EXPECT_EQ(tipusok, std::vector<int>({KEREK_KILLER}));
  int d = 0;
  EXPECT_EQ(spritefeldolgoz(w, 0, d, m), 0);
}

TEST(targyak, foods_touched_at_once_are_all_eaten_once) {
  // Two foods under the front wheel, one of them also under the rear wheel.
  targyas tx({{0, 1, 4}, {5, 5, 2}, {5.3, 5, 2}, {9, 9, 1}});
  world& w = tx.w;
  motor& m = w.bikes[0];
  m.front.r = vekt2(5.1, 5);
  m.rear.r = vekt2(5.6, 5);
  m.head = vekt2(20, 20);
  EXPECT_EQ(utkozesek(w, m), 2);
  eventrec e;
  int erintes = 0;
  while (kovetkezoesemeny(w.events, e))
    if (e.tipus == EVENT_TOUCH) {
      erintes++;
      EXPECT_EQ(spritefeldolgoz(w, e.targy, m.foodeaten, m), 2);
    }
  EXPECT_EQ(erintes, 2);
  EXPECT_EQ(m.foodeaten, 2);
  // The exit needs all food of both bikes: 2 of 2 eaten.
  int exit = -1;
  for (int i = 0; i < 4; i++)
    if (w.level->objects[i]->tipus == KEREK_EXIT)
      exit = i;
  EXPECT_EQ(spritefeldolgoz(w, exit, m.foodeaten, m), 1);
  m.foodeaten = 1;
  EXPECT_EQ(spritefeldolgoz(w, exit, m.foodeaten, m), 2);
  w.bikes[1].foodeaten = 1; // bike B's food counts too
  EXPECT_EQ(spritefeldolgoz(w, exit, m.foodeaten, m), 1);
}

TEST(targyak, a_pass_tests_all_three_circles_before_queuing) {
  // The front wheel touches food F1; the rear wheel F1 and F2; the head the exit.
  // All three are tested first, so the rear wheel sees F1 (queued once) and
  // reaches F2 only in the second pass, after the exit; the exit is queued in every pass.
  targyas tx({{0, 1, 4}, {0, 5, 2}, {1.0, 5, 2}, {10, 10, 1}});
  world& w = tx.w;
  motor& m = w.bikes[0];
  m.front.r = vekt2(0, 5);
  m.rear.r = vekt2(0.6, 5);
  m.head = vekt2(10, 10);
  EXPECT_EQ(utkozesek(w, m), 2);
  std::vector<double> x;
  eventrec e;
  while (kovetkezoesemeny(w.events, e))
    x.push_back(w.level->objects[e.targy]->r.x);
  EXPECT_EQ(x, std::vector<double>({0.0, 10.0, 1.0, 10.0, 10.0}));
}

TEST(targyak, gravity_food_turns_only_its_bike) {
  targyas tx({{0, 1, 4}, {3, 3, 2, FOOD_UP}, {4, 3, 2, FOOD_LEFT}, {5, 3, 2, FOOD_RIGHT},
             {6, 3, 2, FOOD_DOWN}, {7, 3, 2, FOOD_NORMAL}});
  world& w = tx.w;
  const int vart[] = {0, 2, 3, 1, 1};
  for (int i = 0; i < 5; i++) {
    int slot = -1;
    for (int s = 0; s < 6; s++)
      if (w.level->objects[s]->r.x == 3 + i)
        slot = s;
    ASSERT_GE(slot, 0);
    EXPECT_EQ(spritefeldolgoz(w, slot, w.bikes[0].foodeaten, w.bikes[0]), 2);
    EXPECT_EQ(w.bikes[0].gravity, vart[i]) << i;
    EXPECT_EQ(w.level->objects[slot]->aktiv, 0);
  }
  EXPECT_EQ(w.bikes[1].gravity, 1);
  EXPECT_EQ(w.bikes[0].foodeaten, 5);
  eventrec e;
  ASSERT_EQ(kovetkezoesemeny(w.events, e), 1);
  EXPECT_EQ(e.tipus, EVENT_EAT);
  EXPECT_EQ(e.hangero, 0.99);
}

TEST(targyak, exit_with_no_food_and_in_flag_tag) {
  targyas tx({{0, 1, 4}, {5, 5, 1}});
  world& w = tx.w;
  EXPECT_EQ(w.foodcount, 0);
  EXPECT_EQ(spritefeldolgoz(w, 0, w.bikes[0].foodeaten, w.bikes[0]), 1);
  EXPECT_EQ(kerekerintes(w, vekt2(5, 5), 0.4), 0);
  tx.menetmod(1, 0);
  EXPECT_EQ(kerekerintes(w, vekt2(5, 5), 0.4), 0);
  tx.menetmod(1, 1);
  EXPECT_EQ(kerekerintes(w, vekt2(5, 5), 0.4), -1);
}

TEST(targyak, bad_touch_events_stop) {
  targyas tx({{0, 1, 4}, {5, 5, 1}});
  world& w = tx.w;
  spit("message.inf", "");
  int d = 0;
  const std::string range = internal_stop("spritefeldolgoz-ban sorszam < 0 || sorszam >= MAXKEREK!");
  EXPECT_EQ(expect_stop([&] { spritefeldolgoz(w, MAXKEREK, d, w.bikes[0]); }), range);
  hibavolt = false;
  EXPECT_EQ(expect_stop([&] { spritefeldolgoz(w, -1, d, w.bikes[0]); }), range);
  hibavolt = false;
  EXPECT_EQ(expect_stop([&] { spritefeldolgoz(w, 2, d, w.bikes[0]); }),
            internal_stop("spritefeldolgoz-ban !kerektomb[sorszam]!"));
}

TEST(esemenysor, first_in_first_out_and_bounded) {
  esemenysor q;
  for (int i = 0; i < MAXEVENTS + 5; i++)
    esemeny(q, i % 8, 0.5, i);
  EXPECT_EQ(eventcount(q), MAXEVENTS);
  eventrec e;
  for (int i = 0; i < 150; i++) {
    ASSERT_EQ(kovetkezoesemeny(q, e), 1);
    EXPECT_EQ(e.targy, i);
  }
  // Room again after taking: the ring wraps.
  for (int i = 0; i < 150; i++)
    esemeny(q, 1, 0.1, 1000 + i);
  EXPECT_EQ(eventcount(q), MAXEVENTS);
  for (int i = 150; i < MAXEVENTS; i++) {
    ASSERT_EQ(kovetkezoesemeny(q, e), 1);
    EXPECT_EQ(e.targy, i);
  }
  ASSERT_EQ(kovetkezoesemeny(q, e), 1);
  EXPECT_EQ(e.targy, 1000);
  esemenytorles(q);
  EXPECT_EQ(kovetkezoesemeny(q, e), 0);
}
