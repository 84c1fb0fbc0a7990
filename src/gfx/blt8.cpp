// The picture copy with clipping, plain and through transparency runs.
#include <cstring>
#include <utility>

#include "base/error.h"
#include "gfx/pic8.h"

// Clips one axis in the fixed order: source start, source end, destination start, destination end.
static bool clip_axis(int& d, int& a, int& b, int srcsize, int destsize) {
  // The corners may come in either order.
  if (a > b)
    std::swap(a, b);
  // The destination moves by as much as the source start: d = 10, a = -3 becomes d = 13, a = 0.
  if (a < 0) {
    d += -a;
    a = 0;
  }
  if (b >= srcsize)
    b = srcsize - 1;
  if (d < 0) {
    a += -d;
    d = 0;
  }
  // Must come last, as it needs the final d and a. With destsize 320, d = 315, a = 0 and b = 9, b
  // becomes 4, leaving columns 315 to 319.
  if (d + (b - a) >= destsize)
    b = a + destsize - 1 - d;
  return b >= a;
}

// The runs can only be followed from the top row, so rows above y1 are decoded and skipped.
static void blt_sprite(pic8* dest, pic8* src, int x, int y, int x1, int y1, int x2, int y2) {
  const unsigned char* p = src->sprite;
  int len = src->spritelength, pos = 0;
  for (int row = 0; row <= y2; ++row) {
    int sx = 0;
    while (sx < src->xsize) {
      if (pos + 1 >= len) {
        belsohiba("blt8: rovid spriteadat!");
        return;
      }
      unsigned char cmd = p[pos], n = p[pos + 1];
      pos += 2;
      // A run may not cross the end of its row, so each row ends exactly at xsize.
      if ((cmd != 'K' && cmd != 'N') || n == 0 || sx + n > src->xsize) {
        belsohiba("blt8: hibas spriteadat!");
        return;
      }
      if (cmd == 'K' && row >= y1) {
        // Cuts the run to the visible columns: a run over 10 to 17 with x1 = 12 and x2 = 15 copies
        // 12 to 15.
        int a = sx > x1 ? sx : x1;
        int b = sx + n - 1 < x2 ? sx + n - 1 : x2;
        if (a <= b)
          std::memcpy(dest->sor[y + row - y1] + x + (a - x1), src->sor[row] + a, (size_t)(b - a + 1));
      }
      sx += n;
    }
  }
}

void blt8(pic8* dest, pic8* src, int x, int y, int x1, int y1, int x2, int y2) {
  if (!dest || !src) {
    belsohiba("blt8: null kep!");
    return;
  }
  if (dest->sprite) {
    belsohiba("blt8: a cel sprite!");
    return;
  }
  if (dest->physical || src->physical) {
    belsohiba("blt8: fizikai kep!");
    return;
  }
  if (!dest->ok || !src->ok) {
    belsohiba("blt8: nincs kep!");
    return;
  }
  bool whole = x1 == BLT_WHOLE && y1 == BLT_WHOLE && x2 == BLT_WHOLE && y2 == BLT_WHOLE;
  if (!whole && y2 == BLT_WHOLE) {
    belsohiba("blt8: hibas teglalap!");
    return;
  }
  if (whole) {
    x1 = y1 = 0;
    x2 = src->xsize - 1;
    y2 = src->ysize - 1;
  }
  // Being wholly out of view is no error; the call just draws nothing.
  if (!clip_axis(x, x1, x2, src->xsize, dest->xsize))
    return;
  if (!clip_axis(y, y1, y2, src->ysize, dest->ysize))
    return;
  if (src->sprite) {
    blt_sprite(dest, src, x, y, x1, y1, x2, y2);
    return;
  }
  size_t n = (size_t)(x2 - x1 + 1);
  if (dest != src) {
    for (int r = y1; r <= y2; ++r)
      std::memcpy(dest->sor[y + r - y1] + x, src->sor[r] + x1, n);
    return;
  }
  // Within one picture the rows may overlap: walk away from the overlap.
  if (y > y1) {
    // Moving down, the last row goes first, or a source row would be overwritten before it is
    // read.
    for (int r = y2; r >= y1; --r)
      std::memmove(dest->sor[y + r - y1] + x, src->sor[r] + x1, n);
  } else {
    for (int r = y1; r <= y2; ++r)
      std::memmove(dest->sor[y + r - y1] + x, src->sor[r] + x1, n);
  }
}
