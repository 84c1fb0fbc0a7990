// Small graphics sets for the tests, written with the same writer the data builder uses.
#pragma once

#include <string>

#include "gfx/lgr/lgrwrite.h"

rawpic solid(int w, int h, std::uint8_t c);
// A picture of w x h whose pixel (0, 0) is 0 and whose other pixels follow pattern
// (x, y) -> colour.
rawpic patterned(int w, int h, std::uint8_t (*pattern)(int x, int y));

// A complete, valid set: all fixed parts, textures "ground" (distinct colours per
// pixel) and "sky", one food. Tests add to it or take parts away.
struct lgrfix {
  lgrwriter w;
  unsigned char pal6[768];
  lgrfix();
  void drop(const std::string& entry); // removes an entry by name
  void add_texture(const std::string& name, const rawpic& p, int distance = 700, int clipping = 0);
  void add_picture(const std::string& name, const rawpic& p, int distance = 600, int clipping = 0,
                   int transp = TRANSP_UL);
  void add_mask(const std::string& name, const rawpic& p, int transp = TRANSP_UL);
  // Writes lgr/<name>.lgr in the working directory.
  void save(const std::string& name = "test") const;
};

// Ground texture pixel used by the fixture: a function of (x, y) in the untiled texture.
std::uint8_t ground_pixel(int x, int y);
std::uint8_t sky_pixel(int x, int y);
constexpr int FIX_GROUNDW = 50, FIX_GROUNDH = 30, FIX_SKYW = 70, FIX_SKYH = 20;
