// Small graphics sets for the tests.
#include "lgrfixture.h"

#include <filesystem>
#include <fstream>

// Builds a small graphics set in memory and writes it out as an .lgr file. The lgrfix constructor
// fills the palette, then puts the fixed parts and two textures into the writer w. Tests change
// that writer through the add and drop methods, and save() turns its state at that moment into a
// file, so changes must come before it.
rawpic solid(int w, int h, std::uint8_t c) { return rawpic(w, h, c); }

rawpic patterned(int w, int h, std::uint8_t (*pattern)(int x, int y)) {
  rawpic p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.at(x, y) = pattern(x, y);
  p.at(0, 0) = 0;
  return p;
}

// Stays within 100 to 149: (1, 2) gives 100 + 13 = 113. The 50 pixels of a fixture row all differ,
// but rows share colours.
std::uint8_t ground_pixel(int x, int y) { return (std::uint8_t)(100 + (x * 7 + y * 3) % 50); }
// Stays within 160 to 219, apart from the ground's range, so a colour tells which texture it came
// from.
std::uint8_t sky_pixel(int x, int y) { return (std::uint8_t)(160 + (x * 5 + y * 11) % 60); }

static rawpic texture(int w, int h, std::uint8_t (*f)(int, int)) {
  rawpic p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.at(x, y) = f(x, y);
  return p;
}

lgrfix::lgrfix() {
  for (int i = 0; i < 768; ++i)
    pal6[i] = (unsigned char)((i * 7) % 64);
  w.add_pcx("q1bike.pcx", solid(360, 300, 1), pal6);
  w.add_pcx("q2bike.pcx", solid(360, 300, 2), pal6);
  const char* parts[] = {"body", "thigh", "leg", "wheel", "susp1", "susp2", "forarm", "up_arm", "head"};
  for (int p = 1; p <= 2; ++p)
    for (const char* n : parts)
      w.add_pcx("q" + std::to_string(p) + n + ".pcx", solid(20, 10, 3), pal6);
  w.add_pcx("qflag.pcx", solid(30, 20, 4), pal6);
  w.add_pcx("qkiller.pcx", solid(80, 40, 5), pal6);
  w.add_pcx("qexit.pcx", solid(40, 40, 6), pal6);
  w.add_pcx("qfood1.pcx", solid(40, 40, 7), pal6);
  w.add_pcx("qframe.pcx", solid(16, 16, 8), pal6);
  rawpic colors(10, 110, 0);
  // Bands of 12 rows: rows 0 to 11 get colour 20, and the last band, rows 108 and 109, gets 29.
  for (int y = 0; y < 110; ++y)
    for (int x = 0; x < 10; ++x)
      colors.at(x, y) = (std::uint8_t)(20 + y / 12);
  w.add_pcx("qcolors.pcx", colors, pal6);
  add_texture("ground", texture(FIX_GROUNDW, FIX_GROUNDH, ground_pixel));
  add_texture("sky", texture(FIX_SKYW, FIX_SKYH, sky_pixel));
}

void lgrfix::drop(const std::string& entry) {
  for (auto it = w.entries.begin(); it != w.entries.end(); ++it)
    if (it->first == entry) {
      // Erasing invalidates the iterator, so the loop must end here; an unknown name changes
      // nothing.
      w.entries.erase(it);
      return;
    }
}

void lgrfix::add_texture(const std::string& name, const rawpic& p, int distance, int clipping) {
  w.add_pcx(name + ".pcx", p, pal6);
  w.add_line({name, LGRKIND_TEXTURE, distance, clipping, TRANSP_NONE});
}

void lgrfix::add_picture(const std::string& name, const rawpic& p, int distance, int clipping, int transp) {
  w.add_pcx(name + ".pcx", p, pal6);
  w.add_line({name, LGRKIND_PICTURE, distance, clipping, transp});
}

void lgrfix::add_mask(const std::string& name, const rawpic& p, int transp) {
  w.add_pcx(name + ".pcx", p, pal6);
  w.add_line({name, LGRKIND_MASK, 500, 0, transp});
}

void lgrfix::save(const std::string& name) const {
  std::filesystem::create_directories("lgr");
  auto img = w.build();
  std::ofstream("lgr/" + name + ".lgr", std::ios::binary).write((const char*)img.data(), (std::streamsize)img.size());
}
