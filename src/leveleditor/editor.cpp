// The editor's screen and main loop: button column, status lines, cursor, hover test, info box, leaving.
#include "leveleditor/editor.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/error.h"
#include "base/files.h"
#include "base/frame.h"
#include "gfx/abc8.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/paletta.h"
#include "gfx/pic8.h"
#include "level/topol.h"
#include "leveleditor/dialog.h"
#include "leveleditor/eddialogs.h"
#include "leveleditor/edstate.h"
#include "leveleditor/fileops.h"
#include "leveleditor/help.h"
#include "leveleditor/leveldraw.h"
#include "leveleditor/tools.h"
#include "leveleditor/topolbox.h"
#include "leveleditor/undo.h"
#include "leveleditor/view.h"
#include "menu/menuhooks.h"
#include "menu/menupics.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "play/load/loadlevel.h"
#include "render/view.h"
#include "state/state.h"

// Runs the level editor from entry to exit: it refuses players with too few completed levels,
// loads the file to edit, then polls keys and mouse until leaving is agreed. Each pass handles
// keys first, then clicks, then the undo note, then redrawing, and last the cursor movement.
// Commands and tools rarely paint the screen themselves; they raise the flags in Ed, and the loop
// answers with a full or partial redraw. Editing holds the current tool and whatever it is
// carrying. editor_install must run before the menu can start the editor, and editor_reset undoes
// it.
editorloop Editing;
paletta* Peditorpal = nullptr;
std::vector<std::string> Editorlog;

void editorlog(const char* const* lines, int count) {
  // A long session keeps only the recent boxes.
  if (Editorlog.size() >= 1000)
    Editorlog.erase(Editorlog.begin(), Editorlog.begin() + 500);
  // The lines of one box become a single entry joined by bars, as in "first|second".
  std::string s;
  for (int i = 0; i < count; ++i)
    s += (i ? "|" : "") + std::string(lines[i]);
  Editorlog.push_back(s);
}

