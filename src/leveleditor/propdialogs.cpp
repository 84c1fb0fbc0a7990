// The property dialogs: level, level name, polygon, food subtype, picture with its entries, view options.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/error.h"
#include "gfx/abc8.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"
#include "leveleditor/dialogparts.h"
#include "leveleditor/eddialogs.h"
#include "leveleditor/edpoll.h"
#include "leveleditor/edstate.h"
#include "level/topol.h"
#include "menu/menupics.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "play/load/loadlevel.h"
#include "play/load/picfit.h"

namespace {

// The screen the element chooser and the name entry saved, put back.
void restorescreen() {
  // Both buffers must exist and the copy must be ok, otherwise the picture stays as the nested
  // dialog left it. levelnameentry fills Buffsima2 itself before it draws over the screen.
  if (Buffsima2 && Buffsima2->ok && Buffsima) {
    blt8(Buffsima, Buffsima2, 0, 0);
    hidecursor h;
    showpic(Buffsima);
  }
}

// Every value other than ground and sky shows as U, so an unexpected code looks the same as no
// clipping.
const char* clipletter(int c) { return c == CLIP_GROUND ? "G" : c == CLIP_SKY ? "S" : "U"; }

} // namespace

// Edits the name in place, so the buffer must hold LEVELNAMESIZE bytes. True means ENTER on a name
// that is not empty. False means ESC, with the original text copied back. The box stays on the
// screen: the caller has to call restorescreen afterwards.
bool levelnameentry(char* name) {
  pic8* p = edscreen();
  // The copy must be taken before the box is drawn, since restorescreen puts back exactly what is
  // saved here.
  if (Buffsima2 && Buffsima2->ok)
    blt8(Buffsima2, p, 0, 0);
  char eredeti[LEVELNAMESIZE];
  copyname(eredeti, sizeof eredeti, name);
  int caret = int(std::strlen(name));
  mk_emptychar();
  bool redraw = true;
  for (;;) {
    if (redraw) {
      hidecursor h;
      box(p, 50, 200, 600, 280, ED_BOX, ED_BORDER);
      dialogcentered(p, 325, 220, "Type in the name of the level and the designer and press ENTER (ESC to cancel)!");
      int w = Psmallfont1 ? Psmallfont1->len(name) : 0;
      int x = 300 - w / 2;
      dialogtext(p, x, 250, name);
      // The caret's place is the pixel width of the text before it, so a copy is cut at the caret
      // and measured. With "ABC" and caret 1 the width of "A" is added to x.
      char before[LEVELNAMESIZE];
      copyname(before, sizeof before, name);
      before[caret] = 0;
      int cx = x + (Psmallfont1 ? Psmallfont1->len(before) : 0);
      dialogtext(p, cx, 255, "-");
      showpart(p, 50, 200, 600, 280);
      redraw = false;
    }
    edpoll e;
    e.wasdown = true;
    e.next();
    int c = e.key;
    int n = int(std::strlen(name));
    if (c == KEY_ESC) {
      copyname(name, LEVELNAMESIZE, eredeti);
      return false;
    }
    // ENTER on an empty name is ignored and the loop goes on, so an empty name is never accepted.
    if (c == KEY_ENTER && n > 0)
      return true;
    bool betu = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
    // One byte stays reserved for the terminator, so the text holds at most LEVELNAMESIZE - 1
    // characters.
    if (betu && n < LEVELNAMESIZE - 1) {
      char uj[LEVELNAMESIZE + 1];
      // The new text is built aside, because it may still be refused for its width. With "AB",
      // caret 1 and the key x, one byte is copied, x follows, and the last copy moves the two
      // bytes "B" and terminator, giving "AxB".
      std::memcpy(uj, name, std::size_t(caret));
      uj[caret] = char(c);
      std::memcpy(uj + caret + 1, name + caret, std::size_t(n - caret + 1));
      char ext[LEVELNAMESIZE + 8];
      std::snprintf(ext, sizeof ext, "Ext: %s", uj);
      // The limit is on drawn width, not only on length: the name is measured in the menu font
      // with its "Ext: " prefix and must fit in 625 pixels. A refused letter leaves name and caret
      // as they were.
      if (!Pmenufont || Pmenufont->len(ext) <= 625) {
        copyname(name, LEVELNAMESIZE, uj);
        caret++;
        redraw = true;
      }
    } else if (c == KEY_BACKSPACE && caret > 0) {
      // Source and target overlap, hence memmove. The count includes the terminator: "ABC" with
      // caret 2 moves "C" and the zero one place left, giving "AC".
      std::memmove(name + caret - 1, name + caret, std::size_t(n - caret + 1));
      caret--;
      redraw = true;
    } else if (c == KEY_DEL && caret < n) {
      // Here the tail starts one further on, so n - caret bytes already include the terminator.
      std::memmove(name + caret, name + caret + 1, std::size_t(n - caret));
      redraw = true;
    } else if (c == KEY_LEFT && caret > 0) {
      caret--;
      redraw = true;
    } else if (c == KEY_RIGHT && caret < n) {
      caret++;
      redraw = true;
    }
  }
}

