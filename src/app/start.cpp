// The start-up order of the game program and the game proper, up to the main menu.
#include "app/start.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "base/datadir.h"
#include "base/error.h"
#include "base/files.h"
#include "base/frame.h"
#include "app/messagescreen.h"
#include "config/settings.h"
#include "data/qopen.h"
#include "leveleditor/editor.h"
#include "menu/mainmenu.h"
#include "menu/menuframe.h"
#include "menu/menupics.h"
#include "menu/menuhooks.h"
#include "menu/players.h"
#include "gfx/abc8.h"
#include "gfx/paletta.h"
#include "gfx/pic8.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/sound/sound.h"
#include "replay/recorder.h"
#include "sim/motor.h"
#include "state/state.h"
#include "play/ride/lejatszo.h"

bool Introshown = false;


// The free-memory test: 100 blocks of 100,000 bytes must be available.
static void memoriateszt() {
  constexpr int BLOKKOK = 100;
  constexpr int BLOKKMERET = 100000;
  static void* blokk[BLOKKOK];
  for (int i = 0; i < BLOKKOK; ++i) {
    blokk[i] = ::operator new(BLOKKMERET, std::nothrow);
    if (!blokk[i]) {
      char szoveg[80];
      std::snprintf(szoveg, sizeof szoveg, "You need about %d00K more free memory!\n", BLOKKOK - i);
      for (int j = 0; j < i; ++j)
        ::operator delete(blokk[j]);
      hiba(szoveg);
      return;
    }
    // Touch the block so that an over-committing system really provides it.
    std::memset(blokk[i], 0, BLOKKMERET);
  }
  for (int i = 0; i < BLOKKOK; ++i)
    ::operator delete(blokk[i]);
}

// The intro: three small areas of the picture are patched from others, its
// top-left colour is transparent over a canvas of colour 254.
static pic8* introkep() {
  pic8 intro("intro.pcx");
  blt8(&intro, &intro, 321, 420, 296, 420, 314, 441);
  blt8(&intro, &intro, 336, 420, 296, 420, 314, 441);
  blt8(&intro, &intro, 353, 432, 88, 458, 98, 468);
  makesprite_topleft(&intro);
  pic8* vaszon = new (std::nothrow) pic8(SCREENW, SCREENH);
  if (!vaszon) {
    hiba("memory");
    return nullptr;
  }
  vaszon->fillbox(0, 0, SCREENW - 1, SCREENH - 1, 254);
  blt8(vaszon, &intro, 0, 0);
  return vaszon;
}

static void jatek() {
  if (!marker_exists("nemmem.inf"))
    memoriateszt();
  Rotationswap = marker_exists("fordit.inf");
  state_start();
  fizikaallandok();

  pic8* vaszon = introkep();
  {
    unsigned char pal6[PALBYTES];
    pcxtodisplaypal("intro.pcx", pal6);
    paletta p(pal6);
    p.set();
    showpic(vaszon);
  }

  Psmallfont1 = new (std::nothrow) abc8("kisbetu1.abc");
  Psmallfont2 = new (std::nothrow) abc8("kisbetu2.abc");
  if (!Psmallfont1 || !Psmallfont2) {
    hiba("memory");
    return;
  }
  Psmallfont1->set(1);
  Psmallfont2->set(1);

  make_recorders();

  Platform->set_mouse_pos(355, 265);

  oranullaz();
  Introshown = true;
  while (!mk_kbhit())
    showpic(vaszon);
  mk_getextchar();
  Introshown = false;
  delete vaszon;
  if (Pmenupal)
    Pmenupal->set();
  menu_install();
  flow_install();
  editor_install();
  Animatedmenus = Pstate->animmenus != 0;

  choose_first_player();
  mainmenu();
  belsohiba("Ide nem kellett volna jonnie!");
}

int mofl_start() {
  // The window itself comes with the display (the platform opens both at
  // once); until then the program counts as being in front.
  aktiv = true;
  // Read once, before the first key refresh applies the ride keys.
  std::string self = Platform->self_path();
  settings_from_file(self.c_str());
  // Installed, the player's own directory becomes the working directory before anything is read or written.
  file_places dirs = find_file_places(self, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  std::string why;
  if (!use_file_places(dirs, why)) {
    hiba(why.c_str());
    return 0;
  }
  // What killed saves left behind in the directory the game writes to; the files they were
  // replacing are intact.
  for (const char* dir : {"", "lev", "rec"})
    remove_stale_temporaries(dir);

  if (!marker_exists("files.inf") && !marker_exists("mofl.res")) {
    hiba("MOFL.RES file is missing!");
    return 0;
  }
  initqopen();
  display_probe();
  mk_init();
  soundmute(true);
  messagescreen_init();
  uzenetek(0);
  if (marker_exists("noretrac.inf"))
    Flipmode = false;
  setresdd();
  ddkesz = true;
  Platform->show_cursor(false);
  jatek();
  belsohiba("WinMain vegere erkezett!");
  return 0;
}
