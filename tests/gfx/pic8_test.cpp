// Picture storage and the small pixel operations.
#include <gtest/gtest.h>

#include "gfx/pic8.h"
#include "gfx/gfxtest.h"

namespace {
struct reset {
  reset() {
    // The namespace-scope object below registers this before the tests of this file run. Rowshift
    // is a global that the first test leaves true, so without a reset the picture sizes in later
    // tests would depend on the test order.
    on_test_reset([] {
      Rowshift = false;
      qopen_reset();
    });
  }
} Reset;
} // namespace

TEST(pic8, stride_and_row_shift) {
  // The stride is the width rounded up to a multiple of 4, with one more byte to fit when rows are
  // shifted: 4 stays 4 unshifted, but 4 + 1 = 5 becomes 8.
  struct c {
    int w;
    bool shift;
    int stride;
  } cases[] = {{1, false, 4}, {1, true, 4}, {4, false, 4}, {4, true, 8}, {5, false, 8}, {7, true, 8}};
  for (auto k : cases) {
    Rowshift = k.shift;
    pic8 p(k.w, 3);
    EXPECT_EQ(p.stride(), k.stride) << k.w << " " << k.shift;
    // Odd rows start one byte late and even rows do not, so the shift shows from row 0 to row 1
    // and is gone again at row 2.
    EXPECT_EQ(p.sor[1] - p.sor[0], k.stride + (k.shift ? 1 : 0));
    EXPECT_EQ(p.sor[2] - p.sor[0], 2 * k.stride);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < k.w; ++x)
        EXPECT_EQ(p.gpixel(x, y), 0);
    // The last pixel of a shifted odd row is still writable storage.
    p.ppixel(k.w - 1, 1, 7);
    EXPECT_EQ(p.gpixel(k.w - 1, 1), 7);
  }
}

TEST(pic8, rows_are_grouped_in_blocks) {
  {
    pic8 p(640, 480); // 102 rows of 640 per block
    // 480 rows at 102 per block fill four blocks with 408 rows and leave 72 for a fifth.
    EXPECT_EQ(p.blockcount, 5);
    EXPECT_EQ(p.sor[102], p.blocks[1]);
    EXPECT_EQ(p.sor[101] - p.sor[0], 101 * 640);
  }
  // One row is now 65280 bytes, as much as 102 rows of 640, so no second row fits beside it.
  pic8 w(65280, 3);
  EXPECT_EQ(w.blockcount, 3);
  for (int y = 0; y < 3; ++y)
    EXPECT_EQ(w.sor[y], w.blocks[y]);
  w.fillbox(0, 0, 65279, 2, 9);
  EXPECT_EQ(w.gpixel(65279, 2), 9);
  pic8 wider(65535, 2); // a row wider than a block keeps a block of its own
  EXPECT_EQ(wider.blockcount, 2);
}

TEST(pic8, bad_sizes_and_misuse_stop) {
  EXPECT_EQ(stop_text([] { pic8 p(0, 5); }), internal_stop("pic8::alloc: hibas meret!"));
  EXPECT_EQ(stop_text([] { pic8 p(5, 0); }), internal_stop("pic8::alloc: hibas meret!"));
  EXPECT_EQ(stop_text([] { pic8 p(65536, 1); }), internal_stop("pic8::alloc: hibas meret!"));
  EXPECT_EQ(stop_text([] {
              pic8 p(2, 2);
              p.alloc(2, 2);
            }),
            internal_stop("pic8::alloc: mar van kep!"));
  EXPECT_EQ(stop_text([] {
              pic8 p;
              p.ppixel(0, 0, 1);
            }),
            internal_stop("pic8::ppixel", "nincs kep!"));
  EXPECT_EQ(stop_text([] {
              pic8 p(2, 2);
              p.physical = 1;
              p.gpixel(0, 0);
            }),
            internal_stop("pic8::gpixel", "fizikai kep!"));
}

