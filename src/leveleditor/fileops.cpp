// The editor's file commands and their questions: choosers, New, Open, Save, Save As, Save and Play.
#include "leveleditor/fileops.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/error.h"
#include "base/files.h"
#include "gfx/abc8.h"
#include "gfx/paletta.h"
#include "gfx/pic8.h"
#include "level/topol.h"
#include "leveleditor/dialog.h"
#include "leveleditor/editor.h"
#include "leveleditor/edlist.h"
#include "leveleditor/edstate.h"
#include "leveleditor/undo.h"
#include "leveleditor/view.h"
#include "menu/filelist.h"
#include "menu/mainmenu.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "play/load/loadlevel.h"
#include "play/ride/lejatszo.h"
#include "state/state.h"

namespace {

// Level name given to the loader when there is no file to edit. The edited file's name is left
// empty beside it, which makes save ask for a name.
constexpr const char* NEWLEVEL = "_uj_topol_";

// Returns the writable buffer of the edited file's name, empty when there is none. Without a
// player state the stand-by buffer is emptied at every call, so a name stored there does not last.
char* edited() {
  static char none[STATEFILENAMESIZE] = {};
  if (!Pstate) {
    none[0] = 0;
    return none;
  }
  return Pstate->editorfile;
}

void set_edited(const char* name) { std::snprintf(edited(), STATEFILENAMESIZE, "%s", name); }

std::string file_of(const std::string& name) { return name + ".lev"; }

bool exists_in_levels(const std::string& file) { return file_exists_ci(("lev/" + file).c_str()); }

// The level model's repairs while saving are no edit of the user's.
bool write_level(const std::string& file, bool locked = false) {
  if (!Ptop) {
    belsohiba("save: no level");
    return false;
  }
  Undo.note(*Ptop);
  // The mark is set for the write alone and cleared even when the write fails, so the level in
  // memory stays unlocked.
  Ptop->locked = locked ? 1 : 0;
  bool ok = Ptop->save_reporting(file.c_str());
  Ptop->locked = 0;
  Undo.take_as_current(*Ptop);
  return ok;
}

// True means go on: either nothing has changed and no question is asked, or the user chose the
// first button, whose index is 0.
bool unsaved_question(bool opening) {
  if (!Ed.changed)
    return true;
  if (opening)
    return say("There are unsaved changes in the level file.",
                  "If you open another file, you will loose these changes.", "Do you still want to continue?",
                  GOMBOK, "Yes", "No") == 0;
  return say("There are unsaved changes in the level file.", "Do you still want to continue?", GOMBOK, "Yes",
                "No") == 0;
}

void load_new_level() {
  floadlevel_e(NEWLEVEL, 0);
  if (Ptop)
    Undo.reset(*Ptop);
}

// Save As ------------------------------------------------------------------

struct saveasbox {
  bool locked;
  char text[LEVELNAMEMAX + 1] = {};
  // Index into text from 0 to its length; a typed character goes in at this place.
  int caret = 0;
  const boxrect save{290, 273, 350, 290};
  const boxrect savelocked{275, 340, 365, 357};

  void write2c(pic8* p, int cx, int y, const char* s) {
    if (Psmallfont2)
      Psmallfont2->writecentred(p, cx, y, s);
  }

  // Needs the cursor shown, since push stops on a hidden one. The cursor stays hidden for the
  // whole drawing, and field(false) leaves both the hiding and the copy to the screen to this
  // method.
  void draw() {
    pic8* p = edscreen();
    push();
    box(p, 20, 200, 600, locked ? 380 : 300, ED_BOX, ED_FRAME);
    write2c(p, 310, 220, "Type in the file name and press ENTER or click on SAVE, or press ESC to cancel!");
    box(p, save, ED_BUTTON, ED_FRAME);
    write2c(p, 320, 286, "SAVE");
    if (locked) {
      write2c(p, 310, 320,
              "If you click on the SAVE LOCKED button, the saved file won't be modifiable anymore. ");
      box(p, savelocked, ED_BUTTON, ED_FRAME);
      write2c(p, 320, 353, "SAVE LOCKED");
    }
    field(false);
    showpart(p, 20, 200, 600, locked ? 380 : 300);
    pop();
  }

  void field(bool show) {
    pic8* p = edscreen();
    bool shown = show && Ed.Egerkint;
    if (shown)
      push();
    // Clears the whole strip first, so that neither the old text nor the old caret dash remains.
    p->fillbox(120, 230, 500, 255, ED_BOX);
    if (Psmallfont2)
      Psmallfont2->write(p, 290, 250, text);
    char before[LEVELNAMEMAX + 1];
    // Copies out the characters before the caret, whose width places the dash: "abc" with caret 1
    // measures "a".
    std::snprintf(before, sizeof before, "%.*s", caret, text);
    int x = 290 + (Psmallfont1 ? Psmallfont1->len(before) : 0);
    if (Psmallfont2)
      Psmallfont2->write(p, x, 255, "-");
    if (show)
      showpart(p, 120, 230, 500, 255);
    if (shown)
      pop();
  }

  std::string file() const { return file_of(text); }

