// Best-times tables of a level (also stored unchanged in the player state) and time texts.
#pragma once

#include <cstdint>

constexpr int MAXTOPTEN = 10;    // entries of one table
constexpr int TOPTENNAMESIZE = 15; // bytes of one player name, terminator included

struct topten {
  std::int32_t entries;                    // number of valid entries, 0 to 10
  std::int32_t times[MAXTOPTEN];             // hundredths of a second, best first
  char names1[MAXTOPTEN][TOPTENNAMESIZE];   // first (or only) player of each entry
  char names2[MAXTOPTEN][TOPTENNAMESIZE];   // second player of a multiplayer entry
};
static_assert(sizeof(topten) == 344, "topten is stored byte for byte in files");

// The block of a level: the single-player table first, then the multiplayer one.
struct toptenblokk {
  topten single;
  topten multi;
};
static_assert(sizeof(toptenblokk) == 688, "the best-times block of the level file");

constexpr int IDO2STRINGSIZE = 32; // room for the text of any long
// A time in hundredths as "[h:]mm:ss:cc" into out (IDO2STRINGSIZE bytes).
// Without hours, a time of an hour or more shows as 59:59:99. Negative: internal-error stop.
void ido2string(long t, char* out, bool orakkal);
