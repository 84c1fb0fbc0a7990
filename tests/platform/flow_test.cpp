// The display and keyboard brought up and taken down the way start-up and the pump do it.
#include <gtest/gtest.h>

#include "base/error.h"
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

// Stands for the front end's ending: it saves, then stops in order.
static int Closecalls = 0;
static void save_and_stop() {
  ++Closecalls;
  spit("saved.txt", std::to_string(Closecalls));
  leallitas();
}

static void with_close_hook() {
  Closecalls = 0;
  Closehook = save_and_stop;
}

// In front (true) and behind another window (false).
class close_request : public testing::TestWithParam<bool> {};

TEST_P(close_request, ends_the_game_through_the_hook_once) {
  const bool front = GetParam();
  bring_up();
  with_close_hook();
  if (!front)
    hl().activate(hl().now + 1, false);
  // The window manager's close comes twice (the window's close, then the quit).
  std::uint32_t at = hl().now + 20;
  hl().close_request(at);
  hl().close_request(at);
  if (front) {
    // Every pump before the request returns as usual.
    while (hl().now < at)
      uzenetek(0);
    EXPECT_EQ(Closecalls, 0);
  }
  EXPECT_EQ(pump_until_exit(), 0);
  EXPECT_EQ(Closecalls, 1);
  EXPECT_EQ(slurp("saved.txt"), "1");
  EXPECT_GE(hl().now, at);
  EXPECT_FALSE(hl().video_up);
  EXPECT_FALSE(Displayup);
  EXPECT_FALSE(file_exists_ci("error.txt"));
}

TEST_P(close_request, by_default_is_the_orderly_stop) {
  bring_up();
  if (!GetParam())
    hl().activate(hl().now + 1, false);
  hl().close_request(hl().now + 5);
  EXPECT_EQ(pump_until_exit(), 0);
  EXPECT_TRUE(programzar);
  EXPECT_FALSE(hl().video_up);
  EXPECT_FALSE(file_exists_ci("error.txt"));
}

INSTANTIATE_TEST_SUITE_P(platform_flow, close_request, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "in_front" : "behind"; });

struct editorcase {
  const char* name;
  bool running, changed, front, handed;
};
static void PrintTo(const editorcase& c, std::ostream* os) { *os << c.name; }
class editor_close : public testing::TestWithParam<editorcase> {};

TEST_P(editor_close, unsaved_work_takes_the_close_instead) {
  const editorcase& r = GetParam();
  bring_up();
  with_close_hook();
  Editorrunning = r.running;
  Editorchanged = r.changed;
  if (!r.front)
    hl().activate(hl().now + 1, false);
  hl().close_request(hl().now + 10);
  if (!r.handed) {
    EXPECT_EQ(pump_until_exit(), 0);
    EXPECT_EQ(Closecalls, 1);
    EXPECT_FALSE(Editorclose);
    return;
  }
  // Handed over: the pump returns, even behind another window, so that the
  // editor can ask; the game goes on until the editor lets it end.
  for (int pumps = 0; !Editorclose && pumps < 100; ++pumps)
    uzenetek(0);
  EXPECT_TRUE(Editorclose);
  EXPECT_EQ(aktiv, r.front);
  EXPECT_EQ(Closecalls, 0);
  EXPECT_TRUE(hl().video_up);
  hl().activate(hl().now, true);
  uzenetek(0);
  uzenetek(0);
  EXPECT_EQ(Closecalls, 0);
  // The editor's "Yes": the game ends as the close would have ended it.
  Editorclose = false;
  EXPECT_EQ(exit_code(Closehook), 0);
  EXPECT_EQ(Closecalls, 1);
}

INSTANTIATE_TEST_SUITE_P(platform_flow, editor_close,
                         testing::Values(editorcase{"unsaved_in_front", true, true, true, true},
                                         editorcase{"unsaved_behind", true, true, false, true},
                                         editorcase{"saved_editor", true, false, true, false},
                                         editorcase{"changed_flag_outside_the_editor", false, true, true, false}),
                         [](const testing::TestParamInfo<editorcase>& i) { return i.param.name; });

// The back picture (false) and the front picture (true).
class locked_close : public testing::TestWithParam<bool> {};

TEST_P(locked_close, waits_for_the_screen_lock_to_go) {
  const bool front = GetParam();
  bring_up();
  with_close_hook();
  if (front)
    lfb_pw();
  else
    lbb_p();
  hl().close_request(hl().now);
  uzenetek(0); // a pump inside a lock: the request waits
  uzenetek(0);
  EXPECT_EQ(Closecalls, 0);
  if (front)
    ulfb_pw();
  else
    ulbb_p();
  // The first pump outside the lock serves it.
  EXPECT_EQ(pump_until_exit(1), 0);
  EXPECT_EQ(Closecalls, 1);
}

INSTANTIATE_TEST_SUITE_P(platform_flow, locked_close, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "front" : "back"; });

// The screen of the error stop waits for a key, pumping; here for a while at most.
static bool Errorscreenwaited = false;
static void waiting_errorscreen(const char*, const char*, const char*) {
  for (int i = 0; i < 200; ++i)
    uzenetek(0);
  Errorscreenwaited = true;
}

// Runs f with the waiting error screen; the exit code it ends with.
static int with_errorscreen(void (*f)()) {
  auto* before = Errorscreen;
  Errorscreen = waiting_errorscreen;
  int code = exit_code(f);
  Errorscreen = before;
  return code;
}

TEST(platform_flow, a_close_during_an_error_stop_saves_nothing_and_stops) {
  bring_up();
  with_close_hook();
  hl().close_request(hl().now + 5);
  EXPECT_EQ(with_errorscreen([] { hiba("Something went wrong!"); }), 0);
  EXPECT_FALSE(Errorscreenwaited);
  EXPECT_EQ(slurp("error.txt"), "Something went wrong!\r\n");
  EXPECT_EQ(Closecalls, 0);
  EXPECT_FALSE(file_exists_ci("saved.txt"));
}

TEST(platform_flow, a_second_close_leaves_the_error_screen_of_a_failed_save) {
  bring_up();
  static int calls = 0;
  calls = 0;
  Closehook = [] {
    ++calls;
    hiba("Could not write state.dat!");
  };
  hl().close_request(hl().now + 5);
  hl().close_request(hl().now + 10);
  EXPECT_EQ(with_errorscreen([] {
              for (int i = 0; i < 20; ++i)
                uzenetek(0);
            }),
            0);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(Errorscreenwaited);
  EXPECT_EQ(slurp("error.txt"), "Could not write state.dat!\r\n");
}
