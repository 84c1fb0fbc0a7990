// What follows the intro until the menus exist: the levels of lev/ ridden in turn.
#include "app/elsokep.h"

#include <string>
#include <vector>

#include "app/error.h"
#include "app/files.h"
#include "app/frame.h"
#include "level/load/loadlevel.h"
#include "platform/keyboard.h"
#include "sim/ride/lejatszo.h"

void elsokepernyo() {
  std::vector<std::string> szintek = list_dir("lev", "*.lev");
  std::size_t i = 0;
  while (!szintek.empty()) {
    // A level that cannot be played (refused by its loader) leaves the round.
    if (!floadlevel_p(szintek[i].c_str())) {
      szintek.erase(szintek.begin() + (long)i);
      i = 0;
      continue;
    }
    int ido = szintlejatszas(szintek[i].c_str());
    if (ido >= 0)
      i = (i + 1) % szintek.size();
    else if (mk_getstate(SC_ESC))
      break;
  }
  leallitas();
}
