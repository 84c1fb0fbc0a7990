// Loading, drawing, measuring and writing bitmap fonts.
#include "gfx/abc8.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "data/qopen.h"
#include "gfx/pic8.h"

// Draws and measures text from a table of sprites indexed by character code. A font is read from
// an archive entry or filled through addglyph; either way ok is set only once there is something
// usable, and len and write refuse to work before that. A space is no glyph but a plain advance of
// spacewidth. The file holds a magic, a glyph count and then one record per glyph.
abc8* Psmallfont1 = nullptr;
abc8* Psmallfont2 = nullptr;
#include "gfx/pic8io.h"

static const char ABCMAGIC[4] = {'R', 'A', '1', 0};
static const char GLYPHKEY[7] = {'E', 'G', 'Y', 'M', 'I', 'X', 0};

// Low byte first and signed: the bytes FE FF give -2.
static bool read16(std::FILE* f, int& v) {
  int a = std::getc(f), b = std::getc(f);
  if (a == EOF || b == EOF)
    return false;
  v = (std::int16_t)(std::uint16_t)(a | b << 8);
  return true;
}

// Reads the glyphs from an open font file; false after a stop that returned.
static bool read_font(abc8& a, std::FILE* f, const char* name) {
  char magic[4];
  int count;
  if (std::fread(magic, 1, 4, f) != 4 || std::memcmp(magic, ABCMAGIC, 4) != 0) {
    belsohiba("abc8: nem RA1 fajl!", name);
    return false;
  }
  // A stored count of 32768 or more reads as negative and fails the lower bound.
  if (!read16(f, count) || count < 1 || count > ABCGLYPHS) {
    belsohiba("abc8: hibas betuszam!", name);
    return false;
  }
  for (int i = 0; i < count; ++i) {
    char key[7];
    int code, off;
    if (std::fread(key, 1, 7, f) != 7 || std::memcmp(key, GLYPHKEY, 7) != 0) {
      belsohiba("abc8: nincs EGYMIX!", name);
      return false;
    }
    // The code byte comes before the offset. getc yields 0 to 255 here, so code fits the table
    // without a further check.
    if ((code = std::getc(f)) == EOF || !read16(f, off)) {
      belsohiba("abc8: rovid fajl!", name);
      return false;
    }
    if (a.glyphs[code]) {
      belsohiba("abc8: ketszer szerepel egy betu!", name);
      return false;
    }
    pic8* g = new (std::nothrow) pic8;
    if (!g) {
      hiba("abc8 memory!");
      return false;
    }
    // Stored before its pixels are read, so the destructor frees it if the reading stops.
    a.glyphs[code] = g;
    a.offsets[code] = (std::int16_t)off;
    spr_read(g, f, name);
    if (!g->ok) {
      belsohiba("abc8: nem toltheto betu!", name);
      return false;
    }
  }
  return true;
}

// Delegating, so that an error stop thrown out of the reading still runs the destructor.
abc8::abc8(const char* name) : abc8() {
  // strcasecmp must not be given a null pointer, hence the test of name first.
  if (name && strcasecmp(name, "menu.abc") == 0)
    spacewidth = MENUSPACEWIDTH;
  std::FILE* f = qopen(name, "rb");
  if (!f) {
    belsohiba("abc8: nem nyilik a fajl!", name);
    return;
  }
  // The file is closed before the result is looked at. After a failure ok stays 0, and glyphs
  // already read stay in the table until destruction.
  bool good = read_font(*this, f, name);
  qclose(f);
  ok = good ? 1 : 0;
}

abc8::~abc8() {
  for (pic8* g : glyphs)
    delete g;
}

void abc8::set(int s) { spacing = s; }

int abc8::len(const char* text, int s) {
  if (!ok) {
    belsohiba("abc8::len: nincs betoltve!");
    return 0;
  }
  if (s == ABC_OWNSPACING)
    s = spacing;
  int w = 0;
  // Going through unsigned char keeps codes above 127 from becoming negative indexes. A null text
  // has width 0, and a code without a glyph adds nothing, not even spacing. With an 8 wide A,
  // spacing 1 and space width 5, "A A" measures 9 + 5 + 9 = 23.
  for (const unsigned char* c = (const unsigned char*)text; c && *c; ++c) {
    if (*c == ' ')
      w += spacewidth;
    else if (glyphs[*c])
      w += glyphs[*c]->xsize + s;
  }
  return w;
}

void abc8::write(pic8* p, int x, int y, const char* text, int s) {
  if (!ok) {
    belsohiba("abc8::write: nincs betoltve!");
    return;
  }
  if (s == ABC_OWNSPACING)
    s = spacing;
  for (const unsigned char* c = (const unsigned char*)text; c && *c; ++c) {
    if (*c == ' ') {
      x += spacewidth;
    } else if (pic8* g = glyphs[*c]) {
      blt8(p, g, x, y + offsets[*c]);
      x += g->xsize + s;
    }
  }
}

void abc8::writecentred(pic8* p, int cx, int y, const char* text, int s) {
  write(p, cx - len(text, spacing) / 2, y, text, s);
}

void abc8::addglyph(unsigned char code, int offset, pic8* sprite) {
  // Ownership passes only beyond this check; a refused sprite stays with the caller, and an
  // occupied code is not replaced.
  if (!sprite || !sprite->ok || !sprite->sprite || glyphs[code]) {
    belsohiba("abc8::addglyph: hibas betu!");
    return;
  }
  glyphs[code] = sprite;
  offsets[code] = (std::int16_t)offset;
  ok = 1;
}

void abc8::save(const char* path) {
  int count = 0;
  for (pic8* g : glyphs)
    count += g != nullptr;
  if (count == 0) {
    belsohiba("abc8::save: ures font!", path);
    return;
  }
  std::vector<std::uint8_t> out(ABCMAGIC, ABCMAGIC + 4), spr;
  // Two bytes are needed because a full font has 256 glyphs, stored as 00 01.
  out.push_back((std::uint8_t)(count & 0xff));
  out.push_back((std::uint8_t)(count >> 8));
  for (int c = 0; c < ABCGLYPHS; ++c) {
    if (!glyphs[c])
      continue;
    out.insert(out.end(), GLYPHKEY, GLYPHKEY + 7);
    out.push_back((std::uint8_t)c);
    // The cast to unsigned gives the byte pair read16 expects, so -2 is written as FE FF.
    out.push_back((std::uint8_t)((std::uint16_t)offsets[c] & 0xff));
    out.push_back((std::uint8_t)((std::uint16_t)offsets[c] >> 8));
    spr_encode(glyphs[c], spr);
    out.insert(out.end(), spr.begin(), spr.end());
  }
  // The whole file is built in memory first, so nothing is written before the last glyph has been
  // encoded.
  if (!write_file_atomic(path, out.data(), out.size()))
    belsohiba("abc8::save: nem irhato!", path);
}
