// The player screens: the chooser of players, name entry, new players and deleting them.
#include "menu/players.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/error.h"
#include "base/frame.h"
#include "menu/chooser.h"
#include "menu/menuframe.h"
#include "menu/textlist.h"
#include "platform/keyboard.h"
#include "state/state.h"

// Decides which stored players are player A and player B, and adds or deletes players in the
// state. choose_first_player starts the path: the chooser when players exist, otherwise
// new_player, which gets its name through name_entry and type_name. The optionsmode flag passes
// down the calls and settles what Escape does: go back, or end the game through leallitas.
static playerstate& state() {
  if (!Pstate)
    belsohiba("players: no player state");
  return *Pstate;
}

// Only letters and digits reach a name: it may become part of a file name.
static bool name_char(int c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool type_name(const char* prompt, char* name, int maxlen, void (*shown)(const szoveglista&)) {
  std::string typed;
  szoveglista list;
  // Has to run after each change of typed, as the frames draw the list and not the string. Keys
  // that change nothing skip it.
  auto build = [&] {
    std::string line = typed + "_";
    list.clear();
    list.addcentred(prompt, 320, 180);
    list.addcentred(line.c_str(), 320, 240);
  };
  build();
  if (shown)
    shown(list);
  mk_emptychar();
  for (;;) {
    while (mk_kbhit()) {
      int c = mk_getextchar();
      if (c == KEY_ESC)
        return false;
      if (c == KEY_ENTER && !typed.empty()) {
        // The length limit below keeps typed within maxlen, so the copy with its closing zero fits
        // maxlen + 1 bytes.
        std::memcpy(name, typed.c_str(), typed.size() + 1);
        return true;
      }
      if (c == KEY_BACKSPACE && !typed.empty())
        typed.pop_back();
      else if (name_char(c) && (int)typed.size() < maxlen)
        typed += (char)c;
      else
        continue;
      build();
    }
    menuframe(&list, true);
  }
}

int name_entry(char* name, bool optionsmode) {
  if (type_name("Please enter your name:", name, MAXPLAYERNAME))
    return 1;
  if (!optionsmode)
    leallitas();
  return 0;
}

static void set_current(char* field, const char* name) {
  std::snprintf(field, STATEPLAYERSIZE, "%.*s", STATEPLAYERSIZE - 1, name);
}

void new_player(bool b, bool optionsmode) {
  playerstate& s = state();
  if (s.playercount >= MAXPLAYERCOUNT) {
    hiba("Sorry, no more players can get onto the list!");
    return;
  }
  if (Maxrubrikaszam < NAMEROWSNEEDED) {
    belsohiba("new_player: too few rows for the player chooser");
    return;
  }
  char name[MAXPLAYERNAME + 1];
  if (name_entry(name, optionsmode)) {
    // Must be read before addplayer, while the count still tells whether the list was empty.
    bool first = s.playercount == 0;
    s.addplayer(name);
    if (first || !b)
      set_current(s.playera, name);
    if (first || b)
      set_current(s.playerb, name);
  }
  // Reached with no players when the last one was deleted in options mode and the name entry was
  // then left with Escape.
  if (s.playercount == 0)
    leallitas();
}

void choose_player(bool b, bool optionsmode) {
  playerstate& s = state();
  // -1 asks for the row of the present player to be looked up. After a delete the row is already
  // set and the lookup is skipped.
  int current = -1;
  for (;;) {
    // Row 0 is "Create New Player", so player i stands on row i + 1 and one row more than the
    // players is needed.
    if (s.playercount + 1 > Maxrubrikaszam) {
      belsohiba("choose_player: too few rows");
      return;
    }
    std::snprintf(Rubrikak[0], ROWSIZE, "Create New Player");
    for (int i = 0; i < s.playercount; ++i)
      std::snprintf(Rubrikak[i + 1], ROWSIZE, "%.*s", PLAYERNAMESIZE - 1, s.players[i].name);
    if (current < 0) {
      const char* who = b ? s.playerb : s.playera;
      // Stays on "Create New Player" when the present name matches no player.
      current = 0;
      for (int i = 0; i < s.playercount; ++i)
        if (std::strncmp(s.players[i].name, who, STATEPLAYERSIZE) == 0) {
          current = i + 1;
          break;
        }
    }
    valaszt2 c;
    c.bead(s.playercount + 1);
    std::snprintf(c.title, sizeof c.title, "Choose Player");
    c.visible = 11;
    c.x = 200;
    c.y0 = 90;
    c.rowstep = 33;
    c.escapeallowed = 1;
    c.current = current;
    int chosen = c.valassz();
    if (chosen < 0) {
      if (!optionsmode)
        leallitas();
      return;
    }
    if (chosen == 0) {
      new_player(b, optionsmode);
      return;
    }
    if (c.altctrl && optionsmode) {
      // The list stays up after a delete so that the player still chooses.
      s.deleteplayer(chosen - 1);
      // Keeps the cursor within the shorter list: deleting row 3 of three players moves it to row
      // 2, deleting row 1 leaves it on row 1.
      current = chosen <= s.playercount ? chosen : s.playercount;
      continue;
    }
    set_current(b ? s.playerb : s.playera, s.players[chosen - 1].name);
    return;
  }
}

// Neither path runs in options mode, so Escape here ends the game.
void choose_first_player() {
  if (state().playercount > 0)
    choose_player(false, false);
  else
    new_player(false, false);
}
