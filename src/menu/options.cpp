// The Options screen and the controls screens: choosers over the player state, keys taken over on reassignment.
#include "menu/options.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/error.h"
#include "menu/chooser.h"
#include "menu/menuframe.h"
#include "menu/players.h"
#include "menu/textlist.h"
#include "platform/keyboard.h"
#include "platform/sound/sound.h"
#include "play/load/loadlevel.h"
#include "state/state.h"

// Edits the settings and keys directly in the player state, so a change counts at once. The
// chooser screens share one pattern: write the rows into Rubrikak and Secondcolumn, run a new
// valaszt2 over them, act on the chosen row and start again, until valassz returns a negative
// number. Screens opened from one another overwrite the same rows, which is why they are written
// anew on each pass. A new key goes from wait_for_key to assign_key, and key_text supplies the
// name shown for it.
void key_text(int code, char out[KEYNAMESIZE]) {
  if (code == 0) {
    std::snprintf(out, KEYNAMESIZE, "???");
    return;
  }
  const char* name = mk_keyname(code);
  if (name)
    std::snprintf(out, KEYNAMESIZE, "%s", name);
  else
    std::snprintf(out, KEYNAMESIZE, "Key code: %d", code);
}

static playerstate& state() {
  if (!Pstate)
    belsohiba("options: no player state");
  return *Pstate;
}

// The pointers lead into the player state itself, so writing through them changes it. KEYFIELDS
// must stay 2 * STATEKEYS + 3, or the last entries fall outside the array.
void key_fields(std::int32_t* fields[KEYFIELDS]) {
  playerstate& s = state();
  for (int i = 0; i < STATEKEYS; ++i) {
    fields[i] = &s.keysa[i];
    fields[STATEKEYS + i] = &s.keysb[i];
  }
  fields[2 * STATEKEYS] = &s.keybigger;
  fields[2 * STATEKEYS + 1] = &s.keysmaller;
  fields[2 * STATEKEYS + 2] = &s.keyscreenshot;
}

void assign_key(std::int32_t* field, int code) {
  std::int32_t* fields[KEYFIELDS];
  key_fields(fields);
  for (std::int32_t* f : fields)
    if (f != field && *f == code)
      *f = 0;
  *field = code;
}

static void setrow(int i, const char* label, const char* value) {
  std::snprintf(Rubrikak[i], ROWSIZE, "%s", label);
  std::snprintf(Secondcolumn[i], ROWSIZE, "%s", value);
}

static void setkeyrow(int i, const char* label, int code) {
  char name[KEYNAMESIZE];
  key_text(code, name);
  setrow(i, label, name);
}

// Waits for a held key for one row: "_" shows meanwhile; Escape keeps the old key.
// fill writes the rows of the list as they stand.
template <class Fill>
static void wait_for_key(int row, std::int32_t* field, Fill fill, void (*geometry)(valaszt2&, int)) {
  // fill has to run before the "_" is written, since it rewrites this row's value too. The "_" is
  // not taken back here: both callers fill their rows again at the top of their loops.
  int k = fill();
  std::snprintf(Secondcolumn[row], ROWSIZE, "_");
  valaszt2 c;
  c.bead(k, 1);
  geometry(c, row);
  c.valassz(nullptr, 0, true);
  for (;;) {
    // Checked ahead of the scan, so Escape wins over another key held at the same time.
    if (mk_getstate(SC_ESC))
      return;
    // Starts at 1 because 0 stands for no key. Of two keys held together the one with the lower
    // code is taken.
    for (int code = 1; code < 256; ++code) {
      // Enter is passed over like Escape, so neither can be assigned to a function from this
      // screen.
      if (code == SC_ESC || code == SC_ENTER || !mk_getstate(code))
        continue;
      assign_key(field, code);
      return;
    }
    c.redraw();
  }
}

// --- Options ---

enum optionrow { PLAYMODE, FLAGTAG, PLAYERA, PLAYERB, SOUND, SOUNDOPT, ANIMMENUS, DETAIL, ANIMOBJECTS, SWAPBIKES, CONTROLS };

// Flag Tag has a row only in multiplayer, which moves the rows after it: "Player A:" is row 1 in
// single player and row 2 in multiplayer. A row number therefore has to be looked up in this
// vector before it means an option.
static std::vector<optionrow> option_rows() {
  std::vector<optionrow> r = {PLAYMODE};
  if (!state().singleplayer)
    r.push_back(FLAGTAG);
  for (optionrow o : {PLAYERA, PLAYERB, SOUND, SOUNDOPT, ANIMMENUS, DETAIL, ANIMOBJECTS, SWAPBIKES, CONTROLS})
    r.push_back(o);
  return r;
}