  // "No" to the overwrite question: false. A name the loader takes for one of the game's own
  // levels would be played and opened as that level, never as the saved file: refused.
  bool may_overwrite(const std::string& f) {
    if (level_internal_number(f.c_str())) {
      say("This name belongs to one of the game's own levels!", f.c_str(), "Please choose another name.");
      return false;
    }
    if (!exists_in_levels(f))
      return true;
    return say("File exists, overwrite?", f.c_str(), GOMBOK, "Yes", "No") == 0;
  }

  // The edited name and the changed flag are touched only after a successful write, so a failed
  // one leaves the level unsaved under its former name.
  bool save_plain() {
    std::string f = file();
    if (!write_level(f))
      return false;
    set_edited(f.c_str());
    Ed.changed = false;
    return true;
  }

  // 1 written, 0 refused (dialog goes on), -1 the dialog ends with false.
  int save_locked() {
    std::string f = file();
    // A locked copy must not replace the file being edited. Case is ignored: typing "ABC" while
    // abc.lev is edited is refused.
    if (strcasecmp(f.c_str(), edited()) == 0) {
      say("You must give a name that is different from the name of the edited file!");
      return 0;
    }
    if (say("WARNING: The file you save will be locked. You won't be able to load it into the editor!",
               "You should save a locked file only if you want to give it to somebody",
               "and don't want him/her to modify your level file.",
               "It is recommended that you save and keep the original (not locked) file",
               "in case you want to modify it.",
               "After saving the file, the name of the content of the editor will remain the original.", "",
               "Do you want to continue?", GOMBOK, "Yes", "No") != 0)
      return -1;
    if (!may_overwrite(f))
      return -1;
    // Unlike save_plain, this leaves the edited name and Ed.changed alone: the original is still
    // the file being edited, and its unsaved changes still count.
    return write_level(f, true) ? 1 : -1;
  }

  bool run() {
    draw();
    mk_emptychar();
    bool leftwas = true, rightwas = true; // a button held from before does not count
    for (;;) {
      while (mk_kbhit()) {
        int c = mk_getextchar();
        int n = int(std::strlen(text));
        if (c == KEY_ESC)
          return false;
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
          if (n < LEVELNAMEMAX) {
            // The count includes the terminating zero: in "abc" with caret 1, three bytes ("bc"
            // and the zero) move up by one. The length test before it keeps the text within
            // LEVELNAMEMAX.
            std::memmove(text + caret + 1, text + caret, std::size_t(n - caret + 1));
            text[caret++] = char(c);
          }
        } else if (c == KEY_BACKSPACE) {
          if (n > 0 && caret > 0) {
            // Pulls the tail and its zero over the character before the caret: "abc" with caret 2
            // becomes "ac" with caret 1.
            std::memmove(text + caret - 1, text + caret, std::size_t(n - caret + 1));
            caret--;
          }
        } else if (c == KEY_DEL) {
          if (caret < n)
            std::memmove(text + caret, text + caret + 1, std::size_t(n - caret));
        } else if (c == KEY_LEFT) {
          if (caret > 0)
            caret--;
        } else if (c == KEY_RIGHT) {
          if (caret < n)
            caret++;
        } else if (c == KEY_ENTER && n > 0) {
          // A refused name ends the dialog when Enter was pressed, whereas a refusal after a click
          // on SAVE redraws the box and lets the user go on.
          if (!may_overwrite(file()))
            return false;
          return save_plain();
        } else {
          // Keys without a meaning here, Enter on an empty name among them, skip the redraw of the
          // field.
          continue;
        }
        field(true);
      }
      bool r = mk_rightbutton() != 0;
      if (r && !rightwas)
        return false;
      rightwas = r;
      bool l = mk_leftbutton() != 0;
      bool click = l && !leftwas;
      leftwas = l;
      int x, y;
      mk_getmouse(&x, &y);
      movecursor(x, y);
      // With no name typed, clicks on the save buttons do nothing; Escape or the right button
      // still leaves.
      if (!click || !text[0])
        continue;
      if (inside(x, y, save)) {
        if (may_overwrite(file()))
          return save_plain();
        // The question box was drawn over this one, so the whole box is painted again before going
        // on.
        draw();
      } else if (locked && inside(x, y, savelocked)) {
        int r = save_locked();
        if (r != 0)
          return r > 0;
        draw();
      }
    }
  }
};

} // namespace