namespace {

const char* const Labels[ED_ROWS] = {
    "Exit", "New", "Open", "Save As", "Save", "Save and Play", "Check Topology", "Properties", "Zoom Out",
    "Zoom Fill", "View Options", "Help", "", "Move", "Zoom In", "Create Vertex", "Delete Vertex",
    "Delete Polygon", "Create Food", "Create Killer", "Delete Object", "Create Picture", "Delete Picture"};

// Shortcut marks under the key letters: row, first and last x.
struct mark {
  int row, x1, x2;
};
const mark Marks[] = {{0, 13, 20}, {2, 5, 11}, {4, 4, 11}, {5, 66, 72}, {8, 5, 12}};

bool Leftwas = false, Rightwas = false; // the buttons at the previous pass

int rowtop(int i) { return EDTOP + ED_ROWHEIGHT * i; }

void write1(int x, int y, const char* s) {
  if (Psmallfont1)
    Psmallfont1->write(edscreen(), x, y, s);
}
void write2(int x, int y, const char* s) {
  if (Psmallfont2)
    Psmallfont2->write(edscreen(), x, y, s);
}
int width2(const char* s) { return Psmallfont2 ? Psmallfont2->len(s) : 0; }

// Fills the whole screen buffer, working area and status strip included, so a caller that wants
// those has to draw them after it.
void buttoncolumn() {
  pic8* p = edscreen();
  p->fillbox(0, 0, SCREENW - 1, SCREENH - 1, ED_COLUMN);
  p->line(0, 0, SCREENW - 1, 0, ED_FRAME);
  p->line(0, SCREENH - 1, SCREENW - 1, SCREENH - 1, ED_FRAME);
  p->line(0, 0, 0, SCREENH - 1, ED_FRAME);
  p->line(SCREENW - 1, 0, SCREENW - 1, SCREENH - 1, ED_FRAME);
  p->line(0, EDTOP - 1, SCREENW - 1, EDTOP - 1, ED_FRAME);
  p->line(EDLEFT - 1, EDTOP, EDLEFT - 1, SCREENH - 1, ED_FRAME);
  for (int i = 0; i < ED_ROWS; ++i) {
    // Tools count from 0 below the command rows, so tool 0 is highlighted at row ED_COMMANDROWS.
    if (i == ED_COMMANDROWS + Editing.current_tool)
      p->fillbox(1, rowtop(i) + 1, 105, rowtop(i + 1) - 1, ED_SELECTED);
    p->line(1, rowtop(i + 1), 105, rowtop(i + 1), ED_FRAME);
    write1(5, rowtop(i) + 14, Labels[i]);
  }
  for (const mark& m : Marks)
    p->line(m.x1, rowtop(m.row) + 15, m.x2, rowtop(m.row) + 15, ED_MARK);
}

void statusline() {
  write1(6, 15, "File:");
  char* name = Pstate ? Pstate->editorfile : nullptr;
  const char* shown = "UNNAMED";
  if (name && name[0]) {
    // The name is turned to capitals in the player state itself, not in a copy for display.
    for (char* c = name; *c; ++c)
      *c = (char)std::toupper((unsigned char)*c);
    shown = name;
  }
  write2(41, 15, shown);
  int x = 44 + width2(shown);
  const char* mark = Ed.changed ? "(Changed)" : "(Unchanged)";
  write1(x, 15, mark);
  // Undo and redo are told here so that they are found without the help pages.
  if (Undo.undo_count() || Undo.redo_count()) {
    char t[40];
    std::snprintf(t, sizeof t, "Ctrl+Z:%d Ctrl+Y:%d", Undo.undo_count(), Undo.redo_count());
    int tx = x + (Psmallfont1 ? Psmallfont1->len(mark) : 0) + 8;
    write1(tx, 15, t);
  }
}

void zoomline() {
  write1(543, 15, "Zoom:");
  char t[40];
  // "%f" gives six decimals and cutting two characters leaves four: 1.500000 is shown as 1.5000.
  std::snprintf(t, sizeof t, "%f", getzoomvalue());
  std::size_t n = std::strlen(t);
  if (n >= 2)
    t[n - 2] = 0; // four digits after the point
  // From seven characters on, as in 10.0000, the number starts four pixels further left.
  write2(std::strlen(t) >= 7 ? 580 : 584, 15, t);
}

// The cursor position with the editor's clamps: not above the working area, and not
// into the button column while an operation runs.
void readcursor(int& x, int& y) {
  mk_getmouse(&x, &y);
  if (y < EDTOP)
    y = EDTOP;
  if (operation_in_progress() && x < EDLEFT) {
    x = EDLEFT;
    // The mouse itself is moved back too, so that its real position agrees with the clamped one.
    mk_setmouse(x, y);
  }
}

// Leaving: true when the editor may end (no changes, or the user gives them up).
bool mayleave() {
  Ed.redraw_all = true;
  // An unchanged level leaves without a question; otherwise only "Yes", answer 0, lets the editor
  // end.
  if (!Ed.changed)
    return true;
  return say("There are unsaved changes in the level file.", "If you exit now, you will loose these changes.",
                "Do you still want to exit?", GOMBOK, "Yes", "No") == 0;
}

bool ctrl_held() { return mk_getstate(SC_LCTRL) || mk_getstate(SC_LCTRL + 128); }

// Undo or redo one step; operations in progress have not changed the history yet.
void undostep(bool back) {
  if (!Ptop)
    return;
  // The loop notes changes only after the keys are handled, so a change made by an earlier key of
  // the same pass is handed to the history here, before stepping.
  Undo.note(*Ptop);
  if (back ? Undo.undo(*Ptop) : Undo.redo(*Ptop)) {
    // A step over a change of graphics set brings that set back with the level.
    loadlgrfile(Ptop->lgrname);
    // Set even when the step leads back to the content last saved, since nothing is compared with
    // the file.
    Ed.changed = true;
    Ed.redraw_area = true;
  }
}

// Carries out a command row on a left click and shows its help on a right click. The case numbers
// are row indexes into Labels, so reordering the labels means renumbering the cases. Only row 0
// can set leave.
void command(int row, bool left, bool& leave) {
  if (!left) {
    showhelp(row);
    return;
  }
  switch (row) {
  case 0: leave = mayleave(); break;
  case 1: file_new(); break;
  case 2: tolt_open(); break;
  case 3: save_as(true); break;
  case 4: save(true); break;
  case 5: save_and_play(true); break;
  case 6: check_topology(); break;
  case 7:
    if (Ptop)
      levelproperties(*Ptop);
    break;
  case 8:
    zoomout();
    Ed.redraw_area = true;
    break;
  case 9:
    zoomfill();
    Ed.redraw_area = true;
    break;
  case 10: viewoptions(); break;
  case 11: generalhelp(); break;
  default: break;
  }
}

void columnclick(int y, bool left, bool right, bool& leave) {
  // A click three pixels below the top of the third row gives row 2, "Open". Clicks below the last
  // row are dropped by the range test.
  int row = (y - EDTOP) / ED_ROWHEIGHT;
  if (row < 0 || row >= ED_ROWS)
    return;
  if (row < ED_COMMANDROWS) {
    if (left)
      command(row, true, leave);
    // When both buttons go down in one pass, the help is not shown once leaving has been agreed.
    if (right && !leave)
      command(row, false, leave);
    return;
  }
  int tool = row - ED_COMMANDROWS;
  if (left && tool != Editing.current_tool) {
    Editing.current_tool = tool;
    idle_toolhelp();
    Ed.redraw_all = true;
  }
  if (right)
    showhelp(row);
}

void keys(bool& leave) {
  while (!leave && mk_kbhit()) {
    int c = mk_getextchar();
    if (c == KEY_ESC) {
      tool_escape();
      continue;
    }
    if (c == ' ') {
      tool_space();
      continue;
    }
    if (c == KEY_ENTER) {
      tool_enter();
      continue;
    }
    // Escape, space and Enter have already gone to the tool at this point. All other keys are
    // swallowed while an operation runs, so no command can replace the level while a tool still
    // points into it.
    if (operation_in_progress())
      continue;
    // Tested before the plain letters, because z without Ctrl zooms out.
    if (ctrl_held() && (c == 'z' || c == 'Z' || c == 'y' || c == 'Y')) {
      undostep(c == 'z' || c == 'Z');
      continue;
    }
    switch (c) {
    case 'p': save_and_play(false); break;
    case 'x': leave = mayleave(); break;
    case 'o': tolt_open(); break;
    case 's': save(true); break;
    case 'z':
      zoomout();
      Ed.redraw_area = true;
      break;
    case 'i': screenshot(); break;
    default: break;
    }
  }
}

} // namespace

