// The player state: best times of the internal levels, players and progress, options, keys, last files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "level/topten.h"

constexpr int STATELEVELS = 90;        // best-times and skip slots (internal levels 1 to 90)
constexpr int MAXJATEKOS = 50;         // player slots
constexpr int MAXPLAYERCOUNT = MAXJATEKOS - 1; // players in use at most; one slot stays free
constexpr int MAXPLAYERNAME = 8;       // characters of a player name
constexpr int PLAYERNAMESIZE = 16;     // the name field of a player record
constexpr int STATEPLAYERSIZE = 15;    // the player A and player B fields
constexpr int STATEFILENAMESIZE = 20;  // the editor and external file name fields
constexpr int STATEKEYS = 8;           // ride keys of one player
static_assert(MAXPLAYERNAME < STATEPLAYERSIZE && STATEPLAYERSIZE == TOPTENNAMESIZE);
static_assert(MAXPLAYERCOUNT >= 1);

constexpr const char* STATE_FILE = "state.dat";
constexpr const char* MERGE_FILE = "merge.dat";

// One player, byte for byte as stored.
struct playerrec {
  char name[PLAYERNAMESIZE];                // 1 to 8 letters or digits
  std::uint8_t skipped[STATELEVELS];        // 1: the level was skipped, not finished
  std::uint8_t pad[2];
  std::int32_t levelsreached;               // finished or skipped; the next level's index
  std::int32_t currentlevel;                // index the level list was last left at
};
static_assert(sizeof(playerrec) == 116, "the player record is stored byte for byte");

// The file: each field a block of its own, scrambled on its own, then the plain end code.
constexpr std::int32_t STATE_VERSION = 200;
constexpr std::size_t STATEBLOCKS[] = {
    4,                                   // version
    sizeof(toptenblokk) * STATELEVELS,   // best times
    sizeof(playerrec) * MAXJATEKOS,         // players
    4,                                   // player count
    STATEPLAYERSIZE, STATEPLAYERSIZE,    // player A, player B
    4, 4, 4, 4, 4, 4, 4, 4,              // the eight options
    4 * STATEKEYS, 4 * STATEKEYS,        // keys of A and B
    4, 4, 4,                             // larger view, smaller view, screenshot
    STATEFILENAMESIZE, STATEFILENAMESIZE // editor file, external file
};
constexpr int STATEBLOCKCOUNT = int(sizeof STATEBLOCKS / sizeof STATEBLOCKS[0]);
constexpr std::size_t STATEFILESIZE = 67910;
static_assert(STATEBLOCKS[1] == 61920 && STATEBLOCKS[2] == 5800);

// The block scrambler of the state file; the same call scrambles and unscrambles.
// The key stream starts afresh at every call.
void state_scramble(std::uint8_t* buf, std::size_t n);

class playerstate {
public:
  toptenblokk besttimes[STATELEVELS];  // per internal level: single, then multiplayer
  playerrec players[MAXJATEKOS];          // slots 0 .. playercount - 1 are in use
  std::int32_t playercount;
  char playera[STATEPLAYERSIZE];       // the single player, and A with two players
  char playerb[STATEPLAYERSIZE];
  std::int32_t sound;                  // 1 sound enabled
  std::int32_t soundcompatible;        // 1 "Compatibility", 0 "Best Quality"
  std::int32_t singleplayer;           // 1 one player, 0 two players
  std::int32_t flagtag;                // 1 Flag Tag with two players
  std::int32_t keepbikes;              // 1 each keeps his bike: "Swap Bikes: No" on the Options screen
  std::int32_t highdetail;             // 1 video detail "High"
  std::int32_t animobjects;            // 1 objects are animated
  std::int32_t animmenus;              // 1 the menu background is animated
  std::int32_t keysa[STATEKEYS];       // throttle, brake, rotate right, rotate left, turn,
  std::int32_t keysb[STATEKEYS];       // navigator, time, show/hide
  std::int32_t keybigger, keysmaller, keyscreenshot;
  char editorfile[STATEFILENAMESIZE];   // level last opened or saved in the editor
  char externalfile[STATEFILENAMESIZE]; // level last chosen among the user's files

  // Not stored: the small game view (zoom 30). Nothing sets it; a ride reads it.
  std::int32_t smallview = 0;

  // The defaults, then the file (STATE_FILE when null): read when it exists, else
  // the defaults are written to it at once. A damaged file is an error stop.
  explicit playerstate(const char* name = nullptr);
  playerstate(const playerstate&) = delete;
  playerstate& operator=(const playerstate&) = delete;

  void defaults();
  // Writes the whole record to STATE_FILE through a temporary file; a record that came
  // from a damaged file is never written.
  void save();
  // Reads the version and the best times of STATE_FILE again over those in memory.
  // A file that is gone leaves memory as it is.
  void reload_besttimes();
  // Slot of the player of this name (exact comparison, all slots); none: internal error.
  int getjatekosindex(const char* name) const;

  // A new player with no progress in the next free slot; its slot. With
  // MAXPLAYERCOUNT players already: the error stop. A name that is not 1 to 8
  // letters and digits: internal error.
  int addplayer(const char* name);
  // Removes a player, moving the later ones down; A or B on it become slot 0's
  // player. Nothing happens to the last player left.
  void deleteplayer(int index);

  // Merges the best times of another state file (MERGE_FILE when null) when it
  // exists: reloads ours, merges every table, saves. True when a file was merged.
  bool merge(const char* name = nullptr);

  // The record came from its file whole (or was fresh).
  bool good() const { return readok; }

  // A record of the defaults that touches no file; null when there is no memory.
  static std::unique_ptr<playerstate> blank();

private:
  struct blank_t {};
  explicit playerstate(blank_t);
  bool readok = true;
  void read(const char* name);
  void saveto(const char* name);
  void image(std::uint8_t* out) const;
};

// The one state record of the run; null until start-up has made it.
extern playerstate* Pstate;

// Start-up: makes Pstate from STATE_FILE (an error stop when there is no memory for
// it), merges MERGE_FILE, and hands the internal levels' tables to the level model.
playerstate* state_start();
// Forgets Pstate (tests).
void state_reset();

// Merges table m into s: the ten best of both, duplicates from m dropped.
// multi: the second names count too; otherwise they are taken as empty.
void mergetopten(topten& s, const topten& m, bool multi);