// Collects the level names without their extension, at most MAXFILELIST of them, then sorts them.
// The search is closed on both ways out of the loop, but not when the first call already finds
// nothing.
std::vector<std::string> read_file_list() {
  std::vector<std::string> names;
  char name[LISTNAMESIZE];
  bool more = fifirst("lev/*.lev", name) == 0;
  while (more) {
    // The listing gives 8.3 names only; any other is passed over.
    const char* dot = std::strchr(name, '.');
    // Keeps the part before the first dot, "abc.lev" giving "abc"; a name that is too long, has no
    // dot or begins with one is skipped.
    if (dot && dot - name <= LEVELNAMEMAX && dot > name)
      names.emplace_back(name, std::size_t(dot - name));
    if (int(names.size()) >= MAXFILELIST) {
      ficlose();
      say("Number of files > 1000 in open dialog box!", "Could not load all the files!");
      more = false;
      break;
    }
    more = finext(name) == 0;
    if (!more)
      ficlose();
  }
  // Neighbour swaps, as many passes as it takes, in the choosers' order.
  int n = int(names.size());
  // The number of passes is fixed, so the sort ends even if name_order refuses a pair in both
  // orders.
  for (int pass = 0; pass < n + 3; ++pass)
    for (int i = 0; i + 1 < n; ++i)
      if (!name_order(names[i].c_str(), names[i + 1].c_str()))
        std::swap(names[i], names[i + 1]);
  return names;
}

// Finds the row of the edited file, ignoring case. Row 0 stands for "not found", which is a valid
// start in any list that is not empty.
int starting_selection(const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (strcasecmp(file_of(names[i]).c_str(), edited()) == 0)
      return int(i);
  return 0;
}

void choose_file_at_entry() {
  std::vector<std::string> names = read_file_list();
  if (names.empty())
    return;
  // The selection is worked out from the edited name, so it must be read before that name is
  // emptied. CANCEL and NEW both return negative values and leave it empty, for which
  // load_edited_file loads a new level.
  int start = starting_selection(names);
  set_edited("");
  listchooser c;
  c.names = names;
  c.hasextra = true;
  int r = runlist(c, start);
  if (r >= 0 && r < int(names.size()))
    set_edited(file_of(names[std::size_t(r)]).c_str());
}

void load_edited_file() {
  char* name = edited();
  // A name from the player state may not reach outside the level directory.
  if (!name[0] || !plain_name(name) || std::strlen(name) > CURLEVELLENGTH || !exists_in_levels(name)) {
    // name points into the stored buffer itself, so this also clears the edited name.
    name[0] = 0;
    load_new_level();
    return;
  }
  // A failed load drops the name, so the next save asks for one instead of writing over that file.
  if (!floadlevel_e(name, 0))
    edited()[0] = 0;
  if (Ptop)
    Undo.reset(*Ptop);
}

// Answering "No" leaves level and name as they were. Otherwise the name is emptied after the load,
// so the first save goes through save_as.
void file_new() {
  Ed.redraw_all = true;
  if (!unsaved_question(false))
    return;
  Ed.changed = false;
  load_new_level();
  set_edited("");
  zoomfill();
}

void tolt_open() {
  Ed.redraw_all = true;
  if (!unsaved_question(true))
    return;
  std::vector<std::string> names = read_file_list();
  if (names.empty()) {
    say("There is not any level file (*.lev) in this directory!");
    return;
  }
  listchooser c;
  c.names = names;
  // LIST_CANCEL is negative, so the test after it keeps the current level when the user backs out.
  int r = runlist(c, starting_selection(names));
  if (r >= 0 && r < int(names.size()))
    betolt(names[std::size_t(r)].c_str());
}

// Takes a name without extension, at most LEVELNAMEMAX characters, and needs a level already in
// memory. It does not ask about unsaved changes; tolt_open does that before calling it.
void betolt(const char* name) {
  if (!name || !name[0] || std::strlen(name) > LEVELNAMEMAX || !Ptop) {
    belsohiba("betolt: name or level");
    return;
  }
  // The name is stored first because the load below reads it from edited(); a failed load empties
  // it again.
  set_edited(file_of(name).c_str());
  Ed.changed = false;
  if (!floadlevel_e(edited(), 1))
    set_edited("");
  if (Ptop)
    Undo.reset(*Ptop);
  zoomfill();
}

// True only when the level was written. offer_locked matters only without a name, when the work
// passes to save_as.
bool save(bool offer_locked) {
  Ed.redraw_all = true;
  if (!edited()[0])
    return save_as(offer_locked);
  if (!write_level(edited()))
    return false;
  Ed.changed = false;
  return true;
}

bool save_as(bool offer_locked) {
  Ed.redraw_all = true;
  Editorlog.push_back(offer_locked ? "saveas|locked" : "saveas");
  saveasbox b;
  b.locked = offer_locked;
  return b.run();
}

void save_and_play(bool from_button) {
  Ed.redraw_all = true;
  if (!Ptop)
    return;
  // An unchanged, named level skips the save unless hibas is set. The flag is tested again after
  // the save, and a level that still has it is not ridden.
  if (Ed.changed || !edited()[0] || Ptop->hibas)
    if (!save(false))
      return;
  if (Ptop->hibas)
    return;
  char name[STATEFILENAMESIZE];
  std::snprintf(name, sizeof name, "%s", edited());
  rideoptions_from_state();
  Editorlog.push_back(std::string("ride|") + name);
  rideonce(name);
  // The level read back for the ride is the one edited from now on.
  if (!Ptop)
    load_edited_file();
  else
    Undo.take_as_current(*Ptop);
  mk_emptychar();
  if (Peditorpal)
    Peditorpal->set();
  if (from_button) {
    Editing.current_tool = TOOL_MOVE;
    idle_toolhelp();
  }
}