// The fields edit local copies, so Cancel leaves the level untouched. Returns true if the level
// was changed.
bool levelproperties(topol& t) {
  // Set before the dialog runs, so that it also holds when the user leaves by Cancel.
  Ed.redraw_all = true;
  char ground[TEXTURENAMESIZE], sky[TEXTURENAMESIZE], name[LEVELNAMESIZE], lgr[LGRNAMESIZE];
  copyname(ground, sizeof ground, t.foregroundname);
  copyname(sky, sizeof sky, t.backgroundname);
  copyname(name, sizeof name, t.levelname);
  copyname(lgr, sizeof lgr, t.lgrname);
  const boxrect frame{130, 100, 570, 280}, ok{250, 250, 340, 270}, cancel{360, 250, 430, 270};
  const boxrect fground{230, 138, 310, 158}, fsky{230, 160, 310, 180}, fname{230, 185, 550, 205},
      flgr{230, 210, 310, 230};
  pic8* p = edscreen();
  auto draw = [&] {
    hidecursor h;
    box(p, frame, ED_BOX, ED_FRAME);
    dialogcentered(p, 350, 122, "Level properties");
    dialogtext(p, 140, fground.y1 + 15, "Foreground:");
    dialogfield(p, fground, ground, true);
    dialogtext(p, 140, fsky.y1 + 15, "Background:");
    dialogfield(p, fsky, sky, true);
    dialogtext(p, 140, fname.y1 + 15, "Level name:");
    dialogfield(p, fname, name, true);
    dialogtext(p, 140, flgr.y1 + 15, "LGR file:");
    dialogfield(p, flgr, lgr, true);
    dialogbuttons(p, ok, cancel);
    dialogshow(frame);
  };
  // Tells whether a field was hit. Without a loaded graphics set the two texture fields match no
  // branch and count as a miss.
  auto click = [&](int x, int y) {
    if (inside(x, y, fground) && Plgr)
      elementchooser(*Plgr, elemkind::texture, ground, false);
    else if (inside(x, y, fsky) && Plgr)
      elementchooser(*Plgr, elemkind::texture, sky, false);
    else if (inside(x, y, fname))
      levelnameentry(name);
    else if (inside(x, y, flgr)) {
      char was[LGRNAMESIZE];
      // The old name is kept because lgr is handed to the picker for writing. If the picker
      // reports false, lgr is put back whatever it holds by then.
      copyname(was, sizeof was, lgr);
      if (!tolt_picklgrfile(lgr))
        copyname(lgr, sizeof lgr, was);
    } else
      return false;
    // The choosers and the name entry draw over the dialog, so the screen is put back after each
    // of them, whether they were accepted or cancelled.
    restorescreen();
    return true;
  };
  if (!rundialog(ok, cancel, draw, click))
    return false;
  bool valtozott = false;
  // The comparisons have to come before the copies below, which overwrite the old names.
  if (strcasecmp(ground, t.foregroundname) != 0 || strcasecmp(sky, t.backgroundname) != 0 ||
      strcasecmp(name, t.levelname) != 0)
    valtozott = true;
  copyname(t.foregroundname, sizeof t.foregroundname, ground);
  copyname(t.backgroundname, sizeof t.backgroundname, sky);
  copyname(t.levelname, sizeof t.levelname, name);
  if (strcasecmp(lgr, t.lgrname) != 0) {
    valtozott = true;
    // The order matters: the new name is stored first, the set is loaded by that name, and only
    // then is the level checked against the set now in Plgr. The user is warned when that check
    // reports a loss.
    copyname(t.lgrname, sizeof t.lgrname, lgr);
    loadlgrfile(t.lgrname);
    if (Plgr && pic_selejtez(&t, Plgr, 1.0 / Loadhooks->zoom()))
      dialog("The LGR file has changed since the last edition of this level and",
             "some parts (pictures, textures or border polygons) of the level", "must have been deleted!", "",
             "!!!!IMPORTANT!!!!", "If you do not want to loose these parts, do not save this level",
             "on its original name!");
  }
  if (valtozott)
    Ed.changed = true;
  return valtozott;
}

