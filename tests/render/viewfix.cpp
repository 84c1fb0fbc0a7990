// Fixtures of the game-view and ride tests: a small graphics set, levels in lev/, hand-made part pictures.
#include "viewfix.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/settings.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/lgr/lgrwrite.h"
#include "level/topol.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "render/view.h"
#include "replay/recorder.h"
#include "play/ride/lejatszo.h"

namespace viewfix {

// Each component is kept in 0 to 63, the six-bit range. All three repeat after 64 entries, so
// colours i and i + 64 look the same; the fixture's colour numbers stay below 64 and so keep
// different values.
static void paletta6(unsigned char* pal) {
  for (int i = 0; i < 256; i++) {
    pal[3 * i] = (unsigned char)((i * 37) % 64);
    pal[3 * i + 1] = (unsigned char)((i * 11) % 64);
    pal[3 * i + 2] = (unsigned char)((i * 53) % 64);
  }
  pal[0] = pal[1] = pal[2] = 0;
}

// The shape is a true circle about the middle of the picture, also when w and h differ: at 60 by
// 90 the squared radius is 29 * 44 = 1276, about 35.7, so the sides cut it off. The corner pixel
// stays 0 at the sizes used here.
static rawpic korong(int w, int h, unsigned char c) {
  rawpic p(w, h, 0);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      double dx = x - (w - 1) / 2.0, dy = y - (h - 1) / 2.0;
      if (dx * dx + dy * dy <= (w / 2.0 - 1) * (h / 2.0 - 1))
        p.at(x, y) = c;
    }
  return p;
}

static rawpic teli(int w, int h, unsigned char c) {
  rawpic p(w, h, c);
  p.at(0, 0) = 0; // the transparent colour
  return p;
}

void lgr_ir(const char* path, bool gazdag) {
  unsigned char pal[768];
  paletta6(pal);
  lgrwriter w;
  const char* resz[] = {"body", "thigh", "leg", "wheel", "susp1", "susp2", "forarm", "up_arm", "head"};
  for (int b = 0; b < 2; b++) {
    const unsigned char alap = b == 0 ? CSEMPE1 : CSEMPE2;
    rawpic bike(354, 298, 0);
    // Only the inside of each tile is filled; its border lines and everything between the tiles
    // stay 0.
    for (const tile& c : Biketiles)
      for (int y = c.y1 + 1; y < c.y2; y++)
        for (int x = c.x1 + 1; x < c.x2; x++)
          bike.at(x, y) = alap;
    std::string q = b == 0 ? "q1" : "q2";
    w.add_pcx(q + "bike.pcx", bike, pal);
    for (int i = 0; i < 9; i++) {
      // Parts are numbered after the bike colour in the order of resz: body is 20 + 1 + 0 = 21 and
      // head 20 + 1 + 8 = 29, or 31 and 39 for the second bike. Reordering resz changes which
      // colour means which part.
      unsigned char c = (unsigned char)(alap + 1 + i);
      w.add_pcx(q + resz[i] + ".pcx", std::strcmp(resz[i], "wheel") == 0 || std::strcmp(resz[i], "head") == 0
                                          ? korong(32, 32, c)
                                          : teli(40, 16, c),
                pal);
    }
  }
  w.add_pcx("qflag.pcx", teli(32, 24, ZASZLO), pal);
  // The killer picture is two equal 40 by 40 discs side by side, so both halves show the same
  // thing.
  rawpic gy(80, 40, 0);
  rawpic k1 = korong(40, 40, GYILKOS);
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 40; x++)
      gy.at(x, y) = gy.at(x + 40, y) = k1.at(x, y);
  w.add_pcx("qkiller.pcx", gy, pal);
  w.add_pcx("qexit.pcx", korong(40, 40, CEL), pal);
  w.add_pcx("qfood1.pcx", korong(40, 40, KAJA), pal);
  w.add_pcx("qframe.pcx", rawpic(64, 64, KERET), pal);
  // This is the smallest picture that holds the nine slots: they lie in column 6 at rows 6 + 12 *
  // k, the last at row 6 + 96 = 102.
  rawpic uicolors(7, 103, 0);
  const unsigned char slot[9] = {NAVFOLD, NAVEG, NAVKERET, NAV4, JELA, JELB, JELCEL, JELKAJA, JELGYILKOS};
  for (int k = 0; k < 9; k++)
    uicolors.at(6, 6 + 12 * k) = slot[k];
  w.add_pcx("qcolors.pcx", uicolors, pal);
  w.add_pcx("ground.pcx", rawpic(64, 64, FOLD), pal);
  w.add_pcx("sky.pcx", rawpic(64, 64, EG), pal);
  w.add_line({"ground", LGRKIND_TEXTURE, 800, 0, TRANSP_NONE});
  w.add_line({"sky", LGRKIND_TEXTURE, 800, 0, TRANSP_NONE});
  if (gazdag) {
    for (int i = 0; i < 3; i++) {
      // The heights are 44, 50 and 56, which gives rises of 3, 9 and 15 rows across the 40
      // columns.
      const int h = 44 + 6 * i;
      rawpic up(40, h, 0), down(40, h, 0);
      for (int x = 0; x < 40; x++) {
        int fel = (h - 41) * x / 39; // the blades follow the rise
        // Each column is filled from 20 rows above the rising line down to the bottom, with every
        // third pixel left out. At h = 50 the fill starts at row 29 on the left and at row 20 on
        // the right; the down picture is its mirror image.
        for (int y = h - 1 - fel - 20; y < h; y++)
          if (y >= 0 && (x + y) % 3 != 0)
            up.at(x, y) = FUKEP;
        int le = (h - 41) * (39 - x) / 39;
        for (int y = h - 1 - le - 20; y < h; y++)
          if (y >= 0 && (x + y) % 3 != 0)
            down.at(x, y) = FUKEP;
      }
      w.add_pcx("qup_" + std::to_string(i) + ".pcx", up, pal);
      w.add_pcx("qdown_" + std::to_string(i) + ".pcx", down, pal);
    }
    w.add_pcx("qgrass.pcx", rawpic(64, 64, FUTEXTURA), pal);
    w.add_pcx("tree.pcx", korong(60, 90, FAKEP), pal);
    w.add_line({"tree", LGRKIND_PICTURE, 600, 0, TRANSP_UL});
  }
  std::vector<std::uint8_t> b = w.build();
  // Binary mode keeps the bytes as built, with no line-end translation.
  std::ofstream out(path, std::ios::binary);
  out.write((const char*)b.data(), (std::streamsize)b.size());
}

