// The screen surfaces: lock discipline, flip and copy paths, show operations, palettes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "base/error.h"
#include "base/frame.h"
#include "gfx/pic8.h"
#include "platform/display.h"
#include "support/testsupport.h"

// Draws through the back and front locks and checks what reached the headless platform, which
// keeps the shown frames and message boxes for the tests to read. Display state is global, so
// display_reset is registered here, during static initialisation, to run at the test reset. Most
// tests call setresdd before they lock or show anything. The parameterised cases at the end break
// the lock rules on purpose and compare the stop text.
static const bool Registered = (on_test_reset(display_reset), true);

// Recorded frames are stored row by row from the top, so y 0 is the upper edge of the screen.
static int at(const headless::frame& f, int x, int y) { return f.pixels[y * SCREENW + x]; }

// A game frame as the game view draws it: bottom-up rows, shown through ulbb_p.
static void gameframe() {
  Lockyup = true;
  pic8* p = lbb_p();
  Lockyup = false;
  p->fillbox(0, 0, SCREENW - 1, SCREENH - 1, 3);
  // Drawn after the full fill, which would otherwise cover it.
  p->fillbox(0, 0, SCREENW - 1, 0, 5); // row 0: the lowest line
  p->ppixel(10, 1, 7);
  p->ppixel(600, 470, 9);
  Lockyup = true;
  ulbb_p();
  Lockyup = false;
}

TEST(display, flip_and_copy_modes_show_the_same_upright_frame) {
  std::vector<headless::frame> shown;
  for (bool flip : {true, false}) {
    display_reset();
    // Set between the reset and setresdd, so that each round brings the display up in its own
    // mode.
    Flipmode = flip;
    setresdd();
    // Drops whatever the set-up showed, so that the count below covers just the two game frames.
    hl().frames.clear();
    gameframe();
    gameframe(); // the second frame goes to the other surface of the chain
    ASSERT_EQ(hl().frames.size(), 2u);
    const headless::frame& f = hl().frames.back();
    EXPECT_EQ(at(f, 0, 479), 5);
    EXPECT_EQ(at(f, 639, 479), 5);
    // Picture row y comes out at screen row 479 - y: row 1 at 478, and row 470 at 9 below.
    EXPECT_EQ(at(f, 10, 478), 7);
    EXPECT_EQ(at(f, 600, 9), 9);
    EXPECT_EQ(at(f, 0, 0), 3);
    EXPECT_FALSE(Bufflocked);
    shown.push_back(f);
  }
  // Comparing all the pixels also catches differences between the modes that the sampled points
  // miss.
  EXPECT_EQ(shown[0].pixels, shown[1].pixels);
}

TEST(display, the_front_lock_is_top_down_and_shows_on_unlock) {
  setresdd();
  pic8 pic(SCREENW, SCREENH);
  pic.fillbox(0, 0, 639, 479, 1);
  pic.fillbox(100, 50, 199, 59, 2);
  showpic(&pic);
  ASSERT_EQ(hl().frames.size(), 1u);
  // Drawn at y 50 and found at y 50: unlike the back picture, this path does not turn the rows
  // over.
  EXPECT_EQ(at(hl().frames.back(), 100, 50), 2);
  EXPECT_EQ(at(hl().frames.back(), 0, 479), 1);

  // A part lands in the same place, corners inclusive, and nothing else changes.
  pic8 part(SCREENW, SCREENH);
  // The whole source has colour 4, so a copy running one column or row too far would show up as 4
  // at (302, 202) or (301, 203).
  part.fillbox(0, 0, 639, 479, 4);
  showpart(&part, 300, 200, 301, 202);
  const headless::frame& f = hl().frames.back();
  EXPECT_EQ(at(f, 300, 200), 4);
  EXPECT_EQ(at(f, 301, 202), 4);
  EXPECT_EQ(at(f, 302, 202), 1);
  EXPECT_EQ(at(f, 301, 203), 1);
  EXPECT_EQ(at(f, 100, 50), 2);

  lfb_pw();
  plotscreen(5, 6, 8);
  ulfb_pw();
  // Fetches the last frame again, because f refers to one shown before this unlock.
  EXPECT_EQ(at(hl().frames.back(), 5, 6), 8);
}

TEST(display, palettes_shift_six_bits_to_eight) {
  setresdd();
  unsigned char pal6[PALBYTES] = {};
  pal6[0] = 63;
  pal6[1] = 32;
  pal6[2] = 1;
  pal6[767] = 63;
  auto* p = new paletta(pal6);
  // Each value is multiplied by four: 63 gives 252, 32 gives 128 and 1 gives 4. Full brightness is
  // therefore 252, not 255.
  EXPECT_EQ(p->rgb()[0], 252);
  EXPECT_EQ(p->rgb()[1], 128);
  EXPECT_EQ(p->rgb()[2], 4);
  EXPECT_EQ(p->rgb()[767], 252);
  p->set();
  delete p; // the selected colours outlive the object
  pic8 pic(SCREENW, SCREENH);
  showpic(&pic);
  const headless::frame& f = hl().frames.back();
  EXPECT_EQ(f.rgb[0], 252);
  EXPECT_EQ(f.rgb[767], 252);

  // The platform is told of a change only when the colours differ.
  paletta same(pal6);
  same.set();
  EXPECT_FALSE(hl().frames.back().palette_changed);
  pal6[0] = 0;
  paletta other(pal6);
  other.set();
  // No showpic follows set(), so the new colours must reach the last frame through set() alone.
  EXPECT_TRUE(hl().frames.back().palette_changed);
  EXPECT_EQ(hl().frames.back().rgb[0], 0);
}

