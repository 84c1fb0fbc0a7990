// The default graphics set as one file image (also loaded by the tests).
#include "lgr_default.h"

std::vector<std::uint8_t> lgr_default_image() {
  lgrwriter w;
  // q1bike.pcx comes first: the set's palette is read from it.
  lgr_draw_bikeset(w, 1);
  lgr_draw_bikeset(w, 2);
  lgr_draw_objects(w);
  lgr_draw_scenery(w);
  return w.build();
}
