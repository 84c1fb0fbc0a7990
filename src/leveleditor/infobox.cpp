// The editor's info box over the top bar, the hover test that fills it, and the screenshot.
#include <cstdio>
#include <cstring>
#include <new>

#include "base/error.h"
#include "base/files.h"
#include "gfx/abc8.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/paletta.h"
#include "gfx/pic8.h"
#include "level/topol.h"
#include "leveleditor/editor.h"
#include "leveleditor/edstate.h"
#include "leveleditor/view.h"
#include "platform/display.h"
#include "render/view.h"

namespace {

// Created at the first use and kept between calls; this file owns it, and infobox_reset() frees
// it.
pic8* Infobox = nullptr;

// Gives the box picture wiped to the background colour, so a writer starts on an empty box and no
// letters of a longer earlier text remain. fillbox takes inclusive corners, hence 399 and 16 for a
// picture of 400 by 17.
pic8* infobox() {
  if (!Infobox) {
    Infobox = new (std::nothrow) pic8(400, 17);
    if (!Infobox || !Infobox->ok) {
      hiba("Sorry, out of memory!");
      return nullptr;
    }
  }
  Infobox->fillbox(0, 0, 399, 16, ED_AREA);
  return Infobox;
}

// Uses Infobox without a test, so it may be called only after infobox() has returned a picture.
void showinfobox() {
  blt8(edscreen(), Infobox, 226, 2);
  showpart(edscreen(), 226, 2, 540, 30);
}

char clipletter(int c) { return c == CLIP_GROUND ? 'G' : c == CLIP_SKY ? 'S' : 'U'; }

// Null is stored as an empty string, and a name longer than the slot is cut to fit.
void setcache(int i, const char* s) { std::snprintf(Editing.infocache[i], sizeof Editing.infocache[i], "%s", s ? s : ""); }

// Compares over the whole slot. A name that setcache() had to cut therefore does not match its own
// cached copy, and the box is simply drawn again.
bool cached(int i, const char* s) { return std::strncmp(Editing.infocache[i], s ? s : "", sizeof Editing.infocache[i]) == 0; }

} // namespace

// Draws only when one of the three names differs from the cached ones, which keeps mouse movement
// over the same thing from redrawing the box. With all three names empty nothing is written, and
// the wiped box is shown: that is how the hover test clears it.
void picture_info(const char* picture, const char* texture, const char* mask, int distance, int clipping) {
  picture = picture ? picture : "";
  texture = texture ? texture : "";
  mask = mask ? mask : "";
  if (cached(0, picture) && cached(1, texture) && cached(2, mask))
    return;
  setcache(0, picture);
  setcache(1, texture);
  setcache(2, mask);
  // A picture is either a normal one or a texture with a mask; both at once is an internal error.
  if (picture[0] && (texture[0] || mask[0])) {
    belsohiba("picture_info: picture and texture");
    return;
  }
  pic8* b = infobox();
  if (!b)
    return;
  char t[40];
  if (picture[0]) {
    if (Psmallfont1)
      Psmallfont1->write(b, 0, 14, "PICTURE:");
    std::snprintf(t, sizeof t, "%s (%d)  %c", picture, distance, clipletter(clipping));
    if (Psmallfont2)
      Psmallfont2->write(b, 60, 14, t);
  } else if (texture[0] || mask[0]) {
    if (Psmallfont1) {
      Psmallfont1->write(b, 0, 14, "TEXTURE:");
      Psmallfont1->write(b, 126, 14, "MASK:");
    }
    std::snprintf(t, sizeof t, "%s (%d)  %c", mask, distance, clipletter(clipping));
    if (Psmallfont2) {
      Psmallfont2->write(b, 60, 14, texture);
      Psmallfont2->write(b, 164, 14, t);
    }
  }
  showinfobox();
}

