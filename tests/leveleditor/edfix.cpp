// The editor fixture: shipped archive and fonts, display up, input scripts, state reset per test.
#include "edfix.h"

#include <cstring>
#include <filesystem>

#include "base/frame.h"
#include "data/qopen.h"
#include "gfx/abc8.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"
#include "level/topol.h"
#include "leveleditor/dialog.h"
#include "leveleditor/edstate.h"
#include "leveleditor/view.h"
#include "menu/chooser.h"
#include "menu/filelist.h"
#include "menu/menuhooks.h"
#include "menu/menupics.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "play/load/loadlevel.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

// Gives each editor test a running editor on the headless platform and takes it down again. ed_up
// copies the data files into the working directory and starts the modules one after another,
// ending with a cleared picture. A script turns clicks and keys into events at rising times, which
// the tested code meets when the clock gets there. The reset function frees the level, the
// graphics set and the fonts, and is registered once for use between tests.
static void reset() {
  dialog_reset();
  releaselevel();
  delete Plgr;
  Plgr = nullptr;
  loadlevel_reset();
  delete Psmallfont1;
  delete Psmallfont2;
  Psmallfont1 = Psmallfont2 = nullptr;
  display_reset();
  keyboard_reset();
  qopen_reset();
  menupictures_reset();
  rubrikak_reset();
  filelist_reset();
  edstate_reset();
  view_reset();
  Editorrunning = false;
}
// The comma expression registers the function while the program's statics are set up, before main,
// and then yields true as the value to store.
static const bool Registered = (on_test_reset(reset), true);

void ed_up(bool lgr) {
  // Copying fails if the target already exists, so each test has to start in a directory without
  // these files. The archive is copied before initqopen is called and the fonts are loaded after
  // it.
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "mofl.res", "mofl.res");
  if (lgr) {
    fs::create_directory("lgr");
    fs::copy_file(fs::path(MOFL_GAMEDIR) / "lgr" / "default.lgr", "lgr/default.lgr");
  }
  fs::create_directory("lev");
  initqopen();
  display_probe();
  mk_init();
  initmenukep1();
  initmenukep2();
  setresdd();
  ddkesz = true;
  menu_install();
  Psmallfont1 = new abc8("kisbetu1.abc");
  Psmallfont2 = new abc8("kisbetu2.abc");
  Psmallfont1->set(1);
  Psmallfont2->set(1);
  ed_clear();
}

void ed_clear(unsigned char c) {
  Buffsima->fillbox(0, 0, Buffsima->xsize - 1, Buffsima->ysize - 1, c);
  showpic(Buffsima);
}

gamekey scan(char c) {
  // The codes run on along each keyboard row, so a code is the row's first plus the place in it: e
  // is 16 + 2 = 18 and 0 is 2 + 9 = 11. Capitals are in no row and give 0.
  static const char* const rows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static const int first[] = {2, 16, 30, 44};
  for (int r = 0; r < 4; r++)
    if (const char* p = std::strchr(rows[r], c))
      return gamekey(first[r] + int(p - rows[r]));
  return 0;
}

script::script() : t(hl().now + 5) {}

// The key is down for 3 ms and the next step starts after 10, so two presses of the same key stay
// apart.
script& script::key(gamekey k) {
  hl().key_down_at(t, k);
  hl().key_up_at(t + 3, k);
  t += 10;
  return *this;
}

script& script::keys(const char* text) {
  for (const char* p = text; *p; p++)
    key(scan(*p));
  return *this;
}

script& script::upper(const char* text) {
  for (const char* p = text; *p; p++) {
    // Shift goes down before the letter and comes up after it, so it is held for the whole press.
    hl().key_down_at(t, S_LSHIFT);
    hl().key_down_at(t + 1, scan(*p));
    hl().key_up_at(t + 4, scan(*p));
    hl().key_up_at(t + 5, S_LSHIFT);
    t += 10;
  }
  return *this;
}

script& script::move(int x, int y) {
  hl().mouse_move_at(t, x, y);
  t += 10;
  return *this;
}

// The pointer arrives 10 ms before the button goes down, so the click lands at the new place. The
// whole step takes 30 ms.
script& script::click(int x, int y, bool left) {
  move(x, y);
  hl().click_at(t, left);
  t += 20;
  return *this;
}

script& script::wait(std::uint32_t ms) {
  t += ms;
  return *this;
}

std::vector<std::uint8_t> buffsima_pixels() {
  std::vector<std::uint8_t> v;
  for (int y = 0; y < Buffsima->ysize; y++)
    for (int x = 0; x < Buffsima->xsize; x++)
      v.push_back(Buffsima->gpixel(x, y));
  return v;
}

std::uint8_t bpx(int x, int y) { return Buffsima->gpixel(x, y); }