void szint_ir(const char* nev, const std::function<void(topol&)>& f) {
  topol t;
  if (f)
    f(t);
  t.save(nev);
}

void kornyezet(bool gazdag) {
  std::ofstream("message.inf"); // internal errors name their cause
  // The directories come first because lgr_ir writes into lgr without creating it.
  std::filesystem::create_directories("lgr");
  std::filesystem::create_directories("lev");
  std::filesystem::create_directories("rec");
  lgr_ir("lgr/DEFAULT.lgr", gazdag);
  keyboard_reset();
  mk_init();
  display_reset();
  setresdd();
  // Existing recorders are kept between tests; only when one of them is absent are they made.
  if (!Preca || !Precb)
    make_recorders();
  lejatszo_reset();
  Rideoptions.sound = 0; // the tests have no archive to load sounds from
  in_ride = 0;
  Screensize = VIEWMAX;
  // No redraw is pending after this, so a test that wants a full first redraw raises the counter
  // itself.
  Redrawcount = 0;
  Screenshotasked = false;
}

// Rows lie KISKEPSTRIDE bytes apart whatever the width, so w must not exceed that, and w and h
// must be at least 1 since pixel (0, 0) is read for the transparent colour. The buffer starts
// zeroed, so bytes right of the picture are 0. The caller owns the result.
kiskep* kiskep_keszit(int w, int h, const std::function<unsigned char(int, int)>& f) {
  kiskep* k = new kiskep;
  k->xsize = w;
  k->ysize = h;
  k->meret = h * KISKEPSTRIDE;
  k->kep = new unsigned char[(size_t)k->meret]();
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      k->kep[y * KISKEPSTRIDE + x] = f(x, y);
  k->transparent = k->kep[0];
  return k;
}

// The pointers in m are overwritten without being freed, so m must be empty or cleared by
// reszek_torol first. With kerekszin 0 every wheel pixel equals the transparent corner, which
// makes the wheel invisible.
void reszek(mkepek& m, unsigned char kerekszin) {
  for (int i = 0; i < MK_COUNT; i++) {
    if (i == MK_WHEEL) {
      m.kep[i] = kiskep_keszit(24, 24, [&](int x, int y) -> unsigned char {
        if (x == 0 && y == 0)
          return 0;
        return kerekszin;
      });
      continue;
    }
    if (i == MK_SUSP1 || i == MK_SUSP2) {
      m.kep[i] = kiskep_keszit(20, 8, [&](int x, int y) -> unsigned char {
        return x == 0 && y == 0 ? 0 : (unsigned char)(150 + i);
      });
      continue;
    }
    // The size choice relies on the bike pieces having the lowest indices, up to MK_BIKE4.
    const int w = i <= MK_BIKE4 ? 90 : 36, h = i <= MK_BIKE4 ? 70 : 20;
    m.kep[i] = kiskep_keszit(w, h, [&](int x, int y) -> unsigned char {
      if (x == 0 && y == 0)
        return 0;
      if ((x * 5 + y * 3) % 17 == 0)
        return 0; // holes, so the pattern shows which way it was mapped
      // Values stay in 100 to 139, so they never meet the transparent 0, and i * 11 shifts the
      // pattern from part to part. For i = 0, pixel (1, 0) is 107 and pixel (17, 0) is a hole, as
      // 85 divides by 17.
      return (unsigned char)(100 + (x * 7 + y * 3 + i * 11) % 40);
    });
  }
}

// Deleting a null pointer does nothing and each pointer is nulled, so this may be called twice or
// on a partly filled set, and the set can be filled again afterwards.
void reszek_torol(mkepek& m) {
  for (auto& k : m.kep) {
    delete k;
    k = nullptr;
  }
}

} // namespace viewfix
