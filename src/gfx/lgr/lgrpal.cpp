// The display palette object of a graphics set.
#include <new>

#include "app/error.h"
#include "gfx/lgr/lgrfile.h"
#include "platform/display.h"

void lgrfile::make_palette() {
  pal = new (std::nothrow) paletta(paltomb);
  if (!pal)
    hiba("lgrfile palette memory!");
}
