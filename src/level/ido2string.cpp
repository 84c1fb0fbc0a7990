// Ride times in hundredths of a second as the texts the best-times tables and clocks show.
#include <cstdio>

#include "base/error.h"
#include "level/topten.h"

void ido2string(long t, char* out, bool orakkal) {
  out[0] = 0;
  if (t < 0) {
    belsohiba("ido2string: negativ ido!");
    return;
  }
  long h = t / 360000, m = (t / 6000) % 60, s = (t / 100) % 60, c = t % 100;
  if (h > 0 && !orakkal) {
    m = s = 59;
    c = 99;
    h = 0;
  }
  if (h > 0)
    std::snprintf(out, IDO2STRINGSIZE, "%02ld:%02ld:%02ld:%02ld", h, m, s, c);
  else
    std::snprintf(out, IDO2STRINGSIZE, "%02ld:%02ld:%02ld", m, s, c);
}
