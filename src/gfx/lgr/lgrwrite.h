// Writing graphics sets: the one place besides the reader that knows the LGR layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/lgr/lgrfile.h"

// An 8-bit picture in memory, row 0 at the top.
struct rawpic {
  int w = 0, h = 0;
  std::vector<std::uint8_t> px;
  rawpic() = default;
  rawpic(int w_, int h_, std::uint8_t fill = 0) : w(w_), h(h_), px((size_t)w_ * h_, fill) {}
  std::uint8_t& at(int x, int y) { return px[(size_t)y * w + x]; }
  std::uint8_t get(int x, int y) const { return px[(size_t)y * w + x]; }
  void set(int x, int y, std::uint8_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h)
      px[(size_t)y * w + x] = c;
  }
};

// A PCX image of the picture with a palette of 768 six-bit components (null: grey ramp).
std::vector<std::uint8_t> pcx_encode(const rawpic& p, const unsigned char* pal6);

struct lgrlstline {
  std::string name; // without extension, up to 8 characters
  int kind = LGRKIND_PICTURE;
  int distance = 500, clipping = 0, transp = TRANSP_UL;
};

class lgrwriter {
public:
  // An entry holding raw bytes (for malformed fixtures) or a picture as PCX.
  void add_raw(const std::string& entryname, std::vector<std::uint8_t> data);
  void add_pcx(const std::string& entryname, const rawpic& p, const unsigned char* pal6);
  void add_line(const lgrlstline& l) { lst.push_back(l); }
  std::vector<std::uint8_t> build() const;

  // Knobs for fixtures that must be wrong.
  std::string magic = "LGR12";
  std::int32_t lstversion = LGR_LSTVERSION;
  std::int32_t endmark = LGR_ENDMARK;
  int countadjust = 0; // added to the entry count written

  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> entries;
  std::vector<lgrlstline> lst;
};
