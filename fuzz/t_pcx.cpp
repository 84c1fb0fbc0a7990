// Target: a PCX picture read through the archive's directory mode, then its palette.
#include "fuzz.h"
#include "gfx/pic8.h"

static void run(const std::uint8_t* data, std::size_t size) {
  put_file("../files/fuzz.pcx", data, size);
  archive_dirmode();
  pic8 p("fuzz.pcx");
  unsigned char pal[768];
  pcxtopal("fuzz.pcx", pal);
}

static void seeds(std::vector<bytes>& out) {
  // Sizes that take the run coding through its corners: one pixel, a row longer than a run, odd widths.
  const int sizes[][2] = {{1, 1}, {5, 3}, {70, 2}, {3, 9}};
  unsigned char pal[768];
  for (int i = 0; i < 768; ++i)
    pal[i] = (unsigned char)(i * 7 % 64);
  for (auto& s : sizes) {
    pic8 p(s[0], s[1]);
    for (int y = 0; y < s[1]; ++y)
      for (int x = 0; x < s[0]; ++x)
        p.ppixel(x, y, (unsigned char)(x < 40 ? 200 : x * 13 + y * 31));
    p.save("seed.pcx", pal);
    out.push_back(get_file("seed.pcx"));
  }
  add_built(out, built_files_dir().empty() ? "" : built_files_dir() + "/intro.pcx");
}

const fuzztarget Fuzztarget{"pcx", run, seeds};
