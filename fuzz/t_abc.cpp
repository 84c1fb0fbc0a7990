// Target: an .abc bitmap font read through the archive's directory mode, then measured and drawn.
#include "fuzz.h"
#include "gfx/abc8.h"
#include "gfx/pic8.h"

static void run(const std::uint8_t* data, std::size_t size) {
  put_file("../files/fuzz.abc", data, size);
  archive_dirmode();
  abc8 font("fuzz.abc");
  // Glyph offsets come from the file and place the glyphs when drawn.
  pic8 dest(64, 24);
  const char text[] = "Az 09 \x01\x7f\xff";
  font.len(text);
  font.write(&dest, 2, 4, text);
  font.writecentred(&dest, 32, -10, text, 3);
}

static void seeds(std::vector<bytes>& out) {
  const char* codes[] = {"A", "Az9", "\x01 .\xff"};
  for (const char* c : codes) {
    abc8 font;
    for (int i = 0; c[i]; ++i) {
      if (c[i] == ' ')
        continue;
      pic8* g = new pic8(3 + i, 5);
      for (int y = 0; y < 5; ++y)
        g->ppixel(i % 3 + 1, y, 7);
      makesprite(g, 0);
      font.addglyph((unsigned char)c[i], i - 1, g);
    }
    font.save("seed.abc");
    out.push_back(get_file("seed.abc"));
  }
  add_built(out, built_files_dir().empty() ? "" : built_files_dir() + "/kisbetu1.abc");
}

const fuzztarget Fuzztarget{"abc", run, seeds};
