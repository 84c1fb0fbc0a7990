// Fitting a level's placed pictures and textures to the loaded graphics set.
#include "play/load/picfit.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/error.h"
#include "gfx/lgr/lgrfile.h"
#include "level/topol.h"

// Settles a level's pictures, masks and textures against a graphics set, turning pixel sizes into
// level units by the factor s. sp_fit fits one entry and blanks a name the set lacks, so the entry
// itself survives. pic_selejtez walks the level's array, deletes entries with a missing name,
// closes the gaps, and then gives ground and sky two different textures.
static void setname(char* dst, const char* src) { std::snprintf(dst, TEXTURENAMESIZE, "%s", src); }

void sp_fit(sp* p, lgrfile* l, double s) {
  if (!l) {
    belsohiba("sp: no graphics set");
    return;
  }
  if (std::strlen(p->picturename) > SPMAXNAME || std::strlen(p->texturename) > SPMAXNAME ||
      std::strlen(p->maskname) > SPMAXNAME) {
    belsohiba("sp: long name");
    return;
  }
  p->distance = SP_DEFAULTDISTANCE;
  p->clipping = CLIP_NONE;
  // Fallback size of 20 pixels, kept when no picture or mask is found; at the default s of 1/48
  // that is about 0.417 level units.
  p->szel = p->mag = 20 * s;
  if (p->picturename[0]) {
    if (p->texturename[0] || p->maskname[0]) {
      belsohiba("sp: picture with texture or mask");
      return;
    }
    int i = l->pictureindex(p->picturename);
    if (i < 0) {
      p->picturename[0] = 0;
      return;
    }
    p->szel = l->kepek[i].xsize * s;
    p->mag = l->kepek[i].ysize * s;
    p->distance = l->kepek[i].distance;
    p->clipping = l->kepek[i].clipping;
    return;
  }
  if (p->maskname[0]) {
    int m = l->maskindex(p->maskname);
    if (m < 0) {
      p->maskname[0] = 0;
    } else {
      p->szel = l->masks[m].xsize * s;
      p->mag = l->masks[m].ysize * s;
    }
  }
  // The texture gives distance and clipping but no size, so a mask's size set above stays.
  if (p->texturename[0]) {
    int t = l->textureindex(p->texturename);
    if (t < 0) {
      p->texturename[0] = 0;
    } else {
      p->distance = l->textures[t].distance;
      p->clipping = l->textures[t].clipping;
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
    sp* p = t->pictures[i];
    if (!p)
      continue;
    // Only the size is set anew here; distance and clipping stay as the level holds them.
    p->szel = p->mag = 20 * s;
    bool keep = true;
    if (p->picturename[0]) {
      if (p->texturename[0] || p->maskname[0]) {
        belsohiba("pic_selejtez: picture with texture or mask");
        return dropped;
      }
      int k = l->pictureindex(p->picturename);
      if (k < 0)
        keep = false;
      else {
        p->szel = l->kepek[k].xsize * s;
        p->mag = l->kepek[k].ysize * s;
      }
    } else {
      int m = l->maskindex(p->maskname);
      if (m < 0)
        keep = false;
      else {
        p->szel = l->masks[m].xsize * s;
        p->mag = l->masks[m].ysize * s;
        if (p->texturename[0] && l->textureindex(p->texturename) < 0)
          keep = false;
      }
    }
    if (!keep) {
      delete p;
      t->pictures[i] = nullptr;
      dropped = true;
    }
  }
  // Close the gaps, keeping the order.
  int to = 0;
  for (int i = 0; i < MAXSPRITE; ++i)
    if (t->pictures[i]) {
      sp* p = t->pictures[i];
      // The slot is emptied before the write, so an entry that stays in place (to equal to i) is
      // put back and not lost: A, null, C becomes A, C, null.
      t->pictures[i] = nullptr;
      t->pictures[to++] = p;
    }

  char* ground = t->foregroundname;
  char* sky = t->backgroundname;
  if (strcasecmp(ground, sky) == 0)
    sky[0] = 0;
  if (ground[0] && l->textureindex(ground) < 0)
    ground[0] = 0;
  if (sky[0] && l->textureindex(sky) < 0)
    sky[0] = 0;
  if (l->texturecount < 2) {
    belsohiba("pic_selejtez: fewer than two textures");
    return dropped;
  }
  const char* first = l->textures[0].nev;
  const char* second = l->textures[1].nev;
  if (!ground[0])
    setname(ground, strcasecmp(first, sky) == 0 ? second : first);
  // Ground is settled by now, so sky can avoid it: with ground equal to texture 0, sky takes
  // texture 1.
  if (!sky[0])
    setname(sky, strcasecmp(first, ground) == 0 ? second : first);
  return dropped;
}
