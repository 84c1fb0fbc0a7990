// PCX and SPR files, transparency runs, palettes, and agreement with an independent PCX reader.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "base/files.h"
#include "gfx/gfxtest.h"

namespace {

// Checks PCX and SPR reading and writing byte by byte, then against ImageMagick. header and
// palette_tail assemble PCX files by hand, so the reader is tested apart from the writer, while
// encoded strips a saved file down to its run data to test the writer alone. Most files are read
// straight from the scratch directory through load; the palette test packs them into an archive
// first, since pcxtopal and pcxtodisplaypal are given names to look up there. Damage cases alter
// one good file at known offsets and compare the exact stop text.
struct reset {
  reset() { on_test_reset(qopen_reset); }
} Reset;

std::string header(int w, int h, int bpl) {
  std::string s(128, '\0');
  s[0] = 10, s[1] = 5, s[2] = 1, s[3] = 8, s[65] = 1;
  // PCX stores the last coordinate, not the size, low byte first: width 3 gives 2, 0. The minimum
  // at bytes 4 to 7 stays 0.
  s[8] = (char)((w - 1) & 0xff), s[9] = (char)((w - 1) >> 8);
  s[10] = (char)((h - 1) & 0xff), s[11] = (char)((h - 1) >> 8);
  s[66] = (char)(bpl & 0xff), s[67] = (char)(bpl >> 8);
  return s;
}

std::string palette_tail() { return std::string(1, 12) + std::string(768, 'p'); }

// The encoded pixel bytes of a saved picture (between header and palette).
std::string encoded(pic8& p) {
  // t.pcx stays on disk, and the writer test reads it again to check the header and palette of the
  // picture encoded last.
  p.save("t.pcx");
  std::string s = slurp("t.pcx");
  return s.substr(128, s.size() - 128 - 769);
}

std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

const char* IM = "/usr/bin/convert-im6.q16";

// Returns standard output only and drops the exit status; a command that cannot start gives an
// empty string, so callers check the size of the result.
std::string run(const std::string& cmd) {
  std::string out;
  if (std::FILE* f = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
      out.append(buf, n);
    ::pclose(f);
  }
  return out;
}

} // namespace

TEST(pcx, writer_runs_and_single_pixels) {
  pic8 p(130, 2);
  p.fillbox(0, 0, 129, 1, 200);
  // A run holds at most 63 pixels, so 130 splits into 63 + 63 + 4, written as 0xc0 plus the count
  // and then the colour 200 (0xc8). The second row starts its runs afresh.
  EXPECT_EQ(encoded(p), std::string("\xff\xc8\xff\xc8\xc4\xc8"
                                    "\xff\xc8\xff\xc8\xc4\xc8", 12));
  pic8 q(5, 1);
  q.ppixel(0, 0, 100);
  q.ppixel(1, 0, 63);
  q.ppixel(2, 0, 64);
  q.ppixel(3, 0, 192);
  q.ppixel(4, 0, 192);
  // 63 is written bare, but 64 and 100 get a run prefix of one, although PCX requires that only
  // from 192 up, where a bare byte would read as a run count.
  EXPECT_EQ(encoded(q), std::string("\xc1\x64\x3f\xc1\x40\xc2\xc0", 7));
  std::string s = slurp("t.pcx");
  ASSERT_EQ(s.size(), 128u + 7 + 769);
  EXPECT_EQ(s.substr(0, 4), std::string("\x0a\x05\x01\x08", 4));
  EXPECT_EQ(s.substr(8, 8), std::string("\x04\0\0\0\x0a\0\x0a\0", 8));
  EXPECT_EQ(s.substr(64, 6), std::string("\0\x01\x05\0\x01\0", 6));
  EXPECT_EQ(s[128 + 7], 12);
  EXPECT_EQ((unsigned char)s[128 + 8 + 3 * 77 + 1], 77); // the grey ramp
}