// Toggles a local flag and writes it back only on OK. Any fu other than 0 counts as grass, so a
// stored 2 shows YES, and OK without a click writes 1 but reports no change.
bool polygonproperties(gyuru& g) {
  Ed.redraw_all = true;
  bool fu = g.fu != 0;
  const boxrect frame{200, 100, 384, 200}, value{332, 135, 362, 155}, ok{212, 170, 282, 190},
      cancel{303, 170, 373, 190};
  pic8* p = edscreen();
  auto draw = [&] {
    hidecursor h;
    box(p, frame, ED_BOX, ED_FRAME);
    dialogcentered(p, 292, 115, "Set Polygon Properties");
    dialogtext(p, 218, 150, "Grass polygon:");
    dialogfield(p, value, fu ? "YES" : "NO");
    dialogbuttons(p, ok, cancel);
    dialogshow(frame);
  };
  auto click = [&](int x, int y) {
    if (!inside(x, y, value))
      return false;
    fu = !fu;
    return true;
  };
  if (!rundialog(ok, cancel, draw, click))
    return false;
  bool valtozott = fu != (g.fu != 0);
  g.fu = fu ? 1 : 0;
  if (valtozott)
    Ed.changed = true;
  return valtozott;
}

// There is no OK button: choosing a kind or typing a number writes straight into k and closes the
// dialog. One call therefore sets either the kind or the animation, not both, and returns true
// even if the same value was chosen again.
bool foodsubtype(const char* title, kerek& k) {
  Ed.redraw_all = true;
  static const char* const nevek[] = {"Normal Food", "Gravity Up", "Gravity Down", "Gravity Left",
                                      "Gravity Right"};
  const boxrect frame{200, 100, 442, 320}, cancel{271, 290, 371, 310}, anim{392, 264, 412, 284};
  pic8* p = edscreen();
  {
    hidecursor h;
    box(p, frame, ED_BOX, ED_FRAME);
    dialogcentered(p, 321, 120, title);
    for (int i = 0; i < 5; i++) {
      boxrect b{237, 138 + 20 * i, 391, 158 + 20 * i};
      box(p, b, ED_LIST, ED_FRAME);
      dialogcentered(p, 314, b.y1 + 15, nevek[i]);
    }
    dialogbutton(p, cancel, "Cancel");
    dialogtext(p, 230, 279, "Food anim number (1-9):");
    char num[12];
    // The animation is stored from 0 but shown from 1, so a stored 3 reads as 4.
    std::snprintf(num, sizeof num, "%d", k.animation + 1);
    dialogfield(p, anim, num);
    dialogshow(frame);
  }
  edpoll e;
  for (;;) {
    e.next();
    if (e.key == KEY_ESC || (e.click && inside(e.x, e.y, cancel)))
      return false;
    if (!e.click)
      continue;
    if (inside(e.x, e.y, 237, 138, 391, 238)) {
      // The row's index is the stored kind and follows the order of nevek. A click at y 185 gives
      // 47 / 20 = 2, Gravity Down. At y 238 the division would give 5, so the index is held at 4.
      int i = (e.y - 138) / 20;
      if (i > 4)
        i = 4;
      k.foodkind = i;
      Ed.changed = true;
      return true;
    }
    if (inside(e.x, e.y, anim)) {
      {
        hidecursor h;
        dialogfield(p, anim, "");
        dialogcentered(p, 402, 282, "-");
        dialogshow(anim);
      }
      mk_emptychar();
      // From here only the keys 1 to 9 and ESC count; clicks are ignored. ESC leaves the whole
      // dialog, not just the field.
      for (;;) {
        edpoll w;
        w.next();
        if (w.key == KEY_ESC)
          return false;
        if (w.key >= '1' && w.key <= '9') {
          k.animation = w.key - '1';
          Ed.changed = true;
          return true;
        }
      }
    }
  }
}