static void option_row(int i, optionrow o) {
  playerstate& s = state();
  char name[STATEPLAYERSIZE + 1];
  switch (o) {
  case PLAYMODE: setrow(i, "Play mode:", s.singleplayer ? "Single Player" : "Multiplayer"); break;
  case FLAGTAG: setrow(i, "Flag Tag:", s.flagtag ? "On" : "Off"); break;
  case PLAYERA:
    // The precision stops the read at the end of the field even if no closing zero is there; name
    // has one byte more for its own.
    std::snprintf(name, sizeof name, "%.*s", STATEPLAYERSIZE, s.playera);
    setrow(i, "Player A:", name);
    break;
  case PLAYERB:
    std::snprintf(name, sizeof name, "%.*s", STATEPLAYERSIZE, s.playerb);
    setrow(i, "Player B:", name);
    break;
  case SOUND: setrow(i, "Sound:", s.sound ? "Enabled" : "Disabled"); break;
  case SOUNDOPT: setrow(i, "Sound Optimization:", s.soundcompatible ? "Compatibility" : "Best Quality"); break;
  case ANIMMENUS: setrow(i, "Animated Menus:", s.animmenus ? "Yes" : "No"); break;
  case DETAIL: setrow(i, "Video Detail:", s.highdetail ? "High" : "Low"); break;
  case ANIMOBJECTS: setrow(i, "Animated Objects:", s.animobjects ? "Yes" : "No"); break;
  // The stored word means the opposite of the label: 0 shows "Yes".
  case SWAPBIKES: setrow(i, "Swap Bikes:", s.keepbikes ? "No" : "Yes"); break;
  case CONTROLS: setrow(i, "Customize Controls ...", ""); break;
  }
}

// A nonzero word of whatever value counts as on and becomes 0; only 0 becomes 1.
static void toggle(std::int32_t& word) { word = word ? 0 : 1; }

static void sound_notice() {
  szoveglista list;
  list.addcentred("You modified the sound buffer", 320, 140);
  list.addcentred("optimization! As you already", 320, 190);
  list.addcentred("used the sound in this session,", 320, 240);
  list.addcentred("this will only take effect", 320, 290);
  list.addcentred("if you restart the game.", 320, 340);
  mk_emptychar();
  for (;;) {
    // Takes all waiting keys before the next frame; those other than Escape and Enter are dropped.
    while (mk_kbhit()) {
      int c = mk_getextchar();
      if (c == KEY_ESC || c == KEY_ENTER)
        return;
    }
    menuframe(&list, true);
  }
}

void options_screen() {
  playerstate& s = state();
  // Remembered to compare on leaving, so switching the option there and back brings no notice.
  const std::int32_t soundopt = s.soundcompatible;
  int current = 0;
  for (;;) {
    // Play mode is the one choice that changes the number of rows, and it is row 0 itself, so
    // current still points at the same option after the rebuild.
    std::vector<optionrow> rows = option_rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      option_row((int)i, rows[i]);
    valaszt2 c;
    c.bead((int)rows.size(), 1);
    std::snprintf(c.title, sizeof c.title, "Options");
    c.visible = 11;
    c.x = 72;
    c.y0 = 77;
    c.rowstep = 36;
    c.columnx = 390;
    c.escapeallowed = 1;
    c.current = current;
    int chosen = c.valassz();
    if (chosen < 0)
      break;
    current = chosen;
    switch (rows[(std::size_t)chosen]) {
    case PLAYMODE: toggle(s.singleplayer); break;
    case FLAGTAG: toggle(s.flagtag); break;
    // Options mode makes Escape in the player chooser return here instead of ending the game.
    case PLAYERA: choose_player(false, true); break;
    case PLAYERB: choose_player(true, true); break;
    case SOUND: toggle(s.sound); break;
    case SOUNDOPT: toggle(s.soundcompatible); break;
    case ANIMMENUS:
      toggle(s.animmenus);
      // Animatedmenus is a separate copy of the setting, so it has to follow the state word here.
      Animatedmenus = s.animmenus != 0;
      break;
    case DETAIL:
      toggle(s.highdetail);
      // The terrain of the next ride is built for the new detail.
      releaselevel();
      break;
    case ANIMOBJECTS: toggle(s.animobjects); break;
    case SWAPBIKES: toggle(s.keepbikes); break;
    case CONTROLS: customize_controls(); break;
    }
  }
  // The sound buffer is made once, when the sound first starts.
  if (s.soundcompatible != soundopt && Soundstarted)
    sound_notice();
}

// --- Controls ---

static void controls_geometry(valaszt2& c, int current) {
  c.visible = 10;
  c.x = 60;
  c.y0 = 86;
  c.rowstep = 40;
  c.columnx = 400;
  c.escapeallowed = 1;
  c.current = current;
}

static int controls_rows() {
  playerstate& s = state();
  setrow(0, "Reset all controls to default", "");
  setrow(1, "Customize Player A", "");
  setrow(2, "Customize Player B", "");
  setkeyrow(3, "Inc. Screen Size", s.keybigger);
  setkeyrow(4, "Dec. Screen Size", s.keysmaller);
  setkeyrow(5, "Make a Screenshot", s.keyscreenshot);
  return 6;
}

