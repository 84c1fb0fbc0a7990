// What follows the intro until the menus exist: the levels of lev/ ridden in turn.
#include "app/firstscreen.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "base/frame.h"
#include "play/load/loadlevel.h"
#include "platform/keyboard.h"
#include "replay/recorder.h"
#include "play/ride/lejatszo.h"

void firstscreen() {
  std::vector<std::string> szintek = list_dir("lev", "*.lev");
  std::size_t i = 0;
  while (!szintek.empty()) {
    if (i >= szintek.size())
      i = 0;
    const char* nev = szintek[i].c_str();
    // A level that cannot be played is passed over for good: trying it again
    // would spin without a ride, and so without the pump.
    if (std::strlen(nev) > RECMAXNAME || !floadlevel_p(nev)) {
      szintek.erase(szintek.begin() + (long)i);
      continue;
    }
    int ido = rideonce(nev);
    if (ido >= 0)
      i = (i + 1) % szintek.size();
    else if (mk_getstate(SC_ESC))
      break;
  }
  leallitas();
}