TEST(pcx, reader_odd_width_padding_and_runs) {
  // Width 3 with 5 bytes per line; a run that passes a row's end goes on into the next.
  std::string f = header(3, 3, 5);
  f += std::string("\x01\xc1\xc8\x03\x09\x09", 6);   // 1 200 3 | 9 9
  f += std::string("\xc7\x05", 2);                   // 5 5 5 5 5 | 5 5
  f += std::string("\x07\x08\xc1\x09", 4);            // 7 8 9 (with the two carried)
  f += palette_tail();
  spit("odd.pcx", f);
  auto p = load("odd.pcx");
  ASSERT_TRUE(p->ok);
  EXPECT_EQ(p->getxsize(), 3);
  // Each row takes five decoded bytes and keeps three: the padding 9 9 and two of the first five
  // 5s are dropped, and the last row is 5 5 7 with 8 9 as padding.
  EXPECT_EQ(pixels(*p), std::string("\x01\xc8\x03\x05\x05\x05\x05\x05\x07", 9));
}

TEST(pcx, damaged_files_stop) {
  // The pixel data is at bytes 128 to 131, one run of four for each row. Cutting at 130 loses the
  // second row, and cutting at 131 leaves its run count without a colour.
  std::string good = header(4, 2, 4) + std::string("\xc4\x01\xc4\x02", 4) + palette_tail();
  spit("good.pcx", good);
  EXPECT_EQ(pixels(*load("good.pcx")), std::string("\x01\x01\x01\x01\x02\x02\x02\x02", 8));
  struct c {
    const char* what;
    std::string data;
    std::string stop;
  } cases[] = {
      {"short header", good.substr(0, 100), internal_stop("PCX file rovid!: ", "bad.pcx")},
      {"not version 5", [&] { auto s = good; s[1] = 3; return s; }(),
       internal_stop("PCX file nem 256 szinu egysiku RLE!: ", "bad.pcx")},
      {"24-bit planes", [&] { auto s = good; s[65] = 3; return s; }(),
       internal_stop("PCX file nem 256 szinu egysiku RLE!: ", "bad.pcx")},
      {"4 bits", [&] { auto s = good; s[3] = 4; return s; }(),
       internal_stop("PCX file nem 256 szinu egysiku RLE!: ", "bad.pcx")},
      {"xmax below xmin", [&] { auto s = good; s[4] = 9; return s; }(),
       internal_stop("PCX file hibas meret!: ", "bad.pcx")},
      {"bytes per line below width", [&] { auto s = good; s[66] = 3; return s; }(),
       internal_stop("PCX file hibas sorhossz!: ", "bad.pcx")},
      {"pixels cut off", good.substr(0, 130), internal_stop("PCX file rovid!: ", "bad.pcx")},
      {"run without value", good.substr(0, 131), internal_stop("PCX file rovid!: ", "bad.pcx")},
      {"huge size, tiny file", header(65535, 65535, 65535) + "\x01",
       internal_stop("PCX file rovid!: ", "bad.pcx")},
  };
  for (auto& k : cases) {
    spit("bad.pcx", k.data);
    EXPECT_EQ(stop_text([] { load("bad.pcx"); }), k.stop) << k.what;
  }
  EXPECT_EQ(stop_text([] { pic8 p("x.bmp"); }), internal_stop("pic8: ismeretlen kiterjesztes!", "x.bmp"));
  EXPECT_EQ(stop_text([] { pic8 p("nodot"); }), internal_stop("pic8: ismeretlen kiterjesztes!", "nodot"));
}