// Used for both the chooser and the wait for a key, so the list keeps its place and title while
// "_" is shown.
static void controls_titled(valaszt2& c, int current) {
  controls_geometry(c, current);
  std::snprintf(c.title, sizeof c.title, "Customize controls");
}

// The rows of the player key screen, in screen order, and the key record's slot of each.
static const char* const KEYLABELS[PLAYERKEYS] = {"Throttle", "Brake", "Rotate left", "Rotate right",
                                                  "Change direction", "Toggle Navigator", "Toggle Time",
                                                  "Toggle Show/Hide"};
// Rows 2 and 3 are crossed: "Rotate left" uses slot 3 and "Rotate right" slot 2. Showing and
// assigning must both go through this table, or a key would land on the other rotation.
static const int KEYSLOT[PLAYERKEYS] = {0, 1, 3, 2, 4, 5, 6, 7};

// wait_for_key calls its fill without arguments and its geometry with only chooser and row, so the
// player reaches them through this variable. player_keys sets it before either runs.
static bool Keyplayerb = false; // the player whose key screen is open

int player_key_rows(bool b) {
  playerstate& s = state();
  const std::int32_t* keys = b ? s.keysb : s.keysa;
  for (int i = 0; i < PLAYERKEYS; ++i)
    setkeyrow(i, KEYLABELS[i], keys[KEYSLOT[i]]);
  return PLAYERKEYS;
}

static int open_player_key_rows() { return player_key_rows(Keyplayerb); }

static void player_key_titled(valaszt2& c, int current) {
  controls_geometry(c, current);
  std::snprintf(c.title, sizeof c.title, "Customize Player %c", Keyplayerb ? 'B' : 'A');
}

static void player_keys(bool b) {
  int current = 0;
  for (;;) {
    Keyplayerb = b;
    int k = player_key_rows(b);
    valaszt2 c;
    c.bead(k, 1);
    player_key_titled(c, current);
    int chosen = c.valassz();
    if (chosen < 0)
      return;
    current = chosen;
    std::int32_t* keys = b ? state().keysb : state().keysa;
    // chosen is a screen row; KEYSLOT turns it into the same slot that player_key_rows displayed
    // there.
    wait_for_key(chosen, &keys[KEYSLOT[chosen]], open_player_key_rows, player_key_titled);
  }
}

void customize_controls() {
  int current = 0;
  for (;;) {
    int k = controls_rows();
    valaszt2 c;
    c.bead(k, 1);
    controls_titled(c, current);
    int chosen = c.valassz();
    if (chosen < 0)
      return;
    current = chosen;
    playerstate& s = state();
    switch (chosen) {
    case 0:
      // All key fields are replaced together, so no old key is left that assign_key would have to
      // clear.
      for (int i = 0; i < STATEKEYS; ++i) {
        s.keysa[i] = DEFKEYS_A[i];
        s.keysb[i] = DEFKEYS_B[i];
      }
      s.keybigger = DEFKEY_INCSCREEN;
      s.keysmaller = DEFKEY_DECSCREEN;
      s.keyscreenshot = DEFKEY_SCREENSHOT;
      break;
    case 1:
    case 2: player_keys(chosen == 2); break;
    // These case numbers are the row numbers written by controls_rows and must change along with
    // them.
    case 3: wait_for_key(3, &s.keybigger, controls_rows, controls_titled); break;
    case 4: wait_for_key(4, &s.keysmaller, controls_rows, controls_titled); break;
    case 5: wait_for_key(5, &s.keyscreenshot, controls_rows, controls_titled); break;
    }
  }
}

// Shows fixed text: the keys listed do not follow what the player state holds.
void controls_help() {
  static const char* const PAIRS[][2] = {{"UP", "- Accelerate"},         {"DOWN", "- Block Wheels"},
                                         {"LEFT", "- Rotate AntiClockwise"}, {"RIGHT", "- Rotate Clockwise"},
                                         {"SPACE", "- Turn Around"},     {"V", "- View Box Toggle"},
                                         {"T", "- Time Display Toggle"}};
  szoveglista list;
  list.addcentred("Default controls:", 320, 20);
  for (int i = 0; i < 7; ++i) {
    // The seven pairs stand 32 pixels apart, from y 80 to 272, above the closing lines at 368.
    list.add(PAIRS[i][0], 90, 80 + 32 * i);
    list.add(PAIRS[i][1], 220, 80 + 32 * i);
  }
  list.addcentred("After you have eaten all the fruits,", 320, 368);
  list.addcentred("touch the flower!", 320, 400);
  mk_emptychar();
  for (;;) {
    while (mk_kbhit()) {
      int c = mk_getextchar();
      if (c == KEY_ESC || c == KEY_ENTER)
        return;
    }
    menuframe(&list, true);
  }
}
