// The picture copy: clipping in its fixed order, the sprite path, and its stops.
#include <gtest/gtest.h>

#include "gfx/gfxtest.h"

namespace {

// A source whose pixel (x, y) is 1 + x + 10 y, so every copied pixel tells where it came from.
void numbered(pic8& p) {
  for (int y = 0; y < p.ysize; ++y)
    for (int x = 0; x < p.xsize; ++x)
      p.ppixel(x, y, (unsigned char)(1 + x + 10 * y));
}

// The destination as rows of source coordinates ("xy", ".." for untouched).
std::string picture(const pic8& d) {
  std::string s;
  for (int y = 0; y < d.ysize; ++y) {
    for (int x = 0; x < d.xsize; ++x) {
      int c = d.gpixel(x, y);
      s += c ? std::string{(char)('0' + (c - 1) % 10), (char)('0' + (c - 1) / 10)} : "..";
    }
    s += '|';
  }
  return s;
}

} // namespace

TEST(blt8, clipping) {
  struct c {
    int x, y, x1, y1, x2, y2;
    const char* result; // destination 4 x 3 from a 5 x 4 source
  } cases[] = {
      {0, 0, BLT_WHOLE, BLT_WHOLE, BLT_WHOLE, BLT_WHOLE, "00102030|01112131|02122232|"},
      {-2, -1, BLT_WHOLE, BLT_WHOLE, BLT_WHOLE, BLT_WHOLE, "213141..|223242..|233343..|"},
      {1, 1, 3, 2, 1, 1, "........|..112131|..122232|"}, // corners in either order
      {0, 0, -2, -1, 1, 0, "........|....0010|........|"},  // source start below zero moves the target
      {2, 0, 3, 0, 9, 0, "....3040|........|........|"},   // source end cut, target right edge cut
      {-1, 0, 0, 0, 2, 0, "1020....|........|........|"},  // negative target moves the source start
      {4, 0, BLT_WHOLE, BLT_WHOLE, BLT_WHOLE, BLT_WHOLE, "........|........|........|"},
      {0, 0, 2, 0, 1, 0, "1020....|........|........|"},
      {0, 0, 6, 0, 8, 0, "........|........|........|"}, // wholly right of the source
      {0, 0, -5, -5, -2, -1, "........|........|........|"},
  };
  for (auto& k : cases) {
    pic8 src(5, 4), dst(4, 3);
    numbered(src);
    blt8(&dst, &src, k.x, k.y, k.x1, k.y1, k.x2, k.y2);
    EXPECT_EQ(picture(dst), k.result) << k.x << "," << k.y << " " << k.x1 << "," << k.y1 << "-" << k.x2 << ","
                                      << k.y2;
  }
}

TEST(blt8, sprite_keeps_the_background) {
  pic8 src(6, 2), dst(5, 3);
  numbered(src);
  src.ppixel(1, 0, 0);
  src.ppixel(2, 0, 0);
  src.ppixel(4, 1, 0);
  makesprite(&src, 0);
  dst.fillbox(0, 0, 4, 2, 99);
  blt8(&dst, &src, -1, 1);
  auto row = [&](int y) {
    std::string s;
    for (int x = 0; x < 5; ++x)
      s += std::to_string(dst.gpixel(x, y)) + " ";
    return s;
  };
  EXPECT_EQ(row(0), "99 99 99 99 99 ");
  EXPECT_EQ(row(1), "99 99 4 5 6 ");
  EXPECT_EQ(row(2), "12 13 14 99 16 ");
  // A clipped rectangle of the sprite: columns 3-4 of row 1 only.
  pic8 d2(3, 1);
  blt8(&d2, &src, 1, 0, 3, 1, 4, 1);
  EXPECT_EQ(d2.gpixel(0, 0), 0);
  EXPECT_EQ(d2.gpixel(1, 0), 14);
  EXPECT_EQ(d2.gpixel(2, 0), 0);
  // Damaged run data in memory stops rather than reading past it.
  src.sprite[0] = 'Q';
  EXPECT_EQ(stop_text([&] { blt8(&dst, &src); }), internal_stop("blt8: hibas spriteadat!"));
}

TEST(blt8, overlapping_copy_within_one_picture) {
  pic8 p(6, 6);
  numbered(p);
  blt8(&p, &p, 1, 1, 0, 0, 3, 3);
  EXPECT_EQ(p.gpixel(1, 1), 1);
  EXPECT_EQ(p.gpixel(4, 4), 1 + 3 + 30);
  pic8 q(6, 6);
  numbered(q);
  blt8(&q, &q, 0, 0, 1, 1, 4, 4);
  EXPECT_EQ(q.gpixel(0, 0), 1 + 1 + 10);
  EXPECT_EQ(q.gpixel(3, 3), 1 + 4 + 40);
}

TEST(blt8, misuse_stops) {
  pic8 a(3, 3), b(3, 3), s(3, 3);
  makesprite(&s, 0);
  EXPECT_EQ(stop_text([&] { blt8(&a, &b, 0, 0, 0, 0, 2, BLT_WHOLE); }),
            internal_stop("blt8: hibas teglalap!"));
  EXPECT_EQ(stop_text([&] { blt8(&s, &b); }), internal_stop("blt8: a cel sprite!"));
  EXPECT_EQ(stop_text([&] { blt8(nullptr, &b); }), internal_stop("blt8: null kep!"));
  EXPECT_EQ(stop_text([&] { blt8(&a, nullptr); }), internal_stop("blt8: null kep!"));
  b.physical = 1;
  EXPECT_EQ(stop_text([&] { blt8(&a, &b); }), internal_stop("blt8: fizikai kep!"));
}
