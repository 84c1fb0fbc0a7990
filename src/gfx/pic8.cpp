// Picture storage in blocks, the row-shift layout, pixel operations and view pictures.
#include "gfx/pic8.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "base/error.h"

// Stores pictures as rows spread over several allocations, reached through the row table sor.
// alloc builds the table and sets ok last, and the drawing methods check ok before touching a
// pixel. Single pixels and boxes are clipped to the picture, while the table remaps treat a range
// outside it as an internal error. A view shares the rows of its parent and owns only its own row
// table.
bool Rowshift = false;

// Rounds up to a multiple of 4: width 8 gives 8, or 12 when the extra shift byte is needed.
static int stride_for(int width, bool shifted) { return ((shifted ? width + 1 : width) + 3) & ~3; }

// Delegating, so that an error stop thrown out of alloc still runs the destructor.
pic8::pic8(int width, int height) : pic8() { alloc(width, height); }

void pic8::alloc(int width, int height) {
  // sor is tested too because a failed attempt can leave it set with ok still 0; such a picture
  // cannot be allocated again.
  if (ok || sor) {
    belsohiba("pic8::alloc: mar van kep!");
    return;
  }
  if (width < 1 || height < 1 || width > PIC8MAXSIZE || height > PIC8MAXSIZE) {
    belsohiba("pic8::alloc: hibas meret!");
    return;
  }
  // In row-shift mode the stride has room for the one-byte shift of the odd rows.
  int stride = stride_for(width, Rowshift);
  // A row wider than a block still gets a block of its own.
  int perblock = stride <= PIC8BLOCK ? PIC8BLOCK / stride : 1;
  // Rounded up, so the last block may be shorter. A stride of 640 puts 102 rows in a block, and
  // 480 rows need 5 blocks, the last with 72.
  int nblocks = (height + perblock - 1) / perblock;
  sor = (unsigned char**)std::calloc((size_t)height, sizeof(unsigned char*));
  blocks = (unsigned char**)std::calloc((size_t)nblocks, sizeof(unsigned char*));
  if (!sor || !blocks) {
    hiba("pic8::alloc memory!");
    return;
  }
  for (int b = 0; b < nblocks; ++b) {
    int rows = height - b * perblock < perblock ? height - b * perblock : perblock;
    blocks[b] = (unsigned char*)std::calloc((size_t)rows * stride, 1);
    if (!blocks[b]) {
      // Tells the destructor how many blocks exist, so it frees just those.
      blockcount = b;
      hiba("pic8::alloc memory!");
      return;
    }
    for (int r = 0; r < rows; ++r) {
      int y = b * perblock + r;
      // In row-shift mode odd rows start one byte later. Together with the block borders this
      // means a row address must come from sor, not from y times the stride.
      sor[y] = blocks[b] + (size_t)r * stride + (Rowshift && (y & 1) ? 1 : 0);
    }
  }
  blockcount = nblocks;
  rowstride = stride;
  shifted = Rowshift;
  xsize = width;
  ysize = height;
  ok = 1;
}

pic8::~pic8() {
  // A view frees its row table but not the rows, so the parent must outlive it.
  if (!borrowed) {
    for (int b = 0; b < blockcount; ++b)
      std::free(blocks[b]);
    std::free(blocks);
  }
  std::free(sor);
  std::free(sprite);
}

static bool usable(const pic8* p, const char* op) {
  if (p->physical) {
    belsohiba(op, "fizikai kep!");
    return false;
  }
  if (!p->ok) {
    belsohiba(op, "nincs kep!");
    return false;
  }
  return true;
}

void pic8::ppixel(int x, int y, unsigned char c) {
  if (!usable(this, "pic8::ppixel"))
    return;
  if (x < 0 || y < 0 || x >= xsize || y >= ysize)
    return;
  sor[y][x] = c;
}

