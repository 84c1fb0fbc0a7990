// Target: an SPR sprite read through the archive's directory mode.
#include "fuzz.h"
#include "gfx/pic8.h"

static void run(const std::uint8_t* data, std::size_t size) {
  put_file("../files/fuzz.spr", data, size);
  archive_dirmode();
  pic8 p("fuzz.spr");
  // The run data steers drawing, so draw it once onto a picture it partly leaves.
  pic8 dest(20, 20);
  blt8(&dest, &p, -3, 5);
}

static void seeds(std::vector<bytes>& out) {
  const int sizes[][2] = {{1, 1}, {6, 4}, {300, 2}};
  for (auto& s : sizes) {
    pic8 p(s[0], s[1]);
    for (int y = 0; y < s[1]; ++y)
      for (int x = 0; x < s[0]; ++x)
        p.ppixel(x, y, (unsigned char)((x + y) % 3 ? 9 : 0));
    makesprite(&p, 0);
    p.save("seed.spr");
    out.push_back(get_file("seed.spr"));
  }
}

const fuzztarget Fuzztarget{"spr", run, seeds};
