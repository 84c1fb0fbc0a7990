// Fitting a level's placed pictures and textures to the loaded graphics set.
#include "play/load/selejtez.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/error.h"
#include "gfx/lgr/lgrfile.h"
#include "level/topol.h"

// Matches the names in a level's pictures with what a graphics set holds, and scales pixel sizes
// by s. For a single entry, sp_meretez clears unknown names and keeps default values in their
// place. For a whole level, pic_selejtez removes such entries, moves the rest together and fills
// in ground and sky, which must come out different.
static void setname(char* dst, const char* src) { std::snprintf(dst, TEXTURANEVHOSSZ, "%s", src); }

void sp_meretez(sp* p, lgrfile* l, double s) {
  if (!l) {
    belsohiba("sp: no graphics set");
    return;
  }
  if (std::strlen(p->kepnev) > SPMAXNEV || std::strlen(p->texturanev) > SPMAXNEV ||
      std::strlen(p->maszknev) > SPMAXNEV) {
    belsohiba("sp: long name");
    return;
  }
  // Defaults go in before the lookups, so each early return below leaves the entry with usable
  // values.
  p->tavolsag = SP_ALAPTAVOLSAG;
  p->vagas = VAGAS_NINCS;
  p->szel = p->mag = 20 * s;
  if (p->kepnev[0]) {
    if (p->texturanev[0] || p->maszknev[0]) {
      belsohiba("sp: picture with texture or mask");
      return;
    }
    int i = l->kepindex(p->kepnev);
    if (i < 0) {
      p->kepnev[0] = 0;
      return;
    }
    // A picture 96 pixels wide becomes 2 level units at an s of 1/48.
    p->szel = l->kepek[i].xsize * s;
    p->mag = l->kepek[i].ysize * s;
    p->tavolsag = l->kepek[i].distance;
    p->vagas = l->kepek[i].clipping;
    return;
  }
  if (p->maszknev[0]) {
    int m = l->maszkindex(p->maszknev);
    if (m < 0) {
      p->maszknev[0] = 0;
    } else {
      p->szel = l->maszkok[m].xsize * s;
      p->mag = l->maszkok[m].ysize * s;
    }
  }
  if (p->texturanev[0]) {
    int t = l->texturaindex(p->texturanev);
    if (t < 0) {
      p->texturanev[0] = 0;
    } else {
      p->tavolsag = l->texturak[t].distance;
      p->vagas = l->texturak[t].clipping;
    }
  }
}

bool pic_selejtez(topol* t, lgrfile* l, double s) {
  if (!t || !l) {
    belsohiba("pic_selejtez: no level or graphics set");
    return false;
  }
  bool dropped = false;
  for (int i = 0; i < MAXSPRITE; ++i) {
    sp* p = t->sptomb[i];
    if (!p)
      continue;
    p->szel = p->mag = 20 * s;
    bool keep = true;
    if (p->kepnev[0]) {
      if (p->texturanev[0] || p->maszknev[0]) {
        belsohiba("pic_selejtez: picture with texture or mask");
        return dropped;
      }
      int k = l->kepindex(p->kepnev);
      if (k < 0)
        keep = false;
      else {
        p->szel = l->kepek[k].xsize * s;
        p->mag = l->kepek[k].ysize * s;
      }
    } else {
      // An entry without a picture name stands or falls by its mask; its texture is looked up only
      // once the mask is found.
      int m = l->maszkindex(p->maszknev);
      if (m < 0)
        keep = false;
      else {
        p->szel = l->maszkok[m].xsize * s;
        p->mag = l->maszkok[m].ysize * s;
        if (p->texturanev[0] && l->texturaindex(p->texturanev) < 0)
          keep = false;
      }
    }
    if (!keep) {
      delete p;
      t->sptomb[i] = nullptr;
      dropped = true;
    }
  }
  // Close the gaps, keeping the order.
  int to = 0;
  for (int i = 0; i < MAXSPRITE; ++i)
    if (t->sptomb[i]) {
      sp* p = t->sptomb[i];
      t->sptomb[i] = nullptr;
      t->sptomb[to++] = p;
    }

  char* ground = t->foregroundname;
  char* sky = t->backgroundname;
  // Names compare without case; of two equal ones ground keeps its name and sky is chosen again
  // below.
  if (strcasecmp(ground, sky) == 0)
    sky[0] = 0;
  if (ground[0] && l->texturaindex(ground) < 0)
    ground[0] = 0;
  if (sky[0] && l->texturaindex(sky) < 0)
    sky[0] = 0;
  // Two textures are the least that lets ground and sky differ, since each choice below falls back
  // to the second when the first is taken.
  if (l->texturaszam < 2) {
    belsohiba("pic_selejtez: fewer than two textures");
    return dropped;
  }
  const char* first = l->texturak[0].nev;
  const char* second = l->texturak[1].nev;
  if (!ground[0])
    setname(ground, strcasecmp(first, sky) == 0 ? second : first);
  if (!sky[0])
    setname(sky, strcasecmp(first, ground) == 0 ? second : first);
  return dropped;
}
