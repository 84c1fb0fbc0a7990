// The error stop once the display is up: the message on the game screen, left only with Escape or Enter.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/error.h"
#include "base/frame.h"
#include "app/messagescreen.h"
#include "data/qopen.h"
#include "gfx/pic8.h"
#include "menu/menupics.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

static void reset() {
  display_reset();
  keyboard_reset();
  qopen_reset();
  menupictures_reset();
}
static const bool Registered = (on_test_reset(reset), true);

// The display up as start-up leaves it, with a dark palette of some other screen selected.
static void display_up() {
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "mofl.res", "mofl.res");
  initqopen();
  display_probe();
  mk_init();
  messagescreen_init();
  setresdd();
  ddkesz = true;
  unsigned char dark[PALBYTES] = {};
  paletta(dark).set();
}

class errorscreen : public testing::TestWithParam<gamekey> {};

TEST_P(errorscreen, shows_the_texts_and_waits_for_escape_or_enter) {
  display_up();
  hl().key_down_at(hl().now + 50, 30); // 'a'
  hl().key_up_at(hl().now + 60, 30);
  hl().key_down_at(hl().now + 100, 57); // Space
  hl().key_up_at(hl().now + 110, 57);
  std::uint32_t leave_at = hl().now + 300;
  hl().key_down_at(leave_at, GetParam());
  EXPECT_EQ(expect_stop([] { hiba("Corrupt LGR file!:", "x.lgr"); }), "Corrupt LGR file!:\r\nx.lgr\r\n");
  EXPECT_GE(hl().now, leave_at) << "only Escape or Enter leaves the message";
  EXPECT_TRUE(hl().message_boxes.empty());
  ASSERT_FALSE(hl().frames.empty());
  const headless::frame& f = hl().frames.back();
  // Two lines of text, readable whatever palette the screen had before: ink is what
  // differs from the menu background.
  pic8 plain(SCREENW, SCREENH);
  tile_cover(&plain, Pfronttile, 0, -(Pfronttile->xsize / 2));
  auto lum = [&](int c) { return f.rgb[3 * c] + f.rgb[3 * c + 1] + f.rgb[3 * c + 2]; };
  int ink = 0, contrast = 0;
  for (int y = 0; y < SCREENH; ++y)
    for (int x = 0; x < SCREENW; ++x) {
      int p = f.pixels[y * SCREENW + x], bg = plain.gpixel(x, y);
      if (p != bg)
        ++ink, contrast = std::max(contrast, std::abs(lum(p) - lum(bg)));
    }
  EXPECT_GT(ink, 500);
  EXPECT_GT(contrast, 200);
  headless::write_png(f, MOFL_BINARY_DIR "/errorscreen_headless.png");
}

INSTANTIATE_TEST_SUITE_P(leaving, errorscreen, testing::Values(SC_ENTER, SC_ESC));

// Rows of the frame that hold text (differ from the menu background), as runs of rows
// separated by empty ones.
static int textbands(const headless::frame& f) {
  pic8 plain(SCREENW, SCREENH);
  tile_cover(&plain, Pfronttile, 0, -(Pfronttile->xsize / 2));
  int bands = 0;
  bool prev = false;
  for (int y = 0; y < SCREENH; ++y) {
    bool ink = false;
    for (int x = 0; x < SCREENW && !ink; ++x)
      ink = f.pixels[y * SCREENW + x] != plain.gpixel(x, y);
    bands += ink && !prev;
    prev = ink;
  }
  return bands;
}

TEST(errorscreen_lines, long_texts_break_at_a_blank_within_34_characters) {
  display_up();
  hl().key_down_at(hl().now + 50, SC_ENTER);
  // 40 characters: "Could not open for reading record" and "file!:", then the path.
  EXPECT_EQ(expect_stop([] { hiba("Could not open for reading record file!:", "rec/some.rec"); }),
            "Could not open for reading record file!:\r\nrec/some.rec\r\n");
  ASSERT_FALSE(hl().frames.empty());
  EXPECT_EQ(textbands(hl().frames.back()), 3);
}