TEST(display, video_failures_stop_in_the_message_box) {
  hl().fail_probe = true;
  EXPECT_EQ(expect_stop(display_probe), "Could not start the display:\r\nno video in this test\r\n");
  ASSERT_EQ(hl().message_boxes.size(), 1u);
  // The box carries the stop text on one line: the inner line break appears as three spaces and
  // the closing one is dropped.
  EXPECT_EQ(hl().message_boxes[0], "Message: Could not start the display:   no video in this test");
  EXPECT_FALSE(Displayup);
}

TEST(display, set_up_and_release) {
  hl().fail_video = true;
  EXPECT_EQ(expect_stop(setresdd), "Could not start the display:\r\nno display in this test\r\n");
  EXPECT_EQ(hl().message_boxes.size(), 1u);
  // Clears the state left by the failed attempt before setresdd is tried again.
  display_reset();
  hl().fail_video = false;
  setresdd();
  EXPECT_TRUE(Displayup && hl().video_up);
  // ASSERT rather than EXPECT, because the next line calls through this pointer.
  ASSERT_NE(Displayquery, nullptr);
  EXPECT_TRUE(Displayquery());
  // The orderly stop releases it through the hook, and writes no error report.
  std::remove("error.txt");
  EXPECT_EQ(expect_stop(leallitas), "");
  EXPECT_FALSE(hl().video_up);
  // The query is still callable after the release and now answers false.
  EXPECT_FALSE(Displayquery());
  display_release(); // a second release does nothing
}

TEST(display, lockreset_lets_the_error_screen_draw) {
  setresdd();
  lbb_p();
  // The back lock is still held here, and showpic would stop on it, as the show_while_back case
  // below shows; lockreset has to drop it first.
  lockreset();
  pic8 pic(SCREENW, SCREENH);
  showpic(&pic);
  EXPECT_FALSE(Bufflocked);
}

// One forbidden call sequence with the stop text it must end in. detail stays null unless the stop
// reports a second string, as in draw_after_unlock.
struct misuse {
  const char* name;
  std::function<void()> run;
  const char* stop;
  const char* detail = nullptr;
};

// gtest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
static void PrintTo(const misuse& m, std::ostream* os) { *os << m.name; }

class lock_discipline : public testing::TestWithParam<misuse> {};

TEST_P(lock_discipline, ends_in_the_internal_error_stop) {
  setresdd();
  EXPECT_EQ(expect_named_stop(GetParam().run), internal_stop(GetParam().stop, GetParam().detail));
}

// Made on the first call, inside the running case and not while the case list is built, then kept
// for the rest of the program.
static pic8* Mem() {
  static pic8* p = new pic8(SCREENW, SCREENH);
  return p;
}

// Back and front share one lock state: while either is held, locking any of them stops, and each
// unlock accepts only its own lock. The text names the call that found the misuse, so
// front_while_back expects lfb_pw, not lbb_p.
INSTANTIATE_TEST_SUITE_P(
    display, lock_discipline,
    testing::Values(misuse{"back_twice", [] { lbb_p(); lbb_p(); }, "lbb_p-ben mar lockolva!"},
                    misuse{"back_while_front", [] { lfb_pw(); lbb_p(); }, "lbb_p-ben mar lockolva!"},
                    misuse{"front_while_back", [] { lbb_p(); lfb_pw(); }, "lfb_pw-ben mar lockolva!"},
                    misuse{"front_twice", [] { lfb_pw(); lfb_pw(); }, "lfb_pw-ben mar lockolva!"},
                    misuse{"unlock_back_unlocked", [] { ulbb_p(); }, "ulbb_p-ben nincs lockolva!"},
                    misuse{"unlock_front_unlocked", [] { ulfb_pw(); }, "ulfb_pw-ben nincs lockolva!"},
                    misuse{"unlock_back_while_front", [] { lfb_pw(); ulbb_p(); }, "ulbb_p-ben nincs lockolva!"},
                    misuse{"unlock_front_while_back", [] { lbb_p(); ulfb_pw(); }, "ulfb_pw-ben nincs lockolva!"},
                    misuse{"surface_twice", [] { lockfrontbuffer(); lockbackbuffer(); },
                           "lockbackbuffer-ben Bufflocked!"},
                    misuse{"surface_unlock_unlocked", [] { unlockfrontbuffer(); },
                           "unlockfrontbuffer-ben !Bufflocked!"},
                    misuse{"back_surface_unlock_unlocked", [] { unlockbackbuffer(); },
                           "unlockbackbuffer-ben !Bufflocked!"},
                    misuse{"show_while_back", [] { lbb_p(); showpic(Mem()); }, "lfb_pw-ben mar lockolva!"},
                    misuse{"plot_unlocked", [] { plotscreen(1, 1, 1); }, "i8r7fh"},
                    misuse{"plot_outside", [] { lfb_pw(); plotscreen(640, 1, 1); }, "p3lx9w"},
                    misuse{"draw_after_unlock", [] {
                             // The pointer is kept past the unlock; drawing through it must stop
                             // rather than write to a surface no longer locked.
                             pic8* p = lbb_p();
                             ulbb_p();
                             p->ppixel(1, 1, 1);
                           }, "pic8::ppixel", "fizikai kep!"}),
    [](const testing::TestParamInfo<misuse>& i) { return std::string(i.param.name); });