// The number (or an empty text) left of the caret line, the whole centred in the field.
static void entryfield(const boxrect& f, const char* s) {
  pic8* p = edscreen();
  hidecursor h;
  dialogfield(p, f, "");
  // The 7 extra pixels are the room for the caret line. In a field from x 302 to 336 the middle is
  // 319, and a text 16 wide starts at 319 - 11 = 308, with the caret line from 325 to 330.
  int w = Psmallfont2 ? Psmallfont2->len(s) : 0;
  int mid = (f.y1 + f.y2) / 2;
  int x = (f.x1 + f.x2) / 2 - (w + 7) / 2;
  dialogtext(p, x, mid + 5, s);
  p->line(x + w + 1, mid + 4, x + w + 6, mid + 4, ED_FRAME);
  dialogshow(f);
}

// Digits are appended to the value passed in: starting from 5, the key 7 gives 57. A value of 0
// shows as an empty field and can be returned, so the caller must check for it. ESC gives back the
// starting value.
int numberentry(const boxrect& f, int v) {
  int start = v;
  mk_emptychar();
  for (;;) {
    char num[12] = "";
    if (v > 0)
      std::snprintf(num, sizeof num, "%d", v);
    entryfield(f, num);
    int c;
    // Polls until a key arrives, so mouse clicks do nothing while a number is typed.
    do {
      edpoll e;
      e.next();
      c = e.key;
    } while (!c);
    if (c == KEY_ENTER)
      return v;
    if (c == KEY_ESC)
      return start;
    // A digit is taken only below 100, so 99 can grow to 999 while 100 takes no more.
    if (c >= '0' && c <= '9' && v < 100)
      v = 10 * v + (c - '0');
    else if (c == KEY_BACKSPACE && v > 0)
      v /= 10;
  }
}

// One key decides and no ENTER is needed. The field stays empty while waiting, and ESC returns the
// old value c.
int letterentry(const boxrect& f, int c) {
  entryfield(f, "");
  mk_emptychar();
  for (;;) {
    edpoll e;
    e.next();
    switch (e.key) {
    case KEY_ESC:
      return c;
    case 'g':
    case 'G':
      return CLIP_GROUND;
    case 's':
    case 'S':
      return CLIP_SKY;
    case 'u':
    case 'U':
      return CLIP_NONE;
    default:
      break;
    }
  }
}

