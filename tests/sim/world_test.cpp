// Two rides on two worlds at once, interleaved and in two threads, each as it rides alone.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "level/topol.h"
#include "sim/driver.h"
#include "sim/ridestep.h"
#include "sim/world.h"
#include "simfixture.h"

namespace {

// What tells one ride from another: the ending, the clocks, both bikes' full state, Flag Tag.
struct summary {
  rideoutcome outcome;
  int ido, elsohalott, abeert;
  double t;
  long substeps, frames;
  unsigned long long a, b;
  flagstate flag;
  bool operator==(const summary& o) const {
    return outcome == o.outcome && ido == o.ido && elsohalott == o.elsohalott && abeert == o.abeert &&
           t == o.t && substeps == o.substeps && frames == o.frames && a == o.a && b == o.b &&
           flag.holder == o.flag.holder && flag.latch == o.flag.latch && flag.atime == o.flag.atime &&
           flag.btime == o.flag.btime;
  }
};

summary summarise(const rideresult& e, const world& w) {
  return {e.outcome,          e.ido,         e.elsohalott, e.abeert, e.t, e.substeps, e.frames,
          bikechecksum(w.bikes[0]), bikechecksum(w.bikes[1]), w.flag};
}

// One player eats two foods on a flat floor, brakes once, and finishes.
fixpalya foodride() {
  fixpalya p = dobozpalya(-40, 40, 20);
  p.targyak = {{0, 0.4, 4}, {-6, 0.7, 2}, {-12, 0.5, 2}, {-20, 0.5, 1}};
  return p;
}
const char* const FOODKEYS = "0 A g\n1.2 A b\n1.3 A g\n";

// Two players in Flag Tag over a bump: volts, turns, a flag that changes hands.
fixpalya tagride() {
  fixpalya p;
  p.poligonok.push_back({{-30, 0}, {8, 0}, {12, 1.2}, {16, 0}, {30, 0}, {30, 20}, {-30, 20}});
  p.targyak = {{0, 0.4, 4}, {-20, 0.5, 2, FOOD_UP}, {25, 0.4, 3}, {-25, 0.4, 1}};
  return p;
}
const char* const TAGKEYS =
    "players 2\nflagtag 1\nlimit 6\n0 A g\n0 B t\n0.1 B g\n1.5 A gr\n1.6 A g\n2.5 B gl\n2.7 B g\n"
    "3.2 A tg\n3.3 A g\n";

struct ride {
  fixpalya level;
  keyscript keys;
  ridesettings settings;
};

ride makeride(const fixpalya& p, const char* keys) {
  ride r{p, {}, {}};
  std::string hiba;
  EXPECT_TRUE(r.keys.parse(keys, hiba)) << hiba;
  r.settings = scriptsettings(r.keys);
  return r;
}

// The ride alone, as the game rides it: the level current, on World.
summary alone(ride& r) {
  palya_telepit(r.level);
  Nextholder = 1;
  rideresult e = driveride(r.keys, r.settings);
  return summarise(e, World);
}

} // namespace

TEST(world, two_worlds_ride_as_each_rides_alone) {
  ride rides[2] = {makeride(foodride(), FOODKEYS), makeride(tagride(), TAGKEYS)};
  const summary single[2] = {alone(rides[0]), alone(rides[1])};
  // Rides worth comparing: a finish with both foods eaten, a Flag Tag ride whose flag moved.
  ASSERT_EQ(single[0].outcome, rideoutcome::finished);
  EXPECT_GT(single[0].ido, 0);
  ASSERT_EQ(single[1].outcome, rideoutcome::timeout);
  EXPECT_GT(single[1].flag.atime, 0.0);
  EXPECT_GT(single[1].flag.btime, 0.0);
  EXPECT_NE(single[1].a, single[1].b);
  const unsigned long long globalbikes = bikechecksum(Bikea) ^ bikechecksum(Bikeb);

  {
    // Interleaved sub-step by sub-step in one thread.
    fixworld w0(rides[0].level), w1(rides[1].level);
    ridestepper s0(w0.w, rides[0].keys, rides[0].settings), s1(w1.w, rides[1].keys, rides[1].settings);
    bool on0 = true, on1 = true;
    long turns = 0;
    while (on0 || on1) {
      if (on0)
        on0 = s0.step();
      if (on1)
        on1 = s1.step();
      turns++;
    }
    EXPECT_GT(turns, 1000);
    EXPECT_EQ(summarise(s0.result(), w0.w), single[0]);
    EXPECT_EQ(summarise(s1.result(), w1.w), single[1]);
  }
  {
    // In two threads at once.
    fixworld w0(rides[0].level), w1(rides[1].level);
    rideresult e0, e1;
    std::thread t0([&] { e0 = driveride(w0.w, rides[0].keys, rides[0].settings); });
    std::thread t1([&] { e1 = driveride(w1.w, rides[1].keys, rides[1].settings); });
    t0.join();
    t1.join();
    EXPECT_EQ(summarise(e0, w0.w), single[0]);
    EXPECT_EQ(summarise(e1, w1.w), single[1]);
  }
  // Neither touched the game's world.
  EXPECT_EQ(bikechecksum(Bikea) ^ bikechecksum(Bikeb), globalbikes);
}