// True while a tool holds a polygon, object or picture, or waits for its next point. The rest of
// the editor relies on it to drop shortcuts, keep the cursor out of the button column and put off
// the undo note, so a new kind of unfinished operation has to be added here.
bool operation_in_progress() { return Editing.Pgy || Editing.Pker || Editing.Psp || Editing.Egypont || Editing.zoom_first_corner; }

void toolhelp(const char* text) {
  // A null text keeps the stored line and only paints it again.
  if (text) {
    if (std::strlen(text) > ED_TOOLHELPSIZE) {
      belsohiba("toolhelp: text too long");
      return;
    }
    std::snprintf(Editing.toolhelptext, sizeof Editing.toolhelptext, "%s", text);
  }
  // The cursor's arms reach into the line's rectangle; it is taken off around the fill.
  bool shown = Ed.Egerkint;
  if (shown)
    push();
  pic8* p = edscreen();
  p->fillbox(1, 18, 638, 34, ED_AREA);
  write1(10, 30, Editing.toolhelptext);
  showpart(p, 1, 18, 638, 34);
  if (shown)
    pop();
}

void idle_toolhelp() { toolhelp(tool_idle_help(Editing.current_tool)); }

// Rebuilds the picture in the buffer with the cursor taken off, shows it in one go and puts the
// cursor back. Without full, the button column is left as it stands, so a change of tool needs the
// full form.
void redraw(bool full) {
  push();
  std::memset(Editing.infocache, 0, sizeof Editing.infocache);
  pic8* p = edscreen();
  if (full)
    buttoncolumn();
  p->fillbox(EDLEFT, EDTOP, SCREENW - 2, SCREENH - 2, ED_AREA);
  p->fillbox(1, 1, SCREENW - 2, EDTOP - 2, ED_AREA);
  statusline();
  p->fillbox(1, 18, 638, 34, ED_AREA);
  write1(10, 30, Editing.toolhelptext);
  zoomline();
  // Held on only around the level drawing; showpic then brings the finished buffer to the screen.
  Ed.buffer_only = true;
  if (Ptop)
    levelrajz(*Ptop);
  // The polygon being edited is drawn after the level, so that it lies on top.
  if (Editing.Pgy) {
    kirajz(*Editing.Pgy, Editing.edit_vertex, Editing.forward, false);
    kirajz(*Editing.Pgy, Editing.edit_vertex, Editing.forward, true);
  }
  Ed.buffer_only = false;
  showpic(p);
  Ed.redraw_area = false;
  if (full)
    Ed.redraw_all = false;
  pop();
  if (Editing.current_tool == TOOL_CREATEPICTURE && Plgr)
    picture_info(Plgr->chosenpicture, Plgr->chosentexture, Plgr->chosenmask, 0, 0);
}

