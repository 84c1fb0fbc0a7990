// The loader's screens drawn the menu's way: the topology message and the screen around the LGR box.
#include "menu/menuhooks.h"

#include <cstring>
#include <new>

#include "base/frame.h"
#include "gfx/paletta.h"
#include "gfx/pic8.h"
#include "menu/chooser.h"
#include "menu/menuframe.h"
#include "menu/menupics.h"
#include "menu/textlist.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "play/load/loadlevel.h"

// Gives the level loader its screens: a two-line message drawn as menu frames until Escape or
// Enter, and a plain background for a dialog box, with the former picture and palette put back
// afterwards. menu_install hands the single Menuhooks object over through Loadhooks. Between
// save_screen and restore_screen that object holds the copy of Buffsima and the palette bytes, so
// the two calls belong together as a pair.
paletta* Pdialogpal = nullptr;
void (*Editorhook)() = nullptr;

namespace {

class menuhooks : public loadhooks {
public:
  void topology_screen(const char* line1, const char* line2) override {
    szoveglista list;
    list.addcentred(line1, SCREENW / 2, 190);
    list.addcentred(line2, SCREENW / 2, 240);
    mk_emptychar();
    for (;;) {
      menuframe(&list, true);
      if (!mk_kbhit())
        continue;
      int c = mk_getextchar();
      if (c == KEY_ESC || c == KEY_ENTER)
        return;
    }
  }

  void save_screen() override {
    drop_saved();
    if (!Buffsima)
      return;
    // Without memory for the copy the box background is still drawn; restore_screen then leaves
    // Buffsima as it stands.
    saved_ = new (std::nothrow) pic8(Buffsima->xsize, Buffsima->ysize);
    if (saved_ && saved_->ok)
      blt8(saved_, Buffsima, 0, 0);
    Buffsima->fillbox(0, 0, Buffsima->xsize - 1, Buffsima->ysize - 1, DIALOGBACKGROUND);
    showpic(Buffsima);
    // The editor keeps its own palette, which the box is drawn for anyway.
    if (!Editorrunning && Pdialogpal) {
      // The selected colours must be copied before set() replaces them.
      std::memcpy(savedrgb_, selectedrgb(), PALBYTES);
      palsaved_ = true;
      Pdialogpal->set();
    }
  }

  void restore_screen() override {
    if (palsaved_) {
      unsigned char pal6[PALBYTES];
      // Drops each 8-bit colour value to the 6-bit range, so 255 becomes 63.
      for (int i = 0; i < PALBYTES; ++i)
        pal6[i] = (unsigned char)(savedrgb_[i] >> 2);
      paletta(pal6).set();
      palsaved_ = false;
    }
    if (saved_ && saved_->ok && Buffsima) {
      blt8(Buffsima, saved_, 0, 0);
      showpic(Buffsima);
    }
    drop_saved();
  }

private:
  pic8* saved_ = nullptr;
  unsigned char savedrgb_[PALBYTES] = {};
  bool palsaved_ = false;
  void drop_saved() {
    delete saved_;
    saved_ = nullptr;
  }
};

menuhooks Menuhooks;

} // namespace

void menu_install() {
  Loadhooks = &Menuhooks;
  rubrikak_init();
}
