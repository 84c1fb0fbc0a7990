// Choosing graphics-set elements with previews, the picture to place, and the level's graphics-set file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/error.h"
#include "gfx/abc8.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"
#include "leveleditor/dialogparts.h"
#include "leveleditor/eddialogs.h"
#include "leveleditor/edlist.h"
#include "leveleditor/edpoll.h"
#include "leveleditor/edstate.h"
#include "menu/filelist.h"
#include "menu/menupics.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "play/load/loadlevel.h"

constexpr int MAXLGRFILES = 1000;
constexpr int PREVIEWX = 10, PREVIEWY = 10;
constexpr int TEXTUREPREVIEW = 128; // side of a texture shown without a mask

// Reduces each colour to four levels per component and maps it to 64..127, where the screen
// palette is expected to hold the matching colours. Components run from 0 to 63: r 63, g 32, b 15
// give 48 + 8 + 0 = 56, so entry 120.
void colourtranslation(const unsigned char* pal6, unsigned char out[256]) {
  for (int i = 0; i < 256; i++) {
    int r = pal6[3 * i], g = pal6[3 * i + 1], b = pal6[3 * i + 2];
    int a = 16 * (r / 16) + 4 * (g / 16) + b / 16;
    if (a < 0 || a > 63) {
      belsohiba("colourtranslation: component over 63");
      return;
    }
    out[i] = (unsigned char)(64 + a);
  }
}

namespace {

// plot() reads this for each pixel, so colourtranslation() has to run for a set before its
// previews are drawn.
unsigned char Forditas[256]; // the preview colours of the current set

// Points outside the screen picture are dropped, so a large element is cut off at the edge.
void plot(pic8* p, int x, int y, unsigned char c) {
  if (x >= 0 && y >= 0 && x < p->xsize && y < p->ysize)
    p->ppixel(x, y, Forditas[c]);
}

// Reads a high byte and then a low byte, and moves q past them. It does not know the end of the
// data; the caller must first see that two bytes are left.
int get16(const unsigned char*& q) {
  int v = (q[0] << 8) | q[1];
  q += 2;
  return v;
}

// Each row is a series of pairs, a skip and a length, with the length followed by that many
// pixels. A value over LGR_RUNMAX in either place ends the row. Skip 3, length 2 and two pixels
// draw at x 13 and 14 of the screen, as the preview starts at 10; the skipped part keeps the
// background.
void drawpicture(pic8* p, const lgrpicture& k) {
  const unsigned char* q = k.runs;
  const unsigned char* end = k.runs + k.runlength;
  for (int j = 0; j < k.ysize && q + 2 <= end; j++) {
    int x = 0;
    while (q + 2 <= end) {
      int skip = get16(q);
      if (skip > LGR_RUNMAX)
        break;
      x += skip;
      if (q + 2 > end)
        break;
      int len = get16(q);
      if (len > LGR_RUNMAX)
        break;
      // A run that reaches past the data ends the whole preview, not only its row.
      if (q + len > end)
        return;
      for (int i = 0; i < len; i++)
        plot(p, PREVIEWX + x + i, PREVIEWY + j, q[i]);
      q += len;
      x += len;
    }
  }
}

// Repeats the texture in both directions, across by its period or, without one, by its full width.
// In a texture 64 rows high, y = 70 wraps to 6 and reads stored row 57. The sizes must not be 0;
// drawtexture() tests that first.
unsigned char texel(const lgrtexture& t, int x, int y) {
  const pic8* k = t.kep;
  int w = t.period > 0 ? t.period : k->xsize;
  // Texture rows are stored upside down.
  return k->gpixel(x % w, k->ysize - 1 - y % k->ysize);
}

// Without a mask it fills a plain square. With one it walks pairs of length and kind: 1 draws, 2
// starts the next row, and another kind only moves on. The pairs (5, 0), (10, 1), (0, 2) draw x 5
// to 14 and then go down a row.
void drawtexture(pic8* p, const lgrtexture* t, const lgrmask* m) {
  if (!t || !t->kep || t->kep->xsize <= 0 || t->kep->ysize <= 0)
    return;
  if (!m) {
    for (int y = 0; y < TEXTUREPREVIEW; y++)
      for (int x = 0; x < TEXTUREPREVIEW; x++)
        plot(p, PREVIEWX + x, PREVIEWY + y, texel(*t, x, y));
    return;
  }
  int x = 0, y = 0;
  for (int i = 0; i < m->paircount; i++) {
    int len = m->runs[2 * i], kind = m->runs[2 * i + 1];
    if (kind == 2) {
      y++;
      x = 0;
      continue;
    }
    if (kind == 1)
      for (int j = 0; j < len; j++)
        plot(p, PREVIEWX + x + j, PREVIEWY + y, texel(*t, x + j, y));
    x += len;
  }
}

// The names of one kind; for textures without the grass texture, which is always last.
std::vector<std::string> names(const lgrfile& l, elemkind kind) {
  std::vector<std::string> v;
  if (kind == elemkind::picture)
    for (int i = 0; i < l.picturecount; i++)
      v.push_back(l.kepek[i].nev);
  else if (kind == elemkind::mask)
    for (int i = 0; i < l.maskcount; i++)
      v.push_back(l.masks[i].nev);
  else {
    int n = l.texturecount;
    // If grass is the only texture, the list becomes empty and elementchooser() returns without
    // opening.
    if (l.hasgrass && n > 0)
      n--;
    for (int i = 0; i < n; i++)
      v.push_back(l.textures[i].nev);
  }
  return v;
}

} // namespace

