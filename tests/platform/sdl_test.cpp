// The SDL backend on SDL's dummy drivers (or a real display when one is chosen).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/sdl/convert.h"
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

  p->sound_prefer_deep(true); // the larger of the two buffers
  if (p->sound_open()) {
    // The device's own buffer is delay on top of the game's queue: under one chunk.
    int device = static_cast<sdlplatform*>(p)->sound_device_samples();
    EXPECT_GT(device, 0);
    EXPECT_LT(device, 550);
    std::vector<std::int16_t> s(1100, 0);
    p->sound_queue(s.data(), (int)s.size());
    EXPECT_LE(p->sound_queued_bytes(), 2200u);
    p->sound_pause(false);
  }
  EXPECT_NE(p->self_path().find("platform_test"), std::string::npos);
  p->video_stop();
  p->present(pixels.data(), rgb.data(), true); // no screen: nothing happens
}

// Pumps the backend's events, as the message pump would.
static void drain(platform* p) {
  platevent e;
  for (int i = 0; i < 100 && p->next_event(e, false); ++i) {
  }
}

// The colour of window pixel (x, y) as SDL's software renderer left it.
static SDL_Color window_pixel(SDL_Window* w, int x, int y) {
  SDL_Surface* s = SDL_GetWindowSurface(w);
  SDL_Color c{0, 0, 0, 0};
  if (!s || s->format->BytesPerPixel != 4 || x < 0 || y < 0 || x >= s->w || y >= s->h)
    return c;
  Uint32 v = *(const Uint32*)((const Uint8*)s->pixels + y * s->pitch + x * 4);
  SDL_GetRGB(v, s->format, &c.r, &c.g, &c.b);
  c.a = 255;
  return c;
}

TEST(sdl, the_window_keeps_its_minimum_and_a_smaller_one_shows_the_whole_picture) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  auto* p = static_cast<sdlplatform*>(sdl_platform());
  std::string reason;
  ASSERT_TRUE(p->video_probe(reason)) << reason;
  ASSERT_TRUE(p->video_start(reason)) << reason;
  SDL_Window* w = p->window();
  ASSERT_NE(w, nullptr);
  int mw = 0, mh = 0;
  SDL_GetWindowMinimumSize(w, &mw, &mh);
  EXPECT_EQ(mw, SCREENW);
  EXPECT_EQ(mh, SCREENH);
  SDL_SetWindowSize(w, 320, 240);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  EXPECT_EQ(ww, SCREENW);
  EXPECT_EQ(wh, SCREENH);

  // Red left quarter, green right quarter, blue between: what a cut view loses first.
  std::vector<std::uint8_t> pixels(SCREENW * SCREENH, 3), rgb(768, 0);
  for (int y = 0; y < SCREENH; ++y)
    for (int x = 0; x < SCREENW; ++x)
      pixels[y * SCREENW + x] = x < 160 ? 1 : x >= 480 ? 2 : 3;
  rgb[3] = 252;
  rgb[7] = 252;
  rgb[11] = 252;

  // A window manager that does not keep to the minimum.
  SDL_SetWindowMinimumSize(w, 1, 1);
  struct row {
    int w, h;
    float scale;
  } rows[] = {
      {1280, 960, 2.0f}, {1279, 960, 1.0f}, {1300, 1000, 2.0f}, {640, 480, 1.0f},
      {639, 480, 639.0f / 640}, {640, 479, 479.0f / 480}, {320, 240, 0.5f}, {320, 480, 0.5f},
  };
  SDL_Renderer* r = SDL_GetRenderer(w);
  ASSERT_NE(r, nullptr);
  for (const row& c : rows) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    SDL_SetWindowSize(w, c.w, c.h);
    drain(p);
    float sx = 0, sy = 0;
    SDL_RenderGetScale(r, &sx, &sy);
    EXPECT_FLOAT_EQ(sx, c.scale);
    EXPECT_FLOAT_EQ(sy, c.scale);
    p->present(pixels.data(), rgb.data(), true);
    // The picture is centred; both its outer quarters are inside the window.
    int vw = (int)(SCREENW * c.scale), vh = (int)(SCREENH * c.scale);
    int left = (c.w - vw) / 2, top = (c.h - vh) / 2;
    SDL_Color lc = window_pixel(w, left + 1, top + vh / 2), rc = window_pixel(w, left + vw - 2, top + vh / 2);
    if (!SDL_GetWindowSurface(w))
      continue; // an accelerated renderer chosen from outside: the scale is the check
    EXPECT_EQ(lc.r, 252);
    EXPECT_EQ(lc.g, 0);
    EXPECT_EQ(rc.g, 252);
    EXPECT_EQ(rc.r, 0);
  }
  p->video_stop();
}