TEST(pic8, pixel_operations_clip_or_stop) {
  pic8 p(10, 6);
  p.ppixel(-1, 0, 5);
  p.ppixel(10, 0, 5);
  p.ppixel(0, 6, 5);
  EXPECT_EQ(pixels(p), std::string(60, 0));
  EXPECT_EQ(p.gpixel(-1, 0), 0);
  p.fillbox(12, 4, 8, -3, 3); // corners in any order, clipped
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(p.gpixel(x, y), x >= 8 && y <= 4 ? 3 : 0) << x << "," << y;
  // Both end points are drawn, and they may come in either order: x from 0 to 4 sets five pixels
  // and leaves (5,5) alone.
  p.line(0, 5, 4, 5, 7);
  p.line(1, 3, 1, 0, 6);
  EXPECT_EQ(p.gpixel(4, 5), 7);
  EXPECT_EQ(p.gpixel(5, 5), 0);
  EXPECT_EQ(p.gpixel(1, 0), 6);
  EXPECT_EQ(stop_text([&] { p.line(0, 0, 3, 3, 1); }),
            internal_stop("pic8::line: csak vizszintes vagy fuggoleges vonal lehet!"));
  // Lines reaching far outside draw only their visible part, and at once.
  pic8 l(4, 3);
  l.line(-2000000000, 1, 2000000000, 1, 2);
  l.line(3, 2000000000, 3, -2000000000, 5);
  l.line(-9, 7, 9, 7, 1);
  // Row 1 was filled with 2 before column 3 was drawn in 5, and the line at y = 7 misses the
  // picture. The length is given because the text starts with zero bytes.
  EXPECT_EQ(pixels(l), std::string("\0\0\0\x05\x02\x02\x02\x05\0\0\0\x05", 12));

  unsigned char table[256];
  for (int i = 0; i < 256; ++i)
    table[i] = (unsigned char)(i + 100);
  p.vizszegmens(7, 4, 3, table);
  EXPECT_EQ(p.gpixel(6, 4), 0);
  EXPECT_EQ(p.gpixel(7, 4), 100);
  EXPECT_EQ(p.gpixel(9, 4), 103);
  p.remap_column(0, 3, 3, table);
  EXPECT_EQ(p.gpixel(0, 2), 0);
  EXPECT_EQ(p.gpixel(0, 4), 100);
  EXPECT_EQ(p.gpixel(0, 5), 107);
  // The remapping calls stop where the drawing calls clip: 8 + 3 reaches past the width of 10.
  EXPECT_EQ(stop_text([&] { p.vizszegmens(8, 0, 3, table); }),
            internal_stop("pic8::vizszegmens: kilog a kepbol!"));
  EXPECT_EQ(stop_text([&] { p.vizszegmens(0, 6, 1, table); }),
            internal_stop("pic8::vizszegmens: kilog a kepbol!"));
  EXPECT_EQ(stop_text([&] { p.remap_column(0, 4, 3, table); }),
            internal_stop("pic8::remap_column: kilog a kepbol!"));
  EXPECT_EQ(stop_text([&] { p.remap_column(-1, 0, 1, table); }),
            internal_stop("pic8::remap_column: kilog a kepbol!"));
}

TEST(pic8, view_shares_rows) {
  pic8 p(8, 10);
  pic8* v = viewpic(&p, 4, 3);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->getysize(), 3);
  // View row 0 is row 4 of the parent, and the box is cut at the view's own height, so parent rows
  // 4 to 6 change.
  v->fillbox(0, 0, 7, 10, 2);
  delete v; // frees nothing of the parent
  for (int y = 0; y < 10; ++y)
    EXPECT_EQ(p.gpixel(3, y), y >= 4 && y < 7 ? 2 : 0);
  EXPECT_EQ(stop_text([&] { viewpic(&p, 8, 3); }), internal_stop("viewpic: hibas sorok!"));
}
