// The SDL backend on SDL's dummy drivers (or a real display when one is chosen).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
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

TEST(sdl, palette_words_are_opaque_argb) {
  std::uint8_t rgb[768];
  for (int i = 0; i < 768; ++i)
    rgb[i] = (std::uint8_t)(i * 37 + 11);
  std::uint32_t words[256];
  palette_words(rgb, words);
  EXPECT_EQ(words[0], 0xff0b3055u);
  EXPECT_EQ(words[255], 0xff9cc1e6u);
}

namespace {
// Rows pitch bytes apart, the gap between them 0xee: what a conversion should leave.
std::vector<std::uint8_t> expected(const std::vector<std::uint8_t>& src, int w, int h, const std::uint32_t* words,
                                   int pitch) {
  std::vector<std::uint8_t> out((std::size_t)pitch * h, 0xee);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      std::memcpy(&out[(std::size_t)y * pitch + 4 * x], &words[src[(std::size_t)y * w + x]], 4);
  return out;
}

// Every column holds every colour (one more a row), beside neighbours that mostly differ.
std::vector<std::uint8_t> columns(int w, int h) {
  std::vector<std::uint8_t> src((std::size_t)w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      src[(std::size_t)y * w + x] = (std::uint8_t)(y + 7 * x * x + 3 * x);
  return src;
}
} // namespace

// Every path this processor runs writes each pixel's palette word and nothing between
// the rows of a wider pitch: every colour in every column, so in every place of every
// group of 2, 8, 16 and 64 pixels; widths at both sides of each group, odd ones leaving
// a pixel past the last pair; an opaque palette and one whose alpha varies.
TEST(sdl, palette_conversion_paths_write_the_same_bytes) {
  std::vector<std::uint64_t> pairs(PALETTE_PAIRS);
  struct named {
    const char* name;
    std::function<void(const std::uint8_t*, int, int, const std::uint32_t*, void*, int)> f;
  };
  std::vector<named> paths = {{"scalar", palette_convert_scalar}};
  if (palette_vector_available())
    paths.push_back({"byte tables", palette_convert_vector});
  if (palette_pairs_available())
    paths.push_back({"pairs", [&](const std::uint8_t* src, int w, int h, const std::uint32_t* words, void* dst,
                                  int pitch) { palette_convert_pairs(src, w, h, pairs.data(), words, dst, pitch); }});
  std::uint32_t opaque[256], varied[256];
  for (int i = 0; i < 256; ++i) {
    opaque[i] = 0xff000000u | (std::uint32_t)(i * 2654435761u >> 8);
    varied[i] = (std::uint32_t)(i * 2246822519u + 0x9e3779b9u);
  }
  for (const std::uint32_t* words : {opaque, varied}) {
    palette_pairs(words, pairs.data());
    for (int w : {1, 2, 3, 7, 8, 9, 15, 16, 17, 63, 64, 65, 129, 641}) {
      const int h = 257, pitch = w * 4 + 20;
      const std::vector<std::uint8_t> src = columns(w, h), want = expected(src, w, h, words, pitch);
      for (const named& p : paths) {
        std::vector<std::uint8_t> got((std::size_t)pitch * h, 0xee);
        p.f(src.data(), w, h, words, got.data(), pitch);
        ASSERT_EQ(got, want) << p.name << ", width " << w << (words == opaque ? ", opaque" : ", varied alpha");
      }
    }
  }
}

// The backend's converter through a fade and back: each conversion is of its own
// palette, and the pair table is made again exactly when the palette's words change.
TEST(sdl, palette_converter_follows_the_palette) {
  const int w = 641, h = 257, pitch = w * 4 + 12;
  const std::vector<std::uint8_t> src = columns(w, h);
  std::uint32_t a[256], b[256];
  for (int i = 0; i < 256; ++i) {
    a[i] = 0xff000000u | (std::uint32_t)(i * 2654435761u >> 8);
    b[i] = a[i] ^ 0x00010000u; // one bit of red apart
  }
  b[255] = a[255]; // and one colour the same
  using P = palette_converter::path;
  const P path = palette_vector_available() ? P::VECTOR : palette_pairs_available() ? P::PAIRS : P::SCALAR;
  const struct {
    const std::uint32_t* words;
    int tables; // made by then, where the pair table is used
  } steps[] = {{a, 1}, {a, 1}, {b, 2}, {b, 2}, {a, 3}, {b, 4}};
  palette_converter conv;
  int n = 0;
  for (const auto& st : steps) {
    std::vector<std::uint8_t> got((std::size_t)pitch * h, 0xee);
    conv.convert(src.data(), w, h, st.words, got.data(), pitch);
    ASSERT_EQ(got, expected(src, w, h, st.words, pitch)) << "conversion " << n;
    EXPECT_EQ(conv.last_path(), path);
    EXPECT_EQ(conv.tables_made(), path == P::PAIRS ? st.tables : 0) << "conversion " << n;
    ++n;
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