// Every pixel of a row, the tail past the last whole group included, becomes its
// palette word; the bytes between rows of a wider pitch are left as they were.
TEST(sdl, palette_conversion_writes_each_pixel_and_only_the_rows) {
  std::uint8_t rgb[768];
  for (int i = 0; i < 768; ++i)
    rgb[i] = (std::uint8_t)(i * 37 + 11);
  std::uint32_t words[256];
  palette_words(rgb, words);
  EXPECT_EQ(words[0], 0xff0b3055u);
  EXPECT_EQ(words[255], 0xff9cc1e6u);
  for (int w : {8, 13, 640}) {
    const int h = 3, pitch = w * 4 + 12;
    std::vector<std::uint8_t> src(w * h);
    for (int i = 0; i < w * h; ++i)
      src[i] = (std::uint8_t)(255 - i * 7);
    std::vector<std::uint8_t> dst(pitch * h, 0xee);
    palette_convert(src.data(), w, h, words, dst.data(), pitch);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        std::uint32_t got;
        std::memcpy(&got, &dst[y * pitch + x * 4], 4);
        ASSERT_EQ(got, words[src[y * w + x]]) << w << " " << x << "," << y;
      }
      for (int b = w * 4; b < pitch; ++b)
        ASSERT_EQ(dst[y * pitch + b], 0xee) << w << " row " << y;
    }
  }
}

// The byte-table path gives the scalar path's bytes: every colour in every position of
// a 64-pixel group (both halves of the table, bit 7 either way), row tails of every
// length past the last group, a wider pitch left alone, and an alpha that varies.
TEST(sdl, palette_conversion_paths_write_the_same_bytes) {
  if (!palette_vector_available())
    GTEST_SKIP() << "this processor has no 64-byte byte permutes";
  std::uint32_t opaque[256], varied[256];
  for (int i = 0; i < 256; ++i) {
    opaque[i] = 0xff000000u | (std::uint32_t)(i * 2654435761u >> 8);
    varied[i] = (std::uint32_t)(i * 2246822519u + 0x9e3779b9u);
  }
  for (const std::uint32_t* words : {opaque, varied})
    for (int w : {1, 63, 64, 65, 127, 128, 200, 640}) {
      const int h = 257 * 64 / w + 2, pitch = w * 4 + 20;
      std::vector<std::uint8_t> src((std::size_t)w * h);
      for (std::size_t i = 0; i < src.size(); ++i)
        src[i] = (std::uint8_t)(i * 167 + i / 64);
      std::vector<std::uint8_t> a((std::size_t)pitch * h, 0xee), b = a;
      palette_convert_scalar(src.data(), w, h, words, a.data(), pitch);
      palette_convert_vector(src.data(), w, h, words, b.data(), pitch);
      ASSERT_EQ(a, b) << "width " << w << (words == opaque ? " opaque" : " varied alpha");
    }
}

// Virtual controllers stand in for real ones: SDL lays their buttons and axes out in its own order.
TEST(sdl, controllers_are_taken_in_the_order_they_are_plugged_in) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  platform* p = sdl_platform();
  auto pump = [&] {
    platevent e;
    for (int i = 0; i < 100 && p->next_event(e, false); ++i) {
    }
  };
  auto attach = [] {
    int dev = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(dev, 0) << SDL_GetError();
    return dev;
  };
  int first = attach();
  pump();
  int second = attach();
  pump();
  padstate pads[PADS];
  p->pads(pads);
  ASSERT_TRUE(pads[0].connected && pads[1].connected);
  SDL_Joystick* j1 = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(first));
  SDL_Joystick* j2 = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(second));
  ASSERT_TRUE(j1 && j2);
  SDL_JoystickSetVirtualButton(j1, SDL_CONTROLLER_BUTTON_START, 1);
  SDL_JoystickSetVirtualButton(j2, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  SDL_JoystickSetVirtualAxis(j2, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  pump();
  p->pads(pads);
  EXPECT_TRUE(pads[0].buttons[(int)padbutton::start]);
  EXPECT_FALSE(pads[0].buttons[(int)padbutton::cross_left]);
  EXPECT_TRUE(pads[1].buttons[(int)padbutton::cross_left]);
  EXPECT_EQ(pads[1].axes[(int)padaxis::righttrigger], 32767);
  EXPECT_EQ(pads[0].axes[(int)padaxis::righttrigger], 0);
  // Unplugging the first makes the second the first.
  SDL_JoystickDetachVirtual(first);
  pump();
  p->pads(pads);
  EXPECT_TRUE(pads[0].connected);
  EXPECT_FALSE(pads[1].connected);
  EXPECT_TRUE(pads[0].buttons[(int)padbutton::cross_left]);
  SDL_JoystickDetachVirtual(0); // the second, now first in SDL's device list too
  pump();
  p->pads(pads);
  EXPECT_FALSE(pads[0].connected);
}
