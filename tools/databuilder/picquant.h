// Fitting palette entries to a drawn picture and mapping its colours to palette indices.
#pragma once

#include <functional>
#include <vector>

#include "gfx/pic8.h"

struct rgbf {
  float r, g, b; // 0 .. 255
};

// Chooses colours for the palette indices in slots (6-bit components into pal6) by median cut of img.
void fit_palette(const std::vector<rgbf>& img, const std::vector<int>& slots, unsigned char* pal6);

// Writes into p (w x h) the nearest of the usable indices for each pixel; where dither(x, y)
// holds, a small ordered dither smooths gradients.
void quantise(const std::vector<rgbf>& img, int w, int h, const unsigned char* pal6, const std::vector<int>& usable,
              pic8& p, const std::function<bool(int, int)>& dither);

// The usable index nearest to an 8-bit colour.
int nearest(const unsigned char* pal6, const std::vector<int>& usable, int r, int g, int b);
