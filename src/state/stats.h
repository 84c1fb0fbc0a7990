// The statistics texts written when the game is left: stats.txt and one text per level pack.
#pragma once

#include <string>
#include <vector>

#include "state/state.h"

constexpr int STATSLEVELS = 54;            // internal levels counted: all but the last
constexpr long MISSINGTIME = 60000;        // ten minutes: what a level without a time adds
constexpr int PACKMAXFILES = 256;          // level files one pack text lists
constexpr int PACKMAXNAMES = 64;           // players one pack text keeps totals for
constexpr int PACKNAMECOMPARE = 8;         // characters that tell two pack names apart
constexpr const char* STATS_FILE = "stats.txt";

// The title of internal level index 0 .. STATSLEVELS - 1.
using leveltitle = const char* (*)(int index);

// The text of stats.txt for the record, CR LF line ends.
std::string statstext(const playerstate& s, leveltitle title);
// Writes stats.txt; a file that cannot be written is the error stop.
void writestats(const playerstate& s, leveltitle title);

// The names a pack pattern ("lev/" + name pattern) lists, in capitals, sorted, at most
// PACKMAXFILES; each paired with the name on disk. Empty for a pattern outside "lev/".
struct packfile {
  std::string shown;  // in capitals: what sorts and what the text is built from
  std::string ondisk;
};
std::vector<packfile> packfiles(const char* pattern);

// Writes the statistics text of one pack into statsfile from the best times in its
// level files. Nothing is written when the pattern lists no file; nothing is ever
// reported. False when no text was written.
bool writepackstats(const char* statsfile, const char* pattern);
// writepackstats for every row of the pack table that names a statistics file.
void writeallpackstats();