// name is both input and result, and must have room for SPNAMESIZE characters. It changes while
// the user moves through the list, and returns to its old value on cancel. The result tells
// whether it differs in the end.
bool elementchooser(const lgrfile& l, elemkind kind, char* name, bool clear, const char* texture,
                    const char* mask) {
  listchooser c;
  c.names = names(l, kind);
  if (c.names.empty())
    return false;
  if (std::strlen(name) > SPMAXNAME) {
    belsohiba("elementchooser: name over 8 characters");
    return false;
  }
  colourtranslation(l.paltomb, Forditas);
  char eredeti[SPNAMESIZE];
  copyname(eredeti, sizeof eredeti, name);
  int start = -1;
  for (int i = 0; i < int(c.names.size()) && start < 0; i++)
    if (strcasecmp(c.names[i].c_str(), name) == 0)
      start = i;
  // An empty or unknown name starts at the first element; the old one is still in eredeti for a
  // cancel.
  if (start < 0) {
    start = 0;
    copyname(name, SPNAMESIZE, c.names[0].c_str());
  }
  // Keeps the screen as it was before the chooser, so that each preview can start from it.
  pic8* p = edscreen();
  if (Buffsima2 && Buffsima2->ok)
    blt8(Buffsima2, p, 0, 0);
  c.cancel = {321, 227, 391, 247};
  if (clear) {
    c.hasextra = true;
    c.extra = {321, 130, 391, 150};
    c.extralabel = "CLEAR";
  }
  // Runs while runlist() is active, so it may hold the locals by reference. The saved screen is
  // put back first, or parts of a larger earlier preview would stay visible.
  c.moved = [&](int s) {
    copyname(name, SPNAMESIZE, c.names[std::size_t(s)].c_str());
    if (Buffsima2 && Buffsima2->ok)
      blt8(p, Buffsima2, 0, 0);
    if (kind == elemkind::picture) {
      int i = l.pictureindex(name);
      if (i >= 0)
        drawpicture(p, l.kepek[i]);
    } else {
      // The highlighted name stands in for its own kind, and the caller's partner name for the
      // other.
      const char* tn = kind == elemkind::texture ? name : texture;
      const char* mn = kind == elemkind::mask ? name : mask;
      int ti = tn ? l.textureindex(tn) : -1;
      // An unknown or missing texture falls back to the first, so that a mask has something to
      // show through it. A missing mask stays null and gives the plain square.
      if (ti < 0 && l.texturecount > 0)
        ti = 0;
      int mi = mn ? l.maskindex(mn) : -1;
      drawtexture(p, ti >= 0 ? &l.textures[ti] : nullptr, mi >= 0 ? &l.masks[mi] : nullptr);
    }
    showpic(p);
  };
  int r = runlist(c, start);
  if (r == LIST_CANCEL)
    copyname(name, SPNAMESIZE, eredeti);
  else if (r == LIST_EXTRA)
    name[0] = 0;
  else
    copyname(name, SPNAMESIZE, c.names[std::size_t(r)].c_str());
  // The comparison minds case although the search does not: "stone" replaced by the set's "STONE"
  // counts as a change.
  return std::strcmp(name, eredeti) != 0;
}

