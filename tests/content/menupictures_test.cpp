// The menu pictures as the archive ships them: sizes, the menu palette, a calm background, an upright helmet.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "data/qopen.h"
#include "gfx/pic8.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

namespace {

const bool Registered = (on_test_reset(qopen_reset), true);

void shipped_archive() {
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "mofl.res", "mofl.res");
  initqopen();
}

double luminance(const unsigned char* pal6, int c) {
  return 4 * (0.299 * pal6[3 * c] + 0.587 * pal6[3 * c + 1] + 0.114 * pal6[3 * c + 2]);
}

TEST(MenuPictures, TilesAreInTheMenuPaletteAndCalmUnderWhiteLetters) {
  shipped_archive();
  unsigned char menu[768], pal[768];
  pcxtopal("intro.pcx", menu);
  double means[2];
  int k = 0;
  for (const char* name : {"szoveg1.pcx", "szoveg2.pcx"}) {
    SCOPED_TRACE(name);
    pcxtopal(name, pal);
    EXPECT_EQ(std::memcmp(pal, menu, sizeof pal), 0);
    pic8 t(name);
    ASSERT_GT(t.xsize, 0);
    ASSERT_GT(t.ysize, 0);
    double lo = 1e9, hi = 0, sum = 0;
    for (int y = 0; y < t.ysize; ++y)
      for (int x = 0; x < t.xsize; ++x) {
        double l = luminance(menu, t.gpixel(x, y));
        lo = std::min(lo, l), hi = std::max(hi, l), sum += l;
      }
    means[k++] = sum / (t.xsize * t.ysize);
    // Mid-dark throughout: white letters with a black rim read on every pixel.
    EXPECT_GT(lo, 10);
    EXPECT_LT(hi, 175);
    EXPECT_GT(means[k - 1], 45);
    EXPECT_LT(means[k - 1], 125);
  }
  // The balls open the back layer: it must differ from the front at a glance.
  EXPECT_GT(std::abs(means[0] - means[1]), 8);
}

TEST(MenuPictures, HelmetStripHasUprightFramesAfterTheTurn) {
  shipped_archive();
  unsigned char menu[768], pal[768];
  pcxtopal("intro.pcx", menu);
  pcxtopal("sisak.pcx", pal);
  EXPECT_EQ(std::memcmp(pal, menu, sizeof pal), 0);
  pic8 h("sisak.pcx");
  ASSERT_EQ(h.ysize, 40);
  ASSERT_EQ(h.xsize % 40, 0);
  const int frames = h.xsize / 40;
  EXPECT_GE(frames, 26);
  const unsigned char key = h.gpixel(0, 0);
  EXPECT_EQ(h.gpixel(0, 39), key);
  for (int f = 0; f < frames; ++f) {
    SCOPED_TRACE(f);
    // Opaque width of each row as the menu sees it, turned over: row 0 is the file's last.
    auto width = [&](int row) {
      int n = 0;
      for (int x = 0; x < 40; ++x)
        n += h.gpixel(40 * f + x, 39 - row) != key;
      return n;
    };
    int first = 0, last = 39;
    while (first < 40 && width(first) == 0)
      ++first;
    while (last >= 0 && width(last) == 0)
      --last;
    // The crown reaches the top row, where the menu draws its line across it.
    EXPECT_EQ(first, 0);
    EXPECT_GE(last - first, 25);  // a helmet, not a speck
    // Upright: a narrow crown on top, the wide rim at the bottom.
    EXPECT_LT(width(first), width(last));
    EXPECT_GE(width(first), 8);  // wide enough for a line from 4 in to 3 in
    for (int y = 0; y < 40; ++y) {  // side columns clear, so frames never touch
      EXPECT_EQ(h.gpixel(40 * f, y), key);
      EXPECT_EQ(h.gpixel(40 * f + 39, y), key);
    }
  }
}

}  // namespace
