// FreeType behind a small interface: glyph masks with optional stroked outlines.
#include "ftraster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>

#include "builder.h"

ftface::ftface(const std::string& file, int pixelheight) {
  FT_Library lib;
  FT_Face face;
  FT_Stroker st;
  if (FT_Init_FreeType(&lib))
    builder_fail("FreeType does not start");
  if (FT_New_Face(lib, file.c_str(), 0, &face))
    builder_fail("cannot open font " + file);
  if (FT_Set_Pixel_Sizes(face, 0, (FT_UInt)pixelheight))
    builder_fail("cannot size font " + file);
  if (FT_Stroker_New(lib, &st))
    builder_fail("FreeType stroker");
  // The handles are stored once every step has succeeded; builder_fail ends the process, so no
  // half-built face reaches the destructor.
  lib_ = lib;
  face_ = face;
  stroker_ = st;
}

ftface::~ftface() {
  // The stroker and the face belong to the library, so they must be released before it.
  FT_Stroker_Done((FT_Stroker)stroker_);
  FT_Done_Face((FT_Face)face_);
  FT_Done_FreeType((FT_Library)lib_);
}

// Index 0 is the font's missing-glyph slot.
bool ftface::has(unsigned long code) const { return FT_Get_Char_Index((FT_Face)face_, code) != 0; }

int ftface::ascender() const { return (int)(((FT_Face)face_)->size->metrics.ascender >> 6); }

ftmask ftface::glyph(unsigned long code, float stroke) const {
  FT_Face face = (FT_Face)face_;
  ftmask m;
  // Embedded bitmaps are refused because the stroker needs an outline.
  if (FT_Load_Char(face, code, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP))
    builder_fail("cannot load glyph " + std::to_string(code));
  // Advances are in 1/64 pixel; adding 32 rounds to the nearest pixel, so 675 (10.55) becomes 11.
  // The stroke does not change this value.
  m.advance = (int)((face->glyph->advance.x + 32) >> 6);
  FT_Glyph g;
  if (FT_Get_Glyph(face->glyph, &g))
    builder_fail("FT_Get_Glyph");
  if (stroke > 0) {
    FT_Stroker_Set((FT_Stroker)stroker_, (FT_Fixed)(stroke * 64), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    // The outer border alone encloses the glyph and its widening: a filled, thicker glyph.
    FT_Glyph_StrokeBorder(&g, (FT_Stroker)stroker_, 0, 1);
  }
  // The last argument frees the outline glyph and puts the bitmap glyph in g, so one FT_Done_Glyph
  // is enough.
  if (FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 1))
    builder_fail("FT_Glyph_To_Bitmap");
  FT_BitmapGlyph bg = (FT_BitmapGlyph)g;
  m.w = (int)bg->bitmap.width;
  m.h = (int)bg->bitmap.rows;
  m.left = bg->left;
  m.top = bg->top;
  m.a.assign((size_t)m.w * m.h, 0.f);
  // Rows are stepped by pitch, which can exceed the width through padding. A blank such as a space
  // has no pixels and keeps only its advance.
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      m.a[(size_t)y * m.w + x] = bg->bitmap.buffer[y * bg->bitmap.pitch + x] / 255.f;
  FT_Done_Glyph(g);
  return m;
}

// The first pass measures and keeps the glyphs, the second merges them into one mask. Each byte of
// text is taken as one character code.
ftmask text_mask(const ftface& face, const std::string& text, float stroke, int& baseline, int tracking) {
  std::vector<ftmask> gs;
  std::vector<int> pens;
  // The bounds start at 0, so the box always includes the pen origin, even for empty text.
  int pen = 0, top = 0, bottom = 0, right = 0, leftmost = 0;
  for (unsigned char c : text) {
    ftmask g = face.glyph(c, stroke);
    pens.push_back(pen);
    top = std::max(top, g.top);
    bottom = std::max(bottom, g.h - g.top);
    leftmost = std::min(leftmost, pen + g.left);
    right = std::max(right, pen + g.left + g.w);
    pen += g.advance + tracking;
    gs.push_back(std::move(g));
  }
  ftmask m;
  m.w = right - leftmost;
  m.h = top + bottom;
  m.left = leftmost;
  m.top = top;
  m.advance = pen;
  m.a.assign((size_t)std::max(0, m.w * m.h), 0.f);
  baseline = top;
  for (size_t i = 0; i < gs.size(); ++i) {
    const ftmask& g = gs[i];
    // Subtracting leftmost keeps columns non-negative: a first glyph with left -2 makes leftmost
    // -2 and lands in column 0.
    int ox = pens[i] + g.left - leftmost, oy = top - g.top;
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x) {
        float& d = m.a[(size_t)(oy + y) * m.w + ox + x];
        // Taking the maximum lets neighbouring outlines overlap without coverage exceeding 1.
        d = std::max(d, g.a[(size_t)y * g.w + x]);
      }
  }
  return m;
}
