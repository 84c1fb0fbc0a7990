// The three bitmap fonts, rasterised from DejaVu and drawn only in the reserved palette indices.
#include <algorithm>
#include <cmath>

#include "builder.h"
#include "ftraster.h"
#include "gfx/abc8.h"
#include "gfx/pic8.h"
#include "palette.h"

namespace {

constexpr unsigned char CLEAR = 255; // transparent in the glyph sprites; not a reserved index
static_assert(!respal::is_reserved(CLEAR));

struct fontdesc {
  const char* entry;
  const char* file;
  int pixels;
  float outline; // pixels of dark outline around light letters; 0 for dark letters
  int spacing;   // the letter spacing the game sets for this font
  bool topanchored; // menu texts give the top of the line, the small fonts the baseline
};

const fontdesc FONTS[] = {
    {"menu.abc", "DejaVuSansCondensed-Bold.ttf", 24, 1.25f, 2, true},
    {"kisbetu1.abc", "DejaVuSansCondensed-Bold.ttf", 11, 0, 1, false},
    {"kisbetu2.abc", "DejaVuSansCondensed.ttf", 11, 0, 1, false},
};

// Light letters with a dark outline: the ramp by fill coverage, transparent outside the outline.
unsigned char light_pixel(float fill, float edge) {
  if (std::max(fill, edge) < 0.35f)
    return CLEAR;
  if (fill < 0.2f)
    return respal::BLACK;
  if (fill < 0.45f)
    return respal::DARKGREY;
  if (fill < 0.7f)
    return respal::MIDGREY;
  if (fill < 0.9f)
    return respal::LIGHTGREY;
  return respal::WHITE;
}

// Dark letters for light boxes: greys only at the soft edges.
unsigned char dark_pixel(float fill) {
  // Mid greys vanish on the editor's grey bars, so the edge has one dark grey step only.
  if (fill < 0.3f)
    return CLEAR;
  if (fill < 0.6f)
    return respal::DARKGREY;
  return respal::BLACK;
}

void build_font(databuilder& b, const fontdesc& s) {
  ftface face(std::string(DEJAVU_DIR) + s.file, s.pixels);
  abc8 font;
  // The line's top sits one pixel above the tallest capital's outline.
  int captop = face.glyph('H', s.outline).top;
  for (unsigned code = 33; code < 127; ++code) {
    if (!face.has(code))
      continue;
    ftmask fill = face.glyph(code, 0);
    ftmask edge = s.outline > 0 ? face.glyph(code, s.outline) : fill;
    if (edge.w == 0 || edge.h == 0)
      continue;
    // Outlined letters sit tight (the outline already separates them); plain ones keep the
    // designed advance less the spacing the game adds.
    int x0 = s.outline > 0 ? edge.left : std::min(0, edge.left);
    int x1 = s.outline > 0 ? edge.left + edge.w : std::max(fill.advance - s.spacing, edge.left + edge.w);
    int w = std::max(1, x1 - x0), h = edge.h;
    pic8* g = new pic8(w, h);
    g->fillbox(0, 0, w - 1, h - 1, CLEAR);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int ex = x + x0 - edge.left, ey = y;
        int fx = x + x0 - fill.left, fy = y + fill.top - edge.top;
        float f = fill.at(fx, fy), e = edge.at(ex, ey);
        g->ppixel(x, y, s.outline > 0 ? light_pixel(f, e) : dark_pixel(f));
      }
    makesprite(g, CLEAR);
    int offset = s.topanchored ? captop + 1 - edge.top : -edge.top;
    font.addglyph((unsigned char)code, offset, g);
  }
  std::string path = b.work(s.entry);
  font.save(path.c_str());
  b.add_entry(s.entry, databuilder::read_file(path));
}

void build_fonts(databuilder& b) {
  for (const fontdesc& s : FONTS)
    build_font(b, s);
}

} // namespace

static datagen Fonts("fonts", ORDER_FONTS, build_fonts);
