// The test backend itself: script timing, the sound sink and the frame writer.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/frame.h"
#include "support/testsupport.h"

TEST(headless, a_pump_sees_the_script_up_to_its_start) {
  std::uint8_t k[KEYSTATESIZE];
  hl().type_key(30);
  uzenetek(1);
  hl().keystate(k);
  EXPECT_EQ(k[30], 0x80); // pressed in this pump
  uzenetek(1);
  hl().keystate(k);
  EXPECT_EQ(k[30], 0); // released by the next
  hl().autostep = 10;
  std::uint32_t t0 = hl().now;
  uzenetek(1);
  EXPECT_EQ(hl().now - t0, 10u);
}

TEST(headless, the_sink_keeps_samples_and_drains_at_the_device_rate) {
  std::vector<std::int16_t> s(1100, 7);
  hl().sound_queue(s.data(), (int)s.size());
  hl().advance(100);
  EXPECT_EQ(hl().sound_queued_bytes(), 2200u); // paused: nothing played
  hl().sound_pause(false);
  hl().advance(50); // 11025 Hz, 2 bytes a sample: 1102.5 bytes
  EXPECT_EQ(hl().sound_queued_bytes(), 1098u);
  hl().advance(1000);
  EXPECT_EQ(hl().sound_queued_bytes(), 0u);
  EXPECT_EQ(hl().sound.size(), 1100u);
}

TEST(headless, frames_are_written_as_png) {
  headless::frame f;
  f.pixels.assign(SCREENW * SCREENH, 1);
  f.rgb.fill(0);
  f.rgb[3] = 255;
  ASSERT_TRUE(headless::write_png(f, "shot.png"));
  std::string png = slurp("shot.png");
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_FALSE(headless::write_png(f, "no/such/dir/shot.png"));
}