// Levels reached minus those skipped: seven reached with two skipped make 5, just enough for the
// editor. Without a player state the result is 0, which keeps the editor shut.
int completed_levels() {
  if (!Pstate)
    return 0;
  const playerrec& r = Pstate->players[Pstate->getjatekosindex(Pstate->playera)];
  int n = r.levelsreached;
  int done = n;
  for (int i = 0; i < n && i < STATELEVELS; ++i)
    done -= r.skipped[i] ? 1 : 0;
  return done;
}

void editor() {
  pic8* p = edscreen();
  if (!p)
    return;
  if (Peditorpal)
    Peditorpal->set();
  buttoncolumn();
  showpic(p);
  Ed.Egerkint = false;
  mk_getmouse(&Ed.cursorx, &Ed.cursory);
  pop();
  Ed.changed = false;
  Editorchanged = false;

  int done = completed_levels();
  // Refused before a file is chosen or loaded, so there is no level to release on this path; only
  // the cursor has to be taken off.
  if (done < 5) {
    char line[80];
    std::snprintf(line, sizeof line,
                  done < 2 ? "You have completed %d level so far." : "You have completed %d levels so far.", done);
    say("You must complete at least 5 levels before you can use the editor!", line);
    push();
    return;
  }

  choose_file_at_entry();
  Ed.changed = false;
  load_edited_file();
  // Nothing may be carried over from an earlier session, because these pointers would refer to
  // objects of a level that has since been released.
  Editing.Pgy = nullptr;
  Editing.edit_vertex = 0;
  Editing.forward = false;
  Editing.Pker = nullptr;
  Editing.Psp = nullptr;
  Editing.Egypont = Editing.zoom_first_corner = false;
  Editing.current_tool = TOOL_MOVE;
  idle_toolhelp();
  zoomfill();
  redraw(true);
  Leftwas = Rightwas = false;

  bool leave = false;
  while (!leave) {
    // Copied on every pass, so that code outside the editor can see whether there are unsaved
    // changes.
    Editorchanged = Ed.changed;
    if (Editorclose) {
      // The window manager asked to close: the exit question decides, then the game ends.
      Editorclose = false;
      if (mayleave()) {
        if (Closehook)
          Closehook();
        leallitas();
      }
    }
    if (Fullredraw) {
      Fullredraw = false;
      Ed.redraw_all = true;
    }
    keys(leave);
    if (leave)
      break;
    bool l = mk_leftbutton() != 0, r = mk_rightbutton() != 0;
    // A click is the change from up to down; a button that stays down counts once.
    bool lclick = l && !Leftwas, rclick = r && !Rightwas;
    Leftwas = l;
    Rightwas = r;
    if (lclick || rclick) {
      // A button still held after a dialog must not count as a new click.
      Leftwas = true;
      int x, y;
      readcursor(x, y);
      // The cursor is drawn at the clicked place before the tool acts, so the tool and the picture
      // agree on the position.
      if (x != Ed.cursorx || y != Ed.cursory)
        movecursor(x, y);
      if (x < EDLEFT) {
        columnclick(y, lclick, rclick, leave);
      } else {
        if (lclick)
          tool_left(x, y);
        if (rclick)
          tool_right(x, y);
      }
      if (leave)
        break;
    }
    // Every finished change becomes one undo step.
    if (Ptop && !operation_in_progress() && (lclick || rclick || Ed.redraw_area || Ed.redraw_all))
      Undo.note(*Ptop);
    // The full redraw also clears redraw_area, so when both flags are set one redraw is enough.
    if (Ed.redraw_all)
      redraw(true);
    else if (Ed.redraw_area)
      redraw(false);
    int x, y;
    readcursor(x, y);
    if (x == Ed.cursorx && y == Ed.cursory)
      continue;
    // Decides who gets the movement. Zoom In takes it at all times, and Create Vertex once it has
    // something started. With nothing carried, the cursor moves freely and the things under it are
    // looked up. A carried polygon, object or picture follows the mouse only under the Move tool.
    if (Editing.current_tool == TOOL_ZOOMIN) {
      tool_move(x, y);
    } else if (Editing.current_tool == TOOL_CREATEVERTEX && (Editing.Pgy || Editing.Egypont)) {
      tool_move(x, y);
    } else if (!Editing.Pgy && !Editing.Pker && !Editing.Psp) {
      // The cursor is taken off at its old position and put back at the new one, so the
      // coordinates must change between push and pop.
      push();
      look_under_cursor(x, y);
      Ed.cursorx = x;
      Ed.cursory = y;
      pop();
    } else if (Editing.current_tool == TOOL_MOVE) {
      tool_move(x, y);
    }
  }
  Ed.redraw_all = true;
  releaselevel();
  push();
  Editorchanged = false;
}

