// The autopilot's ride steps exactly as the ride driver does, and a restored snapshot goes on bit for bit.
#include <gtest/gtest.h>

#include "pilot/pilotride.h"
#include "pilotfixture.h"
#include "level/topol.h"
#include "sim/driver.h"

namespace {

// Keys that change often, with volts and turns, so that frames and sub-steps both matter.
ridekeys keys_at(long n) {
  ridekeys g;
  g.gaz = (n / 37) % 3 ? 0x80 : 0;
  g.brake = (n / 53) % 7 == 3 ? 0x80 : 0;
  g.rotateccw = (n / 90) % 4 == 1 ? 0x80 : 0;
  g.rotatecw = (n / 71) % 5 == 2 ? 0x80 : 0;
  g.turn = n % 400 >= 200 && n % 400 < 203 ? 0x80 : 0;
  return g;
}

struct scripted : keysource {
  ridekeys gombok(int, double, long n) override { return keys_at(n); }
};

} // namespace

TEST(pilotride, steps_as_the_driver_and_restores_bit_for_bit) {
  const auto img = image_of(turnback_text());
  // The driver's ride, sub-step by sub-step.
  topol level(img.data(), img.size(), "t", false);
  world w;
  setlevel(w, &level);
  std::vector<unsigned long long> want;
  ridesettings b;
  b.timelimit = 6;
  b.aftersubstep = [&](double, double) { want.push_back(bikechecksum(w.bikes[0])); };
  scripted s;
  rideresult r = driveride(w, s, b);
  ASSERT_GT(want.size(), 800u);

  pilotride p(img, false, 6);
  ridesnapshot mid;
  std::vector<unsigned long long> got;
  for (long n = 0; p.phase() == ridephase::running; n++) {
    p.step(keys_at(n));
    if (p.substeps() > n)
      got.push_back(bikechecksum(p.bike()));
    if (n == 400)
      p.save(mid);
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(p.substeps(), r.substeps);
  EXPECT_EQ(p.phase() == ridephase::finished, r.outcome == rideoutcome::finished);
  EXPECT_EQ(p.phase() == ridephase::dead, r.outcome == rideoutcome::dead);

  // A second copy of the level, restored to sub-step 401, rides the rest the same.
  pilotride q(img, false, 6);
  q.restore(mid);
  ASSERT_EQ(q.substeps(), 401);
  for (long n = 401; q.step(keys_at(n)) == ridephase::running; n++)
    ASSERT_EQ(bikechecksum(q.bike()), want[n]) << n;
  EXPECT_EQ(q.substeps(), r.substeps);
}

TEST(pilotride, food_eaten_comes_back_with_the_snapshot) {
  // Throttle after a turn carries the bike right, over the food.
  const auto img = image_of(turnback_text());
  pilotride p(img, false, 50);
  ridesnapshot start;
  p.save(start);
  ridekeys turn, go;
  turn.turn = 0x80;
  go.gaz = 0x80;
  for (int n = 0; n < 3; n++)
    p.step(turn);
  while (p.bike().foodeaten == 0 && p.phase() == ridephase::running && p.time() < 20)
    p.step(go);
  ASSERT_EQ(p.bike().foodeaten, 1);
  ridesnapshot ate;
  p.save(ate);
  EXPECT_NE(ate.active, start.active);
  p.restore(start);
  EXPECT_EQ(p.bike().foodeaten, 0);
  ridesnapshot again;
  p.save(again);
  EXPECT_EQ(again.active, start.active);
  EXPECT_EQ(again.substeps, 0);
}

TEST(pilotride, a_bike_off_the_segment_grid_is_dead_not_an_error_stop) {
  const auto img = image_of(turnback_text());
  pilotride p(img, false, 10);
  ridesnapshot s;
  p.save(s);
  ridekeys go;
  go.gaz = 0x80;
  // Thrown through the ground: far to the right and above the level, where the contact
  // search would stop the program.
  for (vekt2 off : {vekt2(1000, 0), vekt2(0, 1000), vekt2(-1000, 0)}) {
    ridesnapshot far = s;
    far.bike.front.r = far.bike.front.r + off;
    p.restore(far);
    EXPECT_EQ(p.step(go), ridephase::dead);
    EXPECT_EQ(p.substeps(), 0);
  }
  p.restore(s);
  EXPECT_EQ(p.step(go), ridephase::running);
}
