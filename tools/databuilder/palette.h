// Palette indices that every palette we ship keeps with the same colours, so fonts and dialogs look alike everywhere.
#pragma once

#include <cstdint>

// Every shipped palette (the menu palette of intro.pcx, each graphics set's
// palette) holds these entries with exactly these colours. Entries 0 to 10
// equal the editor's fixed palette, so the dialog boxes (background 4,
// buttons 8, frames 0, value fields 9, list boxes 6) look the same in every
// palette; the greys and accents are entries of the editor's colour cube, so
// the fonts (which use only these indices) look the same there too.
namespace respal {

constexpr int BLACK = 0;
constexpr int BUTTONCOL = 1;  // the editor's button column
constexpr int DARKBLUE = 2;
constexpr int ROSEGREY = 3;   // editor top bar
constexpr int LIGHTROSE = 4;  // dialog background
constexpr int BLACK2 = 5;
constexpr int ROSE = 6;       // list boxes
constexpr int PALEROSE = 7;
constexpr int LIGHTBLUE = 8;  // dialog buttons
constexpr int WHITE = 9;
constexpr int BROWNROSE = 10;
constexpr int NEARBLACK = 64; // (8, 8, 8)
constexpr int DARKGREY = 85;  // (72, 72, 72)
constexpr int MIDGREY = 106;  // (136, 136, 136)
constexpr int LIGHTGREY = 127; // (200, 200, 200)
constexpr int RED = 112;      // (200, 8, 8)
constexpr int ORANGE = 120;   // (200, 136, 8)
constexpr int YELLOW = 124;   // (200, 200, 8)
constexpr int GREEN = 76;     // (8, 200, 8)
constexpr int BLUE = 67;      // (8, 8, 200)

struct entry {
  int index;
  std::uint8_t r, g, b; // 8-bit components
};

constexpr entry RESERVED[] = {
    {BLACK, 0, 0, 0},          {BUTTONCOL, 122, 131, 181}, {DARKBLUE, 48, 56, 107},
    {ROSEGREY, 171, 146, 142}, {LIGHTROSE, 252, 218, 213}, {BLACK2, 0, 0, 0},
    {ROSE, 213, 148, 139},     {PALEROSE, 223, 209, 206},  {LIGHTBLUE, 198, 202, 231},
    {WHITE, 255, 255, 255},    {BROWNROSE, 180, 120, 110}, {NEARBLACK, 8, 8, 8},
    {DARKGREY, 72, 72, 72},    {MIDGREY, 136, 136, 136},   {LIGHTGREY, 200, 200, 200},
    {RED, 200, 8, 8},          {ORANGE, 200, 136, 8},      {YELLOW, 200, 200, 8},
    {GREEN, 8, 200, 8},        {BLUE, 8, 8, 200},
};
constexpr int RESERVEDCOUNT = sizeof RESERVED / sizeof RESERVED[0];

// The font ramp from background-dark to text-bright; fonts use nothing else.
constexpr int FONTRAMP[] = {BLACK, DARKGREY, MIDGREY, LIGHTGREY, WHITE};

constexpr bool is_reserved(int i) {
  for (const entry& e : RESERVED)
    if (e.index == i)
      return true;
  return false;
}

// Writes the reserved entries into a palette of 768 six-bit components.
inline void apply(unsigned char* pal6) {
  for (const entry& e : RESERVED) {
    pal6[3 * e.index] = (unsigned char)(e.r >> 2);
    pal6[3 * e.index + 1] = (unsigned char)(e.g >> 2);
    pal6[3 * e.index + 2] = (unsigned char)(e.b >> 2);
  }
}

// The next index at or after from that a palette may use freely, or -1.
constexpr int next_free(int from) {
  for (int i = from < 0 ? 0 : from; i < 256; ++i)
    if (!is_reserved(i))
      return i;
  return -1;
}

} // namespace respal

// The menu palette (the palette of "intro.pcx", also used by every menu picture) holds,
// besides the reserved entries, fixed ramps for the menu art and two fixed entries; the
// intro picture fits the remaining entries to itself.
namespace menupal {

constexpr int RAMPBASE = 160; // ramps of 8 shades each, darkest first
constexpr int RAMPLEN = 8;
enum hue { SLATE, BLUE, TEAL, GREEN, OLIVE, ORANGE, RED, PURPLE, HUES };
constexpr int LINECOLOUR = 248;  // plain fill of back-layer ball discs above the rising menu
constexpr int INTROCORNER = 254; // the intro's transparent top-left pixel, used nowhere else
static_assert(RAMPBASE + HUES * RAMPLEN <= LINECOLOUR);
constexpr bool ramps_clear() {
  for (int i = RAMPBASE; i < RAMPBASE + HUES * RAMPLEN; ++i)
    if (respal::is_reserved(i))
      return false;
  return !respal::is_reserved(LINECOLOUR) && !respal::is_reserved(INTROCORNER);
}
static_assert(ramps_clear());

constexpr int ramp(hue h, int shade) { return RAMPBASE + h * RAMPLEN + shade; }

constexpr bool is_fixed(int i) {
  return respal::is_reserved(i) || (i >= RAMPBASE && i < RAMPBASE + HUES * RAMPLEN) || i == LINECOLOUR ||
         i == INTROCORNER;
}

// Writes the fixed entries (reserved ones, ramps, the line colour) into 768 six-bit components.
inline void apply_fixed(unsigned char* pal6) {
  respal::apply(pal6);
  // Light and dark ends of each hue, 8-bit components.
  static const std::uint8_t ends[HUES][2][3] = {
      {{20, 24, 36}, {190, 200, 220}},  {{10, 20, 70}, {150, 190, 255}}, {{6, 40, 44}, {140, 230, 220}},
      {{10, 40, 14}, {160, 235, 130}},  {{44, 40, 8}, {240, 230, 140}},  {{60, 24, 4}, {255, 200, 120}},
      {{50, 6, 10}, {255, 150, 150}},   {{30, 10, 50}, {220, 170, 250}},
  };
  for (int h = 0; h < HUES; ++h)
    for (int k = 0; k < RAMPLEN; ++k)
      for (int c = 0; c < 3; ++c) {
        int v = ends[h][0][c] + (ends[h][1][c] - ends[h][0][c]) * k / (RAMPLEN - 1);
        pal6[3 * ramp((hue)h, k) + c] = (unsigned char)(v >> 2);
      }
  pal6[3 * LINECOLOUR] = 30 >> 2;
  pal6[3 * LINECOLOUR + 1] = 36 >> 2;
  pal6[3 * LINECOLOUR + 2] = 96 >> 2;
}

} // namespace menupal
