// Bitmap fonts: the .abc file, measuring, drawing and centred writing.
#include <gtest/gtest.h>

#include <cstring>

#include "base/files.h"
#include "gfx/abc8.h"
#include "gfx/gfxtest.h"

namespace {

// Builds small fonts in memory, packs them into an archive and loads them back by name to check
// text widths, drawn pixels and error stops. make_font turns the sprites from glyph into font
// bytes, archive writes those to ARCHIVE_NAME and calls initqopen, and the abc8 constructor then
// finds them by name, so archive has to run before a font is loaded. The static Reset object hands
// qopen_reset to on_test_reset before the first test runs.
struct reset {
  reset() { on_test_reset(qopen_reset); }
} Reset;

pic8* glyph(int w, int h, unsigned char c) {
  pic8* g = new pic8(w, h);
  g->fillbox(0, 0, w - 1, h - 1, c);
  g->ppixel(0, 0, 0); // one transparent corner
  makesprite(g, 0);
  return g;
}

// Saves a test font with glyphs A (4 wide), B (6 wide, offset -3) and a space glyph, and archives it.
std::string make_font(const char* name) {
  abc8 f;
  f.addglyph('A', 0, glyph(4, 5, 11));
  f.addglyph('B', -3, glyph(6, 5, 12));
  f.addglyph(' ', 0, glyph(2, 2, 13));
  f.save(name);
  return slurp(name);
}

// ASSERT_TRUE returns from this helper only, so after a failed pack the calling test goes on
// without the new archive.
void archive(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<qentry> e;
  for (auto& [n, d] : files)
    e.push_back({n, std::vector<std::uint8_t>(d.begin(), d.end())});
  std::vector<std::uint8_t> img;
  std::string err;
  ASSERT_TRUE(qarchive_image(e, img, err)) << err;
  write_file_atomic(ARCHIVE_NAME, img.data(), img.size());
  initqopen();
}

} // namespace

TEST(abc8, widths_with_spaces_spacing_and_missing_glyphs) {
  // The same three glyphs go in under two names: a space advances by 10 in menu.abc and by 5 in
  // kisbetu1.abc, not by the 2 of its glyph.
  archive({{"menu.abc", make_font("menu.abc")}, {"kisbetu1.abc", make_font("k.abc")}});
  abc8 menu("menu.abc"), small("kisbetu1.abc");
  ASSERT_TRUE(menu.ok && small.ok);
  menu.set(2);
  small.set(1);
  struct c {
    abc8* f;
    const char* text;
    int spacing, width;
  } cases[] = {
      {&menu, "", ABC_OWNSPACING, 0},
      {&menu, "A B", ABC_OWNSPACING, 4 + 2 + 10 + 6 + 2},
      {&small, "A B", ABC_OWNSPACING, 4 + 1 + 5 + 6 + 1},
      {&menu, "AB", 0, 10},
      {&menu, "AzB", ABC_OWNSPACING, 4 + 2 + 6 + 2}, // no glyph: no advance
      {&menu, "\xff", ABC_OWNSPACING, 0},
  };
  for (auto& k : cases)
    EXPECT_EQ(k.f->len(k.text, k.spacing), k.width) << k.text;
}

TEST(abc8, drawing_and_centred_writing) {
  archive({{"kisbetu2.abc", make_font("k.abc")}});
  abc8 f("kisbetu2.abc");
  f.set(1);
  pic8 p(30, 12);
  p.fillbox(0, 0, 29, 11, 1);
  f.write(&p, 2, 5, "A B");
  EXPECT_EQ(p.gpixel(2, 5), 1); // the transparent corner
  EXPECT_EQ(p.gpixel(3, 5), 11);
  EXPECT_EQ(p.gpixel(5, 9), 11);
  EXPECT_EQ(p.gpixel(6, 5), 1); // spacing
  EXPECT_EQ(p.gpixel(7, 5), 1); // the space is never drawn
  EXPECT_EQ(p.gpixel(13, 2), 12); // B at x 2 + 5 + 5, three rows up
  EXPECT_EQ(p.gpixel(13, 7), 1);
  EXPECT_EQ(p.gpixel(17, 6), 12);

  pic8 q(40, 10);
  // The own width is 4 + 1 + 6 + 1 = 12, so the text starts at 20 - 6 = 14; centred by the spacing
  // of 5 it would be 20 wide and start at 10.
  f.writecentred(&q, 20, 2, "AB", 5); // centred by the own spacing: width 12
  EXPECT_EQ(q.gpixel(13, 2), 0);
  EXPECT_EQ(q.gpixel(15, 2), 11);
  EXPECT_EQ(q.gpixel(19, 2), 0);
  EXPECT_EQ(q.gpixel(24, 0), 12); // drawn with spacing 5: B at 14 + 4 + 5
  pic8 r(10, 10);
  f.write(&r, 0, 0, "");
  EXPECT_EQ(pixels(r), std::string(100, 0));
}

