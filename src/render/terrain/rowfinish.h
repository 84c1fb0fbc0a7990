// The last steps of a brush row: what lies in front of the bike moved to the upper brush,
// then both rows compacted as they are read.
#pragma once

#include "render/terrain/ecset.h"

class lgrfile;

// Compacts a row run by run: equal neighbours (but pixel addresses) merged, texture runs
// turned into addresses into the texture's tiled picture, cut at its right edge.
class rowpacker {
public:
  rowpacker(ecset& e, const lgrfile& l, int r);
  // The row's next run, its length as built; false after an error stop.
  bool push(int len, pxsource src) {
    if (has && src == cursrc && cursrc < PX_ADDRESS && curlen < ROWEND) {
      curlen = len >= ROWEND ? ROWEND : curlen + len;
      return true;
    }
    // Most runs are neither textures nor short of room: stored here, the rest by emit.
    bool ok = true;
    if (has) {
      if ((cursrc < PX_TEXTURE || cursrc >= PX_ADDRESS) && e.nagydarabszam + 10 < e.nagydarabcap) {
        e.nagydarabtomb[e.nagydarabszam++] = {curlen, cursrc};
        b += curlen;
      } else {
        ok = emit();
      }
    }
    has = true;
    curlen = len;
    cursrc = src;
    return ok;
  }
  bool done(); // after the row's last run

private:
  bool emit();
  ecset& e;
  const lgrfile& l;
  const int r, first, start;
  int b; // where the run being merged starts
  bool has = false;
  int curlen = 0;
  pxsource cursrc = 0;
};

// Row r of the lower brush, its grass edge added, goes to the compacted form, what lies
// in front of the bike taken out into row r of the upper brush, compacted in its turn;
// false after an error stop.
bool finishrows(ecset& lo, ecset& u, const lgrfile& l, int r);
// Every row of a brush built without the upper brush, compacted.
void packrows(ecset& e, const lgrfile& l);
