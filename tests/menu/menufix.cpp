// The menu fixture: tiles and a helmet drawn here, the game's own font and intro, state reset per test.
#include "menufix.h"

#include <filesystem>

#include "base/error.h"
#include "base/frame.h"
#include "config/settings.h"
#include "data/qopen.h"
#include "gfx/pic8.h"
#include "menu/chooser.h"
#include "menu/filelist.h"
#include "menu/menuframe.h"
#include "menu/textlist.h"
#include "menu/menuhooks.h"
#include "menu/menupics.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "play/load/loadlevel.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

static void reset() {
  display_reset();
  keyboard_reset();
  qopen_reset();
  menupictures_reset();
  rubrikak_reset();
  filelist_reset();
  settings_defaults();
  loadlevel_reset();
  ctrl_state = 0;
}
static const bool Registered = (on_test_reset(reset), true);

static std::vector<std::uint8_t> bytes(const std::string& path) {
  std::string s = slurp(path);
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

static std::vector<std::uint8_t> pcx(pic8& p, const char* name) {
  p.save(name);
  std::vector<std::uint8_t> b = bytes(name);
  fs::remove(name);
  return b;
}

static std::vector<std::uint8_t> tile(unsigned char a, unsigned char b, const char* name) {
  pic8 p(TILEW, TILEH);
  for (int y = 0; y < TILEH; ++y)
    for (int x = 0; x < TILEW; ++x)
      p.ppixel(x, y, tilecolour(x, y, a, b));
  return pcx(p, name);
}

// Frame i, upright: a body from row 1 to 38, a top row of 20 pixels with one pixel of
// the line colour, an empty bottom row and the frame's mark at (i, 20).
static std::vector<std::uint8_t> helmet(int frames) {
  pic8 p(HELMETSIZE * frames, HELMETSIZE);
  p.fillbox(0, 0, p.xsize - 1, HELMETSIZE - 1, HELMETCLEAR);
  for (int i = 0; i < frames; ++i) {
    int x0 = HELMETSIZE * i;
    p.fillbox(x0 + 10, 0, x0 + 29, 0, HELMET);
    p.ppixel(x0 + 13, 0, HELMETLINE);
    p.fillbox(x0 + 4, 1, x0 + 35, 38, HELMET);
    p.ppixel(x0 + i, 20, HELMETMARK);
  }
  // Stored upside down: the menu turns the strip over.
  pic8 turned(p.xsize, p.ysize);
  for (int y = 0; y < p.ysize; ++y)
    blt8(&turned, &p, 0, p.ysize - 1 - y, 0, y, p.xsize - 1, y);
  return pcx(turned, "sisak.pcx");
}

void menu_archive(int helmetframes) {
  std::vector<qentry> e;
  e.push_back({"menu.abc", bytes(std::string(MOFL_FILESDIR) + "/menu.abc")});
  e.push_back({"intro.pcx", bytes(std::string(MOFL_FILESDIR) + "/intro.pcx")});
  e.push_back({"szoveg1.pcx", tile(FRONTA, FRONTB, "szoveg1.pcx")});
  e.push_back({"szoveg2.pcx", tile(BACKA, BACKB, "szoveg2.pcx")});
  e.push_back({"sisak.pcx", helmet(helmetframes)});
  std::vector<std::uint8_t> image;
  std::string err;
  if (!qarchive_image(e, image, err))
    throw std::runtime_error(err);
  spit("mofl.res", std::string(image.begin(), image.end()));
  initqopen();
}

static void bring_up() {
  display_probe();
  mk_init();
  initmenukep1();
  initmenukep2();
  setresdd();
  ddkesz = true;
  menu_install();
}

void menu_up(int helmetframes) {
  menu_archive(helmetframes);
  bring_up();
}

void menu_up_shipped() {
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "mofl.res", "mofl.res");
  initqopen();
  bring_up();
}

void menu_settle() {
  szoveglista empty;
  std::uint32_t step = hl().autostep;
  hl().autostep = 20; // the transition needs no fine steps here
  menuframe(&empty, true);
  hl().autostep = step;
}

void press_at(std::uint32_t t, gamekey k) {
  hl().key_down_at(t, k);
  hl().key_up_at(t + 3, k);
}

void press_keys(const std::vector<gamekey>& keys) {
  std::uint32_t t = hl().now + 20;
  for (gamekey k : keys) {
    press_at(t, k);
    t += 10;
  }
}