TEST(abc8, damaged_fonts_stop) {
  std::string good = make_font("g.abc");
  struct c {
    const char* what;
    std::string data;
    std::string stop;
  } cases[] = {
      {"magic", "RA2" + good.substr(3), internal_stop("abc8: nem RA1 fajl!", "f.abc")},
      {"count 0", good.substr(0, 4) + std::string("\0\0", 2) + good.substr(6),
       internal_stop("abc8: hibas betuszam!", "f.abc")},
      {"count 257", good.substr(0, 4) + std::string("\x01\x01", 2) + good.substr(6),
       internal_stop("abc8: hibas betuszam!", "f.abc")},
      {"count above glyphs", good.substr(0, 4) + std::string("\x04\0", 2) + good.substr(6),
       internal_stop("abc8: nincs EGYMIX!", "f.abc")},
      {"keyword", good.substr(0, 6) + "EGYMAX" + good.substr(12),
       internal_stop("abc8: nincs EGYMIX!", "f.abc")},
      {"same code twice",
       [&] {
         auto s = good;
         // The first EGYMIX is at 6 and its letter code at 13, seven bytes on. Searching from 7
         // finds the second glyph's keyword, whose code then becomes the first's.
         size_t second = s.find("EGYMIX", 7);
         s[second + 7] = s[13];
         return s;
       }(),
       internal_stop("abc8: ketszer szerepel egy betu!", "f.abc")},
      {"glyph damaged", good.substr(0, 20), internal_stop("SPRITE file hibas meret!: ", "f.abc")},
      {"short", good.substr(0, 5), internal_stop("abc8: hibas betuszam!", "f.abc")},
  };
  for (auto& k : cases) {
    archive({{"f.abc", k.data}});
    EXPECT_EQ(stop_text([] { abc8 f("f.abc"); }), k.stop) << k.what;
  }
  EXPECT_EQ(stop_text([] {
              abc8 f;
              f.len("x");
            }),
            internal_stop("abc8::len: nincs betoltve!"));
}

TEST(damagedfiles, random_damage_never_crashes) {
  // Each damaged file either loads or ends in an error stop; the sanitizers catch the rest.
  pic8 p(37, 9);
  // Colour 0 fills row 0 from column 20 on, as x * y is 0 there, so the sprite gets transparent
  // runs beside solid ones.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 37; ++x)
      p.ppixel(x, y, (unsigned char)(x < 20 ? 200 : x * y));
  makesprite(&p, 0);
  p.save("p.pcx");
  p.save("p.spr");
  struct c {
    const char* name;
    std::string data;
  } files[] = {{"f.pcx", slurp("p.pcx")}, {"f.spr", slurp("p.spr")}, {"f.abc", make_font("g.abc")}};
  unsigned seed = 12345;
  // The fixed seed and unsigned wrap-around repeat the same damage in each run; the shift drops
  // the low bits, which vary least in such a generator.
  auto rnd = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (auto& f : files)
    for (int round = 0; round < 150; ++round) {
      std::string d = f.data;
      int hits = 1 + rnd() % 4;
      for (int i = 0; i < hits; ++i)
        d[rnd() % std::min<size_t>(d.size(), 200)] = (char)rnd();
      // About one file in three is also cut, to a length from 0 to one below its size.
      if (rnd() % 3 == 0)
        d.resize(rnd() % d.size());
      archive({{f.name, d}});
      std::string name = f.name;
      expect_stop([&] {
        if (name == "f.abc") {
          abc8 font(name.c_str());
          if (font.ok)
            font.len("AB");
        } else {
          pic8 q(name.c_str());
          pic8 dst(50, 20);
          if (q.ok)
            blt8(&dst, &q, -3, -2);
        }
      });
      // stop_text does this cleanup itself; expect_stop is called directly here, so the flag and
      // the archive state are reset by hand before the next round.
      hibavolt = false;
      qopen_reset();
    }
}
