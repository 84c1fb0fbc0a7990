// Text and glyph rasterising with FreeType, for the fonts and the lettering of pictures.
#pragma once

#include <string>
#include <vector>

// A coverage mask, values 0 .. 1, row 0 at the top.
struct ftmask {
  int w = 0, h = 0;
  int left = 0, top = 0; // position of the mask's corner relative to the pen origin (top is above the baseline)
  int advance = 0;       // pen advance in pixels
  std::vector<float> a;
  float at(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0.f : a[(size_t)y * w + x]; }
};

constexpr const char* DEJAVU_DIR = "/usr/share/fonts/truetype/dejavu/";

class ftface {
public:
  // Fails the build when the font file cannot be opened.
  ftface(const std::string& file, int pixelheight);
  ~ftface();
  ftface(const ftface&) = delete;
  ftface& operator=(const ftface&) = delete;
  // The glyph of one character; with stroke > 0 its outline widened by stroke pixels.
  ftmask glyph(unsigned long code, float stroke = 0) const;
  bool has(unsigned long code) const;
  int ascender() const;

private:
  void* lib_ = nullptr;
  void* face_ = nullptr;
  void* stroker_ = nullptr;
};

// A whole line of text, the pen origin at (0, baseline) of the result.
ftmask text_mask(const ftface& face, const std::string& text, float stroke, int& baseline, int tracking = 0);
