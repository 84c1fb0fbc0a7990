// The display palette object of a graphics set.
#include <new>

#include "base/error.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/paletta.h"

void lgrfile::make_palette() {
  pal = new (std::nothrow) paletta(paltomb);
  if (!pal)
    hiba("lgrfile palette memory!");
}