// Shows the kind of an object, and for food its gravity and animation too. A gravity outside
// 0..FOOD_RIGHT is shown as plain "Food", which keeps the index inside the table.
void object_info(int tipus, int gravity, int animation) {
  // No picture name looks like this, so the next picture info draws again.
  setcache(0, "\x01");
  pic8* b = infobox();
  if (!b)
    return;
  static const char* const Food[] = {"Food", "Grav. Up", "Grav. Down", "Grav. Left", "Grav. Right"};
  const char* kind = tipus == KEREK_EXIT     ? "Exit"
                     : tipus == KEREK_START  ? "Start"
                     : tipus == KEREK_KILLER ? "Killer"
                                             : Food[gravity >= 0 && gravity <= FOOD_RIGHT ? gravity : 0];
  if (Psmallfont1)
    Psmallfont1->write(b, 0, 14, "Object:");
  if (Psmallfont2)
    Psmallfont2->write(b, 50, 14, kind);
  if (tipus == KEREK_FOOD) {
    char t[12];
    // Animations are counted from 0 in the level but shown from 1.
    std::snprintf(t, sizeof t, "%d", animation + 1);
    if (Psmallfont1)
      Psmallfont1->write(b, 130, 14, "Anim num:");
    if (Psmallfont2)
      Psmallfont2->write(b, 193, 14, t);
  }
  showinfobox();
}

// Finds the nearest thing the current tool can act on, sets Ed.cursor_on_target and fills the info
// box. The two tools handled first show what they would place, wherever the cursor is.
void look_under_cursor(int x, int y) {
  if (Editing.current_tool == TOOL_CREATEFOOD) {
    object_info(KEREK_FOOD, FOOD_NORMAL, 0);
    return;
  }
  if (Editing.current_tool == TOOL_CREATEPICTURE) {
    if (!Plgr) {
      belsohiba("hover: no graphics set");
      return;
    }
    picture_info(Plgr->chosenpicture, Plgr->chosentexture, Plgr->chosenmask, 0, 0);
    return;
  }
  Ed.cursor_on_target = false;
  if (!Ptop)
    return;
  vekt2 p = screen2world(x, y);
  double r = hitradius(), best = 1000000.0, d = 0;
  int t = Editing.current_tool, index = 0;
  kerek* object = nullptr;
  sp* picture = nullptr;
  if (t == TOOL_MOVE || t == TOOL_CREATEVERTEX || t == TOOL_DELETEVERTEX || t == TOOL_DELETEPOLYGON)
    if (Ptop->nearest_vertex(p, r, Viewflags.polygons, Viewflags.grass, index, d)) {
      Ed.cursor_on_target = true;
      // A nearer vertex leaves object and picture null, so the box is cleared, as a vertex has no
      // text. The later searches must be strictly nearer to win: with a vertex at 0.3, an object
      // at 0.2 and a picture at 0.25, the object is shown.
      best = d;
    }
  if (t == TOOL_MOVE || t == TOOL_DELETEOBJECT)
    if (kerek* k = Ptop->nearest_object(p, r, d)) {
      Ed.cursor_on_target = true;
      if (d < best) {
        best = d;
        object = k;
      }
    }
  if (t == TOOL_MOVE || t == TOOL_DELETEPICTURE)
    if (sp* s = Ptop->nearest_picture(p, r, Viewflags.pictures, d)) {
      Ed.cursor_on_target = true;
      if (d < best) {
        best = d;
        picture = s;
        object = nullptr;
      }
    }
  if (picture)
    picture_info(picture->picturename, picture->texturename, picture->maskname, picture->distance, picture->clipping);
  else if (object)
    object_info(object->tipus, object->foodkind, object->animation);
  else
    picture_info("", "", "", 0, 0);
}

// Takes the lowest free number, snap00.pcx first, so a gap left by a deleted file is filled again.
// When all MAXSCREENSHOT names are taken, nothing is saved.
void screenshot() {
  char name[32];
  for (int n = 0; n < MAXSCREENSHOT; ++n) {
    std::snprintf(name, sizeof name, n < 10 ? "snap0%d.pcx" : "snap%d.pcx", n);
    if (file_exists_ci(name))
      continue;
    unsigned char pal6[PALBYTES];
    editor_palette_table(pal6);
    edscreen()->save(name, pal6);
    return;
  }
}

// May be called when there is no box, since deleting null does nothing. The null lets infobox()
// create a new one later.
void infobox_reset() {
  delete Infobox;
  Infobox = nullptr;
}