TEST(spr, round_trip_and_damage) {
  pic8 p(6, 3);
  p.fillbox(1, 0, 4, 2, 7);
  p.ppixel(5, 2, 8);
  makesprite(&p, 0);
  p.save("a.spr");
  std::string s = slurp("a.spr");
  auto q = load("a.spr");
  ASSERT_TRUE(q->ok);
  EXPECT_EQ(pixels(*q), pixels(p));
  ASSERT_EQ(q->spritelength, p.spritelength);
  EXPECT_EQ(std::memcmp(q->sprite, p.sprite, p.spritelength), 0);

  EXPECT_EQ(expect_stop([&] {
              spit("b.spr", "+" + s.substr(1));
              load("b.spr");
            }),
            "Sorry, internal error.\r\n");
  // Once message.inf exists, even empty, the stop carries the internal error's own text instead of
  // the general sentence expected above.
  spit("message.inf", "");
  hibavolt = false;
  EXPECT_EQ(expect_stop([] { load("b.spr"); }),
            internal_stop("SPRITE file elso karaktere nem 0x2d!: ", "b.spr"));
  hibavolt = false;
  // The SPR layout is one marker byte, two bytes each for width and height, then 6 * 3 = 18
  // pixels, which puts the keyword at 23. The run length follows at key + 7 and the first run at
  // key + 9: a letter, then a count.
  const size_t key = 5 + 18;
  struct c {
    const char* what;
    std::string data;
    std::string stop;
  } cases[] = {
      {"zero width", [&] { auto t = s; t[1] = t[2] = 0; return t; }(),
       internal_stop("SPRITE file hibas meret!: ", "bad.spr")},
      {"pixels cut off", s.substr(0, 12), internal_stop("SPRITE file rovid!: ", "bad.spr")},
      {"keyword", [&] { auto t = s; t[key + 2] = 'Q'; return t; }(),
       internal_stop("SPRITE file-ban nincs SPRITE szo!: ", "bad.spr")},
      {"length zero", [&] { auto t = s; t[key + 7] = t[key + 8] = 0; return t; }(),
       internal_stop("SPRITE file hibas spritehossz!: ", "bad.spr")},
      {"data cut off", s.substr(0, s.size() - 1),
       internal_stop("SPRITE file hibas spriteadat!: ", "bad.spr")},
      {"run letter", [&] { auto t = s; t[key + 9] = 'X'; return t; }(),
       internal_stop("SPRITE file hibas spriteadat!: ", "bad.spr")},
      {"runs pass the width", [&] { auto t = s; t[key + 10] = 9; return t; }(),
       internal_stop("SPRITE file hibas spriteadat!: ", "bad.spr")},
  };
  for (auto& k : cases) {
    spit("bad.spr", k.data);
    EXPECT_EQ(stop_text([] { load("bad.spr"); }), k.stop) << k.what;
  }
  pic8 plain(2, 2);
  EXPECT_EQ(stop_text([&] { plain.save("plain.spr"); }),
            internal_stop("pic8::save: SPR csak spritebol lehet!", "plain.spr"));
}

TEST(spr, transparency_runs) {
  auto runs = [](pic8& p, unsigned char t) {
    std::uint16_t n = 0;
    // The returned buffer belongs to the caller and is released with free, so the bytes are copied
    // into a string first.
    unsigned char* d = spriteadat8(&p, t, &n);
    std::string s((const char*)d, n);
    std::free(d);
    return s;
  };
  // Counts are one byte, so 300 solid pixels become K 255 and K 45, followed by N 10 for the
  // transparent rest of the row.
  pic8 a(310, 2);
  a.fillbox(0, 0, 299, 1, 4);
  EXPECT_EQ(runs(a, 0), std::string("K\xffK\x2dN\x0aK\xffK\x2dN\x0a", 12));
  pic8 b(640, 1);
  EXPECT_EQ(runs(b, 0), std::string("N\xffN\xffN\x82", 6));
  pic8 c(3, 1);
  c.ppixel(0, 0, 5);
  c.ppixel(2, 0, 6);
  makesprite_topleft(&c); // colour 5 is transparent
  EXPECT_EQ(std::string((const char*)c.sprite, c.spritelength), "N\x01K\x02");
  // Alternating pixels give one command per pixel: 20000 bytes are never reached.
  pic8 d(100, 100);
  // 100 rows of 100 one-pixel runs would need 10000 commands of two bytes each.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; x += 2)
      d.ppixel(x, y, 1);
  EXPECT_EQ(stop_text([&] { makesprite(&d, 0); }), internal_stop("spriteadat8: tul sok adat!"));
}