// Edits copies of distance and clipping, with the set's defaults shown only for comparison. A name
// the set does not have is reported and refused before anything is drawn.
bool pictureproperties(sp& s, const lgrfile& l) {
  Ed.redraw_all = true;
  int distance = s.distance, clipping = s.clipping;
  bool van = false; // the set gives defaults
  int defdist = 0, defclip = 0;
  // The picture name is looked at first and the texture only without it. If both are empty, van
  // stays false and dashes are shown as defaults.
  if (s.picturename[0]) {
    int i = l.pictureindex(s.picturename);
    if (i < 0) {
      belsohiba("pictureproperties: unknown picture");
      return false;
    }
    van = true;
    defdist = l.kepek[i].distance;
    defclip = l.kepek[i].clipping;
  } else if (s.texturename[0]) {
    int i = l.textureindex(s.texturename);
    if (i < 0) {
      belsohiba("pictureproperties: unknown texture");
      return false;
    }
    van = true;
    defdist = l.textures[i].distance;
    defclip = l.textures[i].clipping;
  }
  const boxrect frame{200, 100, 442, 300}, ok{232, 270, 302, 290}, cancel{335, 270, 405, 290};
  const boxrect fdist{302, 218, 336, 234}, fclip{381, 218, 415, 234};
  pic8* p = edscreen();
  auto draw = [&] {
    hidecursor h;
    box(p, frame, ED_BOX, ED_FRAME);
    dialogcentered(p, 321, 115, "Set Picture Properties");
    if (s.picturename[0])
      dialogcentered(p, 321, 145, s.picturename);
    else {
      dialogcentered(p, 321, 134, s.texturename);
      dialogcentered(p, 321, 156, s.maskname);
    }
    dialogcentered(p, 292, 176, "Distance");
    dialogcentered(p, 372, 176, "Clipping");
    dialogtext(p, 212, 200, "Default:");
    char num[12];
    std::snprintf(num, sizeof num, "%d", defdist);
    dialogcentered(p, 319, 200, van ? num : "-");
    dialogcentered(p, 398, 200, van ? clipletter(defclip) : "-");
    dialogtext(p, 212, 230, "Current:");
    std::snprintf(num, sizeof num, "%d", distance);
    dialogfield(p, fdist, num);
    dialogcentered(p, 319, 248, "(1-999)");
    dialogfield(p, fclip, clipletter(clipping));
    dialogcentered(p, 398, 248, "(U, S, G)");
    dialogbuttons(p, ok, cancel);
    dialogshow(frame);
  };
  auto click = [&](int x, int y) {
    if (inside(x, y, fdist))
      distance = numberentry(fdist, distance);
    else if (inside(x, y, fclip))
      clipping = letterentry(fclip, clipping);
    else
      return false;
    return true;
  };
  // The level reader refuses a distance of 0: storing it would make the file unreadable.
  auto accept = [&] {
    // Only the lower limit is tested here, because numberentry takes no digit that would lead past
    // 999.
    if (distance >= 1)
      return true;
    // The dialog itself is saved here, so that after the message restorescreen brings it back with
    // the fields as they were.
    if (Buffsima2 && Buffsima2->ok)
      blt8(Buffsima2, p, 0, 0);
    dialog("The distance must be between 1 and 999!");
    restorescreen();
    return false;
  };
  if (!rundialog(ok, cancel, draw, click, accept))
    return false;
  bool valtozott = distance != s.distance || clipping != s.clipping;
  s.distance = distance;
  s.clipping = clipping;
  if (valtozott)
    Ed.changed = true;
  return valtozott;
}

// The flags are switched directly in Viewflags at each click, so there is nothing to cancel: ESC,
// ENTER and OK all just close the dialog and keep the switches.
void viewoptions() {
  Ed.redraw_all = true;
  const boxrect frame{200, 100, 360, 230}, ok{260, 200, 300, 220};
  struct sor {
    const char* label;
    int y;
    boxrect f;
    // Points at the live flag, so drawing and clicking share one table and a new option needs only
    // a new row and room in the frame.
    bool* flag;
  } sorok[] = {{"View Polygons", 133, {310, 118, 340, 138}, &Viewflags.polygons},
               {"View Grass", 155, {310, 140, 340, 160}, &Viewflags.grass},
               {"View Pictures", 180, {310, 165, 340, 185}, &Viewflags.pictures}};
  pic8* p = edscreen();
  auto draw = [&] {
    hidecursor h;
    box(p, frame, ED_BOX, ED_FRAME);
    for (const sor& s : sorok) {
      dialogtext(p, 214, s.y, s.label);
      dialogfield(p, s.f, *s.flag ? "Yes" : "No");
    }
    dialogbutton(p, ok, "OK");
    dialogshow(frame);
  };
  draw();
  edpoll e;
  for (;;) {
    e.next();
    if (e.key == KEY_ESC || e.key == KEY_ENTER || (e.click && inside(e.x, e.y, ok)))
      return;
    if (!e.click)
      continue;
    for (sor& s : sorok)
      if (inside(e.x, e.y, s.f)) {
        *s.flag = !*s.flag;
        draw();
      }
  }
}
