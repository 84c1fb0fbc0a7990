// The pump, the clock, the close request and the orderly stop.
#include <gtest/gtest.h>

#include "base/files.h"
#include "base/frame.h"
#include "support/testsupport.h"

TEST(frame, clock_counts_182_units_per_second) {
  hl().now = 4000000000u; // the counter's top half still counts as positive
  oranullaz();
  EXPECT_LT(oraallas(), 0.182);
  hl().advance(1000);
  EXPECT_NEAR(oraallas(), 182.0, 1e-6);
}

TEST(frame, varakozas_waits_at_least_the_time) {
  hl().autostep = 5;
  std::uint32_t t0 = hl().now;
  varakozas(100);
  EXPECT_GE(hl().now - t0, 100u);
  t0 = hl().now;
  varakozas(0);
  EXPECT_EQ(hl().now - t0, 5u); // one pump call
}

TEST(frame, outside_close_ends_in_front_and_in_background) {
  // In a window a close button that does nothing reads as a hang.
  hl().at(hl().now, headless::scripted::close);
  EXPECT_EQ(exit_code([] { uzenetek(0); }), 0);
  EXPECT_FALSE(file_exists_ci("state.dat"));
  frame_reset();
  aktiv = true;
  hl().at(hl().now + 1, headless::scripted::activate, 0);
  hl().at(hl().now + 50, headless::scripted::close);
  EXPECT_EQ(pump_until_exit(), 0);
  EXPECT_FALSE(file_exists_ci("state.dat"));
}

TEST(frame, background_blocks_and_clock_advances) {
  hl().at(hl().now + 1, headless::scripted::activate, 0);
  hl().at(hl().now + 5000, headless::scripted::activate, 1);
  oranullaz();
  uzenetek(0);
  uzenetek(0);
  EXPECT_TRUE(aktiv);
  EXPECT_GE(oraallas(), 5000 * 0.182 - 1);
}

TEST(frame, leallitas_exits_with_zero) {
  EXPECT_EQ(exit_code(leallitas), 0);
  EXPECT_TRUE(programzar);
}
