// The SDL backend on SDL's dummy drivers (or a real display when one is chosen).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl/sdlplatform.h"

TEST(sdl, screen_events_mouse_sound_and_own_path) {
  // A real X server can be chosen from outside; by default no display is needed.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  platform* p = sdl_platform();
  std::string reason;
  ASSERT_TRUE(p->video_probe(reason)) << reason;
  ASSERT_TRUE(p->video_start(reason)) << reason;
  std::vector<std::uint8_t> pixels(SCREENW * SCREENH, 1), rgb(768, 0);
  rgb[3] = 252;
  p->present(pixels.data(), rgb.data(), true);
  pixels[0] = 2;
  p->present(pixels.data(), rgb.data(), false);
  platevent e;
  for (int i = 0; i < 100 && p->next_event(e, false); ++i) {
  }
  std::uint8_t keys[KEYSTATESIZE];
  p->keystate(keys);
  for (int k = 0; k < KEYSTATESIZE; ++k)
    EXPECT_EQ(keys[k], 0) << k;
  p->set_mouse_pos(320, 240);
  int x = -1, y = -1;
  p->mouse_pos(x, y);
  EXPECT_TRUE(x >= 0 && x < SCREENW && y >= 0 && y < SCREENH);
  std::uint32_t t = p->ms();
  EXPECT_GE(p->ms(), t);

  if (p->sound_open()) {
    std::vector<std::int16_t> s(1100, 0);
    p->sound_queue(s.data(), (int)s.size());
    EXPECT_LE(p->sound_queued_bytes(), 2200u);
    p->sound_pause(false);
  }
  EXPECT_NE(p->self_path().find("platform_test"), std::string::npos);
  p->video_stop();
  p->present(pixels.data(), rgb.data(), true); // no screen: nothing happens
}
