// Turning a level name into the current level for play or editing, and the current graphics set.
#pragma once

#include "level/topol.h"

class lgrfile;

constexpr int DESCLENGTH = 30;      // characters of an internal level's title
constexpr int CURLGRLENGTH = 8;     // characters of a graphics-set name
constexpr int CURLEVELLENGTH = 12;  // characters of a level name being loaded

// Screens, dialogs and options that live in the menus and the editor. The defaults
// do the plain thing: no screen, every dialog answered with its default button,
// zoom 48, Video Detail High.
struct loadhooks {
  virtual ~loadhooks() = default;
  // Two centred lines at (320, 190) and (320, 240) on the menu screen; the key queue is
  // emptied first, then the screen is redrawn until Escape or Enter.
  virtual void topology_screen(const char* line1, const char* line2) {}
  // A message box of up to 10 lines (null-terminated list).
  virtual void dialog(const char* const* lines) {}
  // Around the "LGR file not found!" dialog: save the screen picture, clear it to the
  // dialog background and show it, and (outside the editor) switch to the dialog
  // palette; afterwards restore the palette and the saved screen.
  virtual void save_screen() {}
  virtual void restore_screen() {}
  virtual double zoom(); // the game view's zoom once set, else 48
  virtual bool video_detail_high() { return true; }
  virtual void set_editor_changed() {}
  virtual const char* editor_file_name() { return ""; }
};
extern loadhooks* Loadhooks; // never null

// Hooks that hand every call to inner (set before use); a wrapper overrides only what it changes.
struct passhooks : loadhooks {
  loadhooks* inner = nullptr;
  void topology_screen(const char* a, const char* b) override { inner->topology_screen(a, b); }
  void dialog(const char* const* lines) override { inner->dialog(lines); }
  void save_screen() override { inner->save_screen(); }
  void restore_screen() override { inner->restore_screen(); }
  double zoom() override { return inner->zoom(); }
  bool video_detail_high() override { return inner->video_detail_high(); }
  void set_editor_changed() override { inner->set_editor_changed(); }
  const char* editor_file_name() override { return inner->editor_file_name(); }
};

// The current level's name and the current graphics set's name. The level-written
// mark is Levelwritten (level/topol.h).
extern char Curlevelname[CURLEVELLENGTH + 1];
extern char Curlgrname[CURLGRLENGTH + 1];

// Internal level number of a name: "QWQUUnnn.LEV" with 1 <= n <= 55, else 0; the
// rule itself is level_internal_number of level/topol.h.
int internallevel(const char* name);
// Title of internal level index 0 .. 54.
const char* internaltitle(int index);
// Graphics-set name of internal level n (from lgr/lgrlist.txt, else "default").
const char* internallgr(int n);
// The archive entry of internal level n.
const char* internalentry(int n);

// Builds the level of a name with the right reader (not made current).
topol* readlevel(const char* name);

int floadlevel_p(const char* name);
// Makes the current level, already read and free of topology errors, ready for play:
// its graphics set, the pictures' fit, the segment grid and the brushes. 1 when done.
int assemble_for_play();
int floadlevel_e(const char* name, int force);
void loadlgrfile(const char* name);
// Destroys the current level (and its grid and brushes) and clears the pointer.
void releaselevel();
// Forgets the cached lists (for tests).
void loadlevel_reset();
void desclist_reset();
