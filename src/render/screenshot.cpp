// Screenshots of the whole screen as "snapNN.pcx", never overwriting an existing one.
#include <cstdio>

#include "base/frame.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"
#include "render/view.h"

static void sorcsere(pic8* p) {
  for (int i = 0, j = p->ysize - 1; i < j; i++, j--) {
    unsigned char* x = p->sor[i];
    p->sor[i] = p->sor[j];
    p->sor[j] = x;
  }
}

void kepernyokep(pic8* kepernyo) {
  Screenshotasked = false;
  char nev[32];
  for (int i = 0; i < MAXSCREENSHOT; i++) {
    if (i <= 9)
      std::snprintf(nev, sizeof nev, "snap0%d.pcx", i);
    else
      std::snprintf(nev, sizeof nev, "snap%d.pcx", i);
    if (marker_exists(nev))
      continue;
    // The screen is locked bottom-up; the file is top-down.
    sorcsere(kepernyo);
    kepernyo->save(nev, Plgr ? Plgr->paltomb : nullptr);
    sorcsere(kepernyo);
    return;
  }
}