unsigned char pic8::gpixel(int x, int y) const {
  if (!usable(this, "pic8::gpixel"))
    return 0;
  // Reading outside gives 0, which cannot be told from a real pixel of colour 0.
  if (x < 0 || y < 0 || x >= xsize || y >= ysize)
    return 0;
  return sor[y][x];
}

void pic8::fillbox(int x1, int y1, int x2, int y2, unsigned char c) {
  if (!usable(this, "pic8::fillbox"))
    return;
  if (x1 > x2)
    std::swap(x1, x2);
  if (y1 > y2)
    std::swap(y1, y2);
  if (x1 < 0)
    x1 = 0;
  if (y1 < 0)
    y1 = 0;
  if (x2 >= xsize)
    x2 = xsize - 1;
  if (y2 >= ysize)
    y2 = ysize - 1;
  // Both corners belong to the box, so equal ones fill a single pixel. A box wholly outside ends
  // up reversed by the clipping and stops here.
  if (x2 < x1 || y2 < y1)
    return;
  for (int y = y1; y <= y2; ++y)
    std::memset(sor[y] + x1, c, (size_t)(x2 - x1 + 1));
}

void pic8::line(int x1, int y1, int x2, int y2, unsigned char c) {
  if (!usable(this, "pic8::line"))
    return;
  if (x1 != x2 && y1 != y2) {
    belsohiba("pic8::line: csak vizszintes vagy fuggoleges vonal lehet!");
    return;
  }
  if (x1 > x2)
    std::swap(x1, x2);
  if (y1 > y2)
    std::swap(y1, y2);
  // Pixels outside are ignored anyway; clipping first keeps a far-off line cheap.
  x1 = std::max(x1, -1);
  y1 = std::max(y1, -1);
  x2 = std::min(x2, xsize);
  y2 = std::min(y2, ysize);
  // A vertical line at x = -50 now has the range -1 to -50, so the inner loop draws nothing.
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      ppixel(x, y, c);
}

void pic8::vizszegmens(int x, int y, int count, const unsigned char* table) {
  if (!usable(this, "pic8::vizszegmens"))
    return;
  // Written as xsize - count so that a large x + count cannot overflow. A count of 0 passes and
  // changes nothing.
  if (count < 0 || x < 0 || y < 0 || y >= ysize || x > xsize - count || !table) {
    belsohiba("pic8::vizszegmens: kilog a kepbol!");
    return;
  }
  unsigned char* p = sor[y] + x;
  // The old pixel is the index, so table must cover every value that occurs, up to 256 entries.
  for (int i = 0; i < count; ++i)
    p[i] = table[p[i]];
}

void pic8::remap_column(int x, int y, int count, const unsigned char* table) {
  if (!usable(this, "pic8::remap_column"))
    return;
  if (count < 0 || x < 0 || x >= xsize || y < 0 || y > ysize - count || !table) {
    belsohiba("pic8::remap_column: kilog a kepbol!");
    return;
  }
  for (int i = 0; i < count; ++i) {
    unsigned char* p = sor[y + i] + x;
    *p = table[*p];
  }
}

pic8* viewpic(pic8* parent, int y, int h) {
  if (!parent || !usable(parent, "viewpic"))
    return nullptr;
  if (y < 0 || h < 1 || y > parent->ysize - h) {
    belsohiba("viewpic: hibas sorok!");
    return nullptr;
  }
  pic8* v = new (std::nothrow) pic8;
  unsigned char** rows = v ? (unsigned char**)std::calloc((size_t)h, sizeof(unsigned char*)) : nullptr;
  if (!rows) {
    delete v;
    hiba("pic8::alloc memory!");
    return nullptr;
  }
  // Only row pointers are copied, so drawing in the view changes the parent. Sprite data is not
  // carried over.
  std::memcpy(rows, parent->sor + y, (size_t)h * sizeof(unsigned char*));
  v->borrowed = 1;
  v->sor = rows;
  v->rowstride = parent->rowstride;
  v->shifted = parent->shifted;
  v->xsize = parent->xsize;
  v->ysize = h;
  v->ok = 1;
  return v;
}