TEST(pcx, palette_through_the_archive) {
  unsigned char pal[768];
  for (int i = 0; i < 768; ++i)
    pal[i] = (unsigned char)(i % 64);
  pic8 p(3, 3);
  p.save("intro.pcx", pal);
  p.save("other.pcx", pal);
  std::vector<std::uint8_t> img;
  std::string err;
  ASSERT_TRUE(qarchive_image({{"other.pcx", bytes_of(slurp("other.pcx"))}, {"intro.pcx", bytes_of(slurp("intro.pcx"))}},
                             img, err));
  write_file_atomic(ARCHIVE_NAME, img.data(), img.size());
  initqopen();
  unsigned char got[768];
  pcxtopal("other.pcx", got);
  EXPECT_EQ(std::memcmp(got, pal, 768), 0);
  pcxtodisplaypal("OTHER.PCX", got);
  EXPECT_EQ(got[1], 1);
  // Entry 0 was saved as 0, 1, 2. It comes back black for the intro only, while OTHER.PCX keeps
  // its 1; the upper-case names also show that lookup ignores case.
  pcxtodisplaypal("INTRO.PCX", got);
  EXPECT_EQ(got[0] | got[1] | got[2], 0);
  EXPECT_EQ(got[3], 3);
  pic8 back("intro.pcx");
  EXPECT_TRUE(back.ok);
}

TEST(pcx, agrees_with_an_independent_reader) {
  if (!std::filesystem::exists(IM))
    GTEST_SKIP() << IM << " is missing (ImageMagick); the interchange test cannot run";
  // Ours read by ImageMagick: odd width, runs over 63, single high pixels.
  unsigned char pal[768];
  for (int i = 0; i < 768; ++i)
    pal[i] = (unsigned char)((i * 7 + i / 3) % 64);
  pic8 p(131, 17);
  // The first five rows give runs of 63 + 63 + 5; below them neighbours differ by 31 modulo 256,
  // so each pixel is written singly.
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 131; ++x)
      p.ppixel(x, y, (unsigned char)(y < 5 ? 200 : (x * 31 + y * 17) % 256));
  p.save("ours.pcx", pal);
  std::string rgb = run(std::string(IM) + " ours.pcx -depth 8 rgb:-");
  ASSERT_EQ(rgb.size(), 131u * 17 * 3);
  for (int y = 0, i = 0; y < 17; ++y)
    for (int x = 0; x < 131; ++x, i += 3) {
      int c = p.gpixel(x, y);
      // Palette values run from 0 to 63 in memory and are stored times four, so 63 reads back as
      // 252.
      for (int k = 0; k < 3; ++k)
        ASSERT_EQ((unsigned char)rgb[i + k], pal[3 * c + k] * 4) << x << "," << y;
    }
  // Theirs read by us, compared through the file's own 8-bit palette.
  run(std::string(IM) + " -size 37x23 plasma:fractal -seed 5 -colors 200 -type Palette theirs.pcx");
  std::string file = slurp("theirs.pcx");
  ASSERT_GT(file.size(), 769u);
  auto q = load("theirs.pcx");
  ASSERT_TRUE(q && q->ok);
  ASSERT_EQ(q->getxsize(), 37);
  // The palette is taken raw from the file's last 768 bytes, because pcxtopal would return values
  // scaled down to 0 to 63. Colours are compared rather than indices, as ImageMagick's output is
  // plain RGB.
  std::string tail = file.substr(file.size() - 768);
  std::string ref = run(std::string(IM) + " theirs.pcx -depth 8 rgb:-");
  ASSERT_EQ(ref.size(), 37u * 23 * 3);
  for (int y = 0, i = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x, i += 3)
      for (int k = 0; k < 3; ++k)
        ASSERT_EQ(tail[3 * q->gpixel(x, y) + k], ref[i + k]) << x << "," << y;
}