// Works on copies of the three names, which go back into the set only after OK. The result is true
// only if one of them changed.
bool tolt_pickasprite(lgrfile& l) {
  Ed.redraw_all = true;
  colourtranslation(l.paltomb, Forditas);
  char kep[SPNAMESIZE], textura[SPNAMESIZE], maszk[SPNAMESIZE];
  copyname(kep, sizeof kep, l.chosenpicture);
  copyname(textura, sizeof textura, l.chosentexture);
  copyname(maszk, sizeof maszk, l.chosenmask);
  mk_emptychar();
  const boxrect frame{160, 100, 390, 285}, ok{210, 255, 260, 275}, cancel{290, 255, 340, 275};
  const boxrect fkep{280, 140, 380, 160}, ftex{280, 170, 380, 190}, fmask{280, 200, 380, 220};
  pic8* p = edscreen();
  auto draw = [&] {
    hidecursor h;
    box(p, frame, ED_BOX, ED_FRAME);
    dialogcentered(p, 275, 120, "Choose picture");
    dialogtext(p, 168, 155, "Normal Picture:");
    dialogtext(p, 168, 185, "Texture:");
    dialogtext(p, 168, 215, "Mask:");
    dialogfield(p, fkep, kep, true);
    dialogfield(p, ftex, textura, true);
    dialogfield(p, fmask, maszk, true);
    dialogbuttons(p, ok, cancel);
    dialogshow(frame);
  };
  auto click = [&](int x, int y) {
    if (inside(x, y, fkep)) {
      elementchooser(l, elemkind::picture, kep, true);
      // Filling the picture field empties the other two, and filling either of those empties the
      // picture. This keeps the rule that picture_info() insists on.
      if (kep[0])
        textura[0] = maszk[0] = 0;
    } else if (inside(x, y, ftex)) {
      elementchooser(l, elemkind::texture, textura, true, nullptr, maszk);
      if (textura[0])
        kep[0] = 0;
    } else if (inside(x, y, fmask)) {
      elementchooser(l, elemkind::mask, maszk, true, textura, nullptr);
      if (maszk[0])
        kep[0] = 0;
    } else
      return false;
    // When its list opened, the chooser saved the screen with this dialog on it; putting that back
    // removes the list and the preview.
    if (Buffsima2 && Buffsima2->ok)
      blt8(p, Buffsima2, 0, 0);
    hidecursor h;
    showpic(p);
    return true;
  };
  if (!rundialog(ok, cancel, draw, click))
    return false;
  // Has to come before the copies below, which make both sides equal.
  bool valtozott = std::strcmp(kep, l.chosenpicture) || std::strcmp(textura, l.chosentexture) ||
                   std::strcmp(maszk, l.chosenmask);
  copyname(l.chosenpicture, sizeof l.chosenpicture, kep);
  copyname(l.chosentexture, sizeof l.chosentexture, textura);
  copyname(l.chosenmask, sizeof l.chosenmask, maszk);
  return valtozott;
}

// name must have room for CURLGRLENGTH + 1 characters and is written only when a file is picked.
// Picking the same file again still returns true, unlike elementchooser().
bool tolt_picklgrfile(char* name) {
  Ed.redraw_all = true;
  listchooser c;
  char f[LISTNAMESIZE];
  bool full = false;
  if (fifirst("lgr/*.lgr", f) == 0) {
    do {
      char* pont = std::strchr(f, '.');
      if (pont)
        *pont = 0;
      // A longer name cannot be a level's graphics set; leave it out.
      if (!pont || std::strlen(f) > CURLGRLENGTH)
        continue;
      c.names.push_back(f);
      // Leaves the loop before asking for another file, so the message also appears when there are
      // exactly 1000. Its text repeats the limit as a number and has to follow MAXLGRFILES.
      if (int(c.names.size()) >= MAXLGRFILES) {
        full = true;
        break;
      }
    } while (finext(f) == 0);
    ficlose();
  }
  if (full)
    dialog("Number of files > 1000 in Pick LGR File dialog box!", "Could not load all the files!");
  if (c.names.empty()) {
    hiba("There is not any LGR files (*.lgr) in LGR directory!");
    return false;
  }
  // std::sort needs equal names to be unordered both ways. Asking name_order() in both directions
  // ensures this even if it answers true for equal names.
  std::sort(c.names.begin(), c.names.end(), [](const std::string& a, const std::string& b) {
    return name_order(a.c_str(), b.c_str()) && !name_order(b.c_str(), a.c_str());
  });
  // A name that is not in the list leaves the selection on the first file.
  int start = 0;
  for (int i = 0; i < int(c.names.size()); i++)
    if (strcasecmp(c.names[i].c_str(), name) == 0) {
      start = i;
      break;
    }
  c.frame = {200, 100, 401, 414};
  c.cancel = {321, 247, 391, 267};
  std::string eredeti = name;
  c.drawextra = [&](pic8* p) {
    if (Psmallfont2) {
      Psmallfont2->writecentred(p, 300, 378, "Original LGR file:");
      Psmallfont2->writecentred(p, 300, 396, eredeti.c_str());
    }
  };
  int r = runlist(c, start);
  if (r < 0)
    return false;
  std::snprintf(name, CURLGRLENGTH + 1, "%s", c.names[std::size_t(r)].c_str());
  return true;
}
