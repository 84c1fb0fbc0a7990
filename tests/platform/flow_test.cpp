// The display and keyboard brought up and taken down the way start-up and the pump do it.
#include <gtest/gtest.h>

#include "base/frame.h"
#include "base/files.h"
#include "gfx/pic8.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "support/testsupport.h"

static void reset() {
  display_reset();
  keyboard_reset();
}
static const bool Registered = (on_test_reset(reset), true);

static void bring_up() {
  display_probe();
  mk_init();
  uzenetek(0);
  setresdd();
  ddkesz = true;
}

TEST(platform_flow, intro_waits_for_a_key_then_the_stop_releases_all) {
  bring_up();
  unsigned char pal6[PALBYTES] = {};
  pal6[254 * 3] = 63;
  paletta pal(pal6);
  pal.set();
  pic8 canvas(SCREENW, SCREENH);
  canvas.fillbox(0, 0, 639, 479, 254);
  hl().key_down_at(hl().now + 30, 57);
  int shown = 0;
  while (!mk_kbhit()) {
    showpic(&canvas);
    ++shown;
  }
  EXPECT_EQ(mk_getextchar(), ' ');
  EXPECT_GE(shown, 10);
  const headless::frame& f = hl().frames.back();
  EXPECT_EQ(f.pixels[12345], 254);
  EXPECT_EQ(f.rgb[254 * 3], 252);

  EXPECT_EQ(exit_code(leallitas), 0);
  EXPECT_FALSE(hl().video_up);
  EXPECT_FALSE(Displayup);
}

TEST(platform_flow, a_close_from_the_background_releases_display_and_keyboard) {
  bring_up();
  hl().activate(hl().now + 1, false);
  hl().close_request(hl().now + 20);
  EXPECT_EQ(pump_until_exit(), 0);
  EXPECT_FALSE(hl().video_up);
  EXPECT_FALSE(file_exists_ci("error.txt"));
}