// Builds the 256 editor colours with eight-bit components and stores them as six-bit ones. The
// lower half holds the fixed colours, grey where none is given, and from 64 on a cube of four
// steps for each component. The upper half holds a contrast colour for each entry of the lower
// half, so it has to be computed last.
void editor_palette_table(unsigned char* pal6) {
  unsigned char c[256][3];
  for (auto& e : c)
    e[0] = e[1] = e[2] = 128;
  static const unsigned char fixed[][4] = {{0, 0, 0, 0},       {1, 122, 131, 181}, {2, 48, 56, 107},
                                           {3, 171, 146, 142}, {4, 252, 218, 213}, {5, 0, 0, 0},
                                           {6, 213, 148, 139}, {7, 223, 209, 206}, {8, 198, 202, 231},
                                           {9, 255, 255, 255}, {10, 180, 120, 110}, {39, 0, 0, 0},
                                           {59, 0, 0, 0},      {62, 255, 255, 255}};
  for (const auto& f : fixed)
    for (int k = 0; k < 3; ++k)
      c[f[0]][k] = f[k + 1];
  // The index a is read as three base-4 digits for red, green and blue. For a = 27 the digits are
  // 1, 2 and 3, so entry 91 becomes 72, 136, 200.
  for (int a = 0; a < 64; ++a) {
    c[64 + a][0] = (unsigned char)((a / 16) * 64 + 8);
    c[64 + a][1] = (unsigned char)(((a / 4) % 4) * 64 + 8);
    c[64 + a][2] = (unsigned char)((a % 4) * 64 + 8);
  }
  for (int i = 0; i < 128; ++i) {
    // Entry 128 + i is black for a light colour i and white for a dark one: entry 1 sums to 434,
    // so 129 is black; entry 2 sums to 211, so 130 is white.
    unsigned char v = c[i][0] + c[i][1] + c[i][2] >= 384 ? 0 : 255;
    c[128 + i][0] = c[128 + i][1] = c[128 + i][2] = v;
  }
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < 3; ++k)
      pal6[3 * i + k] = (unsigned char)(c[i][k] >> 2);
}

namespace {

// The loader names the edited file in its locked-file message.
class editorhooks : public passhooks {
public:
  const char* editor_file_name() override { return Pstate ? Pstate->editorfile : ""; }
};
editorhooks Editorhooks;

} // namespace

static void run_editor() {
  // Set around the whole call, so that the early returns inside editor() clear it as well.
  Editorrunning = true;
  editor();
  Editorrunning = false;
}

void editor_install() {
  // The palette is built once and kept, so a later call uses the same object again.
  if (!Peditorpal) {
    unsigned char pal6[PALBYTES];
    editor_palette_table(pal6);
    Peditorpal = new (std::nothrow) paletta(pal6);
    if (!Peditorpal) {
      hiba("Sorry, out of memory!");
      return;
    }
  }
  // A second pointer to the same palette, not a second owner; editor_reset clears it before the
  // palette is deleted.
  Pdialogpal = Peditorpal;
  dialog_install();
  if (Loadhooks != &Editorhooks) {
    Editorhooks.inner = Loadhooks;
    Loadhooks = &Editorhooks;
  }
  // Set last, when the palette and the message hooks it relies on are in place.
  Editorhook = run_editor;
}

void editor_reset() {
  Editorlog.clear();
  Editing = editorloop();
  infobox_reset();
  Leftwas = Rightwas = false;
  Editorhook = nullptr;
  Pdialogpal = nullptr;
  // Taking this hook off uncovers the one below it, so dialog_reset, which looks only at the top,
  // belongs after this function.
  if (Loadhooks == &Editorhooks)
    Loadhooks = Editorhooks.inner;
  delete Peditorpal;
  // Back to null, so that the next editor_install builds a new palette instead of using the
  // deleted one.
  Peditorpal = nullptr;
}
