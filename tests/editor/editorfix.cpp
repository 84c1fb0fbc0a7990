// Bringing the editor up on the headless backend, and the level maker's scripts.
#include "editor/editorfix.h"

#include <cstring>
#include <filesystem>

#include "base/frame.h"
#include "data/qopen.h"
#include "gfx/abc8.h"
#include "level/topol.h"
#include "leveleditor/editor.h"
#include "leveleditor/view.h"
#include "menu/menuhooks.h"
#include "menu/menupics.h"
#include "menu/mainmenu.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "replay/recorder.h"
#include "sim/motor.h"
#include "state/state.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

// Prepares a scratch directory and the game's globals so that the editor runs on the headless
// backend, then feeds it input queued ahead of time. editor_up comes first, an edscript then puts
// mouse and key events on the virtual clock, and run_editor plays them. Boxes from the level model
// pass through a wrapper here into Editorlog, which the counting and dumping helpers at the end
// read.
static void (*Levelbox)(const char* const*, int, bool) = nullptr;

// The level model's boxes go to the log too ("level|" and their lines).
static void logged_levelmessage(const char* const* lines, int count, bool nowait) {
  std::string s = "level";
  for (int i = 0; i < count; ++i)
    s += std::string("|") + lines[i];
  Editorlog.push_back(s);
  if (Levelbox)
    Levelbox(lines, count, nowait);
}

// Call it once for a scratch directory: copy_file without options fails when its target is already
// there.
void editor_up(int reached, int skipped) {
  spit("message.inf", ""); // an internal error tells its own text
  fs::create_directory("lev");
  fs::create_directory("rec");
  fs::create_directory("lgr");
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "lgr" / "default.lgr", "lgr/default.lgr");
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "mofl.res", "mofl.res");
  initqopen();
  display_probe();
  mk_init();
  initmenukep1();
  initmenukep2();
  setresdd();
  ddkesz = true;
  Psmallfont1 = new abc8("kisbetu1.abc");
  Psmallfont2 = new abc8("kisbetu2.abc");
  Psmallfont1->set(1);
  Psmallfont2->set(1);
  playerstate& s = *state_start();
  int i = s.addplayer("Ann");
  std::snprintf(s.playera, sizeof s.playera, "Ann");
  s.players[i].levelsreached = reached;
  // Marks level indexes 0 to skipped - 1, so 2 marks the first two levels.
  for (int k = 0; k < skipped; ++k)
    s.players[i].skipped[k] = 1;
  fizikaallandok();
  make_recorders();
  menu_install();
  flow_install();
  editor_install();
  // Keep this order: the handler is saved before it is replaced, otherwise the wrapper would call
  // itself without end.
  Levelbox = Levelmessage;
  Levelmessage = logged_levelmessage;
  hl().autostep = 1;
  hl().keep_frames = true;
  hl().max_frames = 4;
}

bool run_editor() {
  // A result of -1 means the lambda came back by itself; another value is the code the program
  // ended with.
  int code = exit_code([] {
    Editorrunning = true;
    Editorhook();
    Editorrunning = false;
  });
  if (code != -1)
    std::fprintf(stderr, "the program ended with %d; error.txt \"%s\"; log:\n%s", code, slurp("error.txt").c_str(),
                 log_dump().c_str());
  return code == -1;
}

// zoomfill works on the globals Ptop and View, so the level is swapped in for the call and the old
// pointer put back. View itself stays changed.
viewmap::viewmap(const topol& t) {
  topol* was = Ptop;
  Ptop = const_cast<topol*>(&t);
  zoomfill();
  Ptop = was;
  minx = View.min.x;
  miny = View.min.y;
  scale = View.scale;
}

int viewmap::x(double wx) const { return int((wx - minx) * scale + 107 + 0.5); }
int viewmap::y(double wy) const { return int((wy - miny) * scale + 36 + 0.5); }
vekt2 viewmap::world(int px, int py) const { return vekt2((px - 107) / scale + minx, (py - 36) / scale + miny); }

// Starts 100 after the present time, so a script for a second run must be made after the first has
// ended.
edscript::edscript() : t(hl().now + 100) {}

// With t at 100 the key goes down at 100 and up at 105, and the next action starts at 180.
edscript& edscript::key(gamekey k, std::uint32_t gap) {
  hl().key_down_at(t, k);
  hl().key_up_at(t + 5, k);
  t += gap;
  return *this;
}

// Control is pressed 10 before the key and let go 10 after it, so the key lies wholly inside.
edscript& edscript::ctrl(gamekey k) {
  hl().key_down_at(t, K_LCTRL);
  hl().key_down_at(t + 10, k);
  hl().key_up_at(t + 15, k);
  hl().key_up_at(t + 25, K_LCTRL);
  t += 80;
  return *this;
}

edscript& edscript::text(const char* s) {
  for (; *s; ++s)
    key(scan(*s), 30);
  return *this;
}

edscript& edscript::move(int x, int y) {
  hl().mouse_move_at(t, x, y);
  t += 40;
  return *this;
}

// The move takes 40 first, so the click lands 40 after the old t and the pointer is already there.
edscript& edscript::click(int x, int y, bool left) {
  move(x, y);
  hl().click_at(t, left);
  t += 80;
  return *this;
}

edscript& edscript::leave(bool answer_yes) {
  key(scan('x'), 150);
  if (answer_yes)
    key(scan('y'), 150);
  // A run that lost its way ends when the window goes to the background with nothing left to wake it.
  hl().activate(t + 3000, false);
  return *this;
}

// '1' gives 2, '9' gives 10 and '0' gives 11; 'd', third in its row, gives 30 + 2 = 32. Capitals
// and other characters give 0.
gamekey scan(char c) {
  if (c >= '1' && c <= '9')
    return gamekey(2 + (c - '1'));
  if (c == '0')
    return 11;
  static const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static const int first[] = {16, 30, 44};
  for (int r = 0; r < 3; ++r)
    for (int i = 0; rows[r][i]; ++i)
      if (rows[r][i] == c)
        return gamekey(first[r] + i);
  return 0;
}

// Identifier and header are set to fixed values, so two saves of the same level compare equal byte
// for byte.
std::vector<std::uint8_t> content(const char* name) {
  topol t(name);
  t.identifier = 0;
  t.header = levheader{};
  t.header.hadtopten = true;
  return t.image(false);
}

std::vector<std::string> editor_boxes() {
  std::vector<std::string> v;
  for (const std::string& s : Editorlog)
    if (s.compare(0, 6, "level|") != 0)
      v.push_back(s);
  return v;
}

int logged(const char* start) {
  int n = 0;
  for (const std::string& s : Editorlog)
    n += s.compare(0, std::strlen(start), start) == 0;
  return n;
}

std::string log_dump() {
  std::string s;
  for (const std::string& l : Editorlog)
    s += "  " + l + "\n";
  return s;
}
