// The autopilot's way to go runs through the air around the ground, food first, then the exit.
#include <gtest/gtest.h>

#include <cmath>

#include "level/topol.h"
#include "pilot/pilotride.h"
#include "pilot/route.h"
#include "pilotfixture.h"

TEST(route, goes_around_a_wall_and_counts_the_food_still_to_eat) {
  const auto img = image_of(wall_text());
  pilotride p(img, false, 10);
  route r(p.rideworld());
  ASSERT_TRUE(r.order().empty());
  // Simulation frame: y up; the wall stands from the floor (y 0) to y 6 at x -1 .. 1.
  const vekt2 right(4, 1), left(-4, 1), exitpos(-8, 0.6);
  EXPECT_TRUE(r.air(right));
  EXPECT_FALSE(r.air(vekt2(0, 5.5)));
  EXPECT_TRUE(r.air(vekt2(0, 6.5)));
  EXPECT_FALSE(r.air(vekt2(0, -1)));
  const double straight = std::sqrt((right - exitpos) * (right - exitpos));
  const double over = r.remaining(right, ~0ull);
  // Over the wall's two top corners (16.7), not through it (12.0); a grid of eight
  // directions may add up to 8 %.
  const double corners = std::sqrt(9 + 25.0) + 2 + std::sqrt(49 + 5.4 * 5.4);
  ASSERT_GT(corners, straight + 4);
  EXPECT_GT(over, corners - 0.1);
  EXPECT_LT(over, corners * 1.08);
  const double near = r.remaining(left, ~0ull);
  EXPECT_NEAR(near, std::sqrt((left - exitpos) * (left - exitpos)), 0.3);
}

TEST(route, takes_the_food_in_order_and_drops_what_was_eaten) {
  const auto img = image_of(turnback_text());
  pilotride p(img, false, 10);
  route r(p.rideworld());
  ASSERT_EQ(r.order().size(), 1u);
  const int food = r.order()[0];
  const vekt2 at = p.bike().body.r;
  const vekt2 foodpos(6, 0.6), exitpos(-8, 0.6);
  const double all = r.remaining(at, ~0ull);
  const double eaten = r.remaining(at, ~0ull & ~(1ull << food));
  // With the food: to it (about 6) and back past the start to the exit (14).
  EXPECT_NEAR(all, std::sqrt((at - foodpos) * (at - foodpos)) + 14, 0.5);
  EXPECT_NEAR(eaten, std::sqrt((at - exitpos) * (at - exitpos)), 0.3);
  EXPECT_NEAR(r.distance(0, foodpos), 0, 0.2);
}
