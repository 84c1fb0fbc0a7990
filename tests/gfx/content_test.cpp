// The shipped intro picture and fonts, read from the built archive with the game's readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "gfx/abc8.h"
#include "gfx/gfxtest.h"
#include "../../tools/databuilder/palette.h"

namespace {

// Checks the shipped data rather than the code that reads it: the intro picture has to stay
// unchanged under three copies within itself, and the three fonts have to cover codes 33 to 126 at
// a set height and in a few fixed colours. Each test first calls use_built_archive, which puts the
// archive where the readers look, and is skipped when the data set has not been built.
struct reset {
  reset() { on_test_reset(qopen_reset); }
} Reset;

// Works in the scratch directory on a copy of the built archive.
bool use_built_archive() {
  std::string res = std::string(MOFL_GAMEDIR) + "/" + ARCHIVE_NAME;
  if (!std::filesystem::exists(res))
    return false;
  // copy_file without options throws if the target exists, so the scratch directory must not hold
  // an archive yet.
  std::filesystem::copy_file(res, ARCHIVE_NAME);
  initqopen();
  return true;
}

} // namespace

TEST(content, intro_survives_the_start_up_copies) {
  if (!use_built_archive())
    GTEST_SKIP() << "the data set is not built (target gamedata)";
  pic8 intro("intro.pcx");
  ASSERT_EQ(intro.getxsize(), 640);
  ASSERT_EQ(intro.getysize(), 480);
  pic8 before(640, 480);
  blt8(&before, &intro);
  // The targets overlap: this copy covers columns 321 to 339 and the next starts at 336. For the
  // picture to stay equal, the first four columns of the source must match its last four.
  blt8(&intro, &intro, 321, 420, 296, 420, 314, 441);
  blt8(&intro, &intro, 336, 420, 296, 420, 314, 441);
  blt8(&intro, &intro, 353, 432, 88, 458, 98, 468);
  EXPECT_EQ(pixels(intro), pixels(before));
  // The transparent colour is the top-left pixel's: nothing else may have it.
  unsigned char t = intro.gpixel(0, 0);
  int same = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      same += intro.gpixel(x, y) == t;
  EXPECT_EQ(same, 1);
  unsigned char pal[768];
  pcxtodisplaypal("intro.pcx", pal);
  EXPECT_EQ(pal[0] | pal[1] | pal[2], 0);
}

TEST(content, fonts_have_every_printable_character_at_their_size) {
  if (!use_built_archive())
    GTEST_SKIP() << "the data set is not built (target gamedata)";
  struct c {
    const char* name;
    int minh, maxh;
  } cases[] = {{"menu.abc", 20, 30}, {"kisbetu1.abc", 8, 14}, {"kisbetu2.abc", 8, 14}};
  for (auto& k : cases) {
    abc8 f(k.name);
    int top = 1000, bottom = -1000;
    for (int ch = 33; ch < 127; ++ch) {
      ASSERT_NE(f.glyphs[ch], nullptr) << k.name << " " << (char)ch;
      top = std::min(top, (int)f.offsets[ch]);
      // The bottom is exclusive: a glyph at offset -3 with 5 rows spans -3 to 2, so bottom - top
      // is the height of the whole set.
      bottom = std::max(bottom, f.offsets[ch] + f.glyphs[ch]->getysize());
    }
    int cap = f.glyphs['H']->getysize();
    EXPECT_GE(bottom - top, k.minh) << k.name;
    EXPECT_LE(bottom - top, k.maxh) << k.name;
    EXPECT_GT(cap, (bottom - top) / 2) << k.name;
    // Only the reserved, palette-independent indices appear in opaque pixels.
    for (int ch = 33; ch < 127; ++ch) {
      pic8 on(60, 60);
      on.fillbox(0, 0, 59, 59, 255);
      char s[2] = {(char)ch, 0};
      f.write(&on, 10, 30, s);
      for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
          int v = on.gpixel(x, y);
          bool ramp = std::find(std::begin(respal::FONTRAMP), std::end(respal::FONTRAMP), v) !=
                      std::end(respal::FONTRAMP);
          EXPECT_TRUE(v == 255 || ramp) << k.name << " " << (char)ch << " " << v;
        }
    }
  }
}
