// Building and writing stats.txt and the level packs' statistics texts.
#include "state/stats.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/error.h"
#include "base/files.h"
#include "config/settings.h"
#include "level/levformat.h"

namespace {

// Builds two kinds of statistics text: one from the player state's tables, and one per level pack
// from the tables stored at the end of its level files. Each text is put together in memory with
// CR LF line ends and then handed to write_file_atomic in one piece. A missing time is treated
// differently: the player state's totals add MISSINGTIME for it, while a pack total is given up
// and shown as dashes. For packs, writeallpackstats walks Packtable and calls writepackstats,
// which takes file names from packfiles and tables from read_pack_level. Times are in hundredths
// of a second.
constexpr const char* CRLF = "\r\n";
constexpr int TIMECOLUMN = 12;

void line(std::string& out, const std::string& s = "") {
  out += s;
  out += CRLF;
}

// With column set, pads the text to TIMECOLUMN so that the names after it line up: 8 characters
// get 4 spaces. A longer text is kept whole.
std::string timetext(long t, bool column = true) {
  char buf[IDO2STRINGSIZE];
  ido2string(t, buf, true);
  std::string s = buf;
  if (column && s.size() < std::size_t(TIMECOLUMN))
    s.append(TIMECOLUMN - s.size(), ' ');
  return s;
}

// Takes a fixed-size field that may fill all n bytes without a terminator; strnlen keeps the read
// inside it.
std::string field(const char* s, std::size_t n) { return std::string(s, strnlen(s, n)); }

bool same(const char* a, const char* b) { return std::strncmp(a, b, TOPTENNAMESIZE) == 0; }

// Keeps a very slow time from counting worse than having none.
long capped(long t) { return t < MISSINGTIME ? t : MISSINGTIME; }

// Holds the stored count within the table, so the loops cannot index past it: -1 becomes 0.
int entries(const topten& t) { return std::clamp(int(t.entries), 0, MAXTOPTEN); }

// The player's best single time on a table, or MISSINGTIME.
long player_single(const topten& t, const char* name) {
  // The first match is taken as the player's best, which relies on the table being sorted fastest
  // first.
  for (int i = 0; i < entries(t); ++i)
    if (same(t.names1[i], name))
      return capped(t.times[i]);
  return MISSINGTIME;
}

// As player_single, but the player may stand in either name column.
long player_multi(const topten& t, const char* name) {
  for (int i = 0; i < entries(t); ++i)
    if (same(t.names1[i], name) || same(t.names2[i], name))
      return capped(t.times[i]);
  return MISSINGTIME;
}

long best(const topten& t) { return entries(t) > 0 ? capped(t.times[0]) : MISSINGTIME; }

void tables(std::string& out, const playerstate& s, leveltitle title, bool multi) {
  for (int i = 1; i <= STATSLEVELS; ++i) {
    // Titles are asked for by index from 0 while the heading counts from 1. With no title
    // function, or a null title, the name is left empty.
    const char* name = title ? title(i - 1) : nullptr;
    char head[96];
    std::snprintf(head, sizeof head, "Level %d, %s:", i, name ? name : "");
    line(out);
    line(out, head);
    const topten& t = multi ? s.besttimes[i - 1].multi : s.besttimes[i - 1].single;
    for (int k = 0; k < entries(t); ++k) {
      std::string l = "    " + timetext(t.times[k]) + field(t.names1[k], TOPTENNAMESIZE);
      if (multi)
        l += ", " + field(t.names2[k], TOPTENNAMESIZE);
      line(out, l);
    }
  }
  line(out);
}

} // namespace

std::string statstext(const playerstate& s, leveltitle title) {
  std::string out;
  line(out, "This text file is generated automatically each time you quit the");
  line(out, "mofl program. If you modify this file, you will loose the");
  line(out, "changes next time you run the game. This is only an output file, the");
  line(out, "best times are stored in the STATE.DAT binary file.");
  line(out);
  line(out, "Single player times:");
  tables(out, s, title, false);
  line(out);
  line(out, "Multiplayer times:");
  tables(out, s, title, true);

  // The stored count is bounded by the player slots before it is used as an index.
  int players = std::clamp(int(s.playercount), 0, MAXJATEKOS);
  line(out, "The following are the single player total times for individual players.");
  line(out, "If a player doesn't have a time in the top ten for a level, this");
  line(out, "will add ten minutes to the total time.");
  for (int p = 0; p < players; ++p) {
    const char* name = s.players[p].name;
    long total = 0;
    for (int i = 0; i < STATSLEVELS; ++i)
      total += player_single(s.besttimes[i].single, name);
    line(out, timetext(total) + field(name, PLAYERNAMESIZE));
  }

  line(out);
  line(out, "The following are the combined total times for individual players. For each");
  line(out, "level the best time is choosen of either the player's single player best");
  line(out, "time, or the best multiplayer time where the player was one of the two");
  line(out, "players.");
  line(out, "If a player doesn't have such a time for a level, this will add ten");
  line(out, "minutes to the total time.");
  for (int p = 0; p < players; ++p) {
    const char* name = s.players[p].name;
    long total = 0;
    // The choice is made level by level: 3000 alone and 2500 with a partner count as 2500. Both
    // values are already capped, so a level adds at most MISSINGTIME.
    for (int i = 0; i < STATSLEVELS; ++i)
      total += std::min(player_single(s.besttimes[i].single, name), player_multi(s.besttimes[i].multi, name));
    line(out, timetext(total) + field(name, PLAYERNAMESIZE));
  }

  // These totals take the top entry of each table, whoever set it.
  long single = 0, combined = 0;
  for (int i = 0; i < STATSLEVELS; ++i) {
    single += best(s.besttimes[i].single);
    combined += std::min(best(s.besttimes[i].single), best(s.besttimes[i].multi));
  }
  line(out);
  line(out, "The following is the anonymous total time of the best single player");
  line(out, "times. If there is no single player time for a level, this will");
  line(out, "add ten minutes to the total time.");
  line(out, timetext(single, false));
  line(out);
  line(out, "The following is the anonymous combined total time of the best");
  line(out, "single or multiplayer times. If there is no single or multiplayer");
  line(out, "time for a level, this will add ten minutes to the total time.");
  line(out, timetext(combined, false));
  line(out);
  return out;
}

// The text is complete before the file is written; a failed write is reported through hiba.
void writestats(const playerstate& s, leveltitle title) {
  std::string text = statstext(s, title);
  if (!write_file_atomic(STATS_FILE, text.data(), text.size()))
    hiba("Could not open STATS.TXT for writing!");
}

namespace {

constexpr const char* PACKDIR = "lev";
constexpr const char* PACKPREFIX = "lev/";

// Accepts 4 to 12 characters ending in .lev in any case, so up to eight characters may stand
// before the extension.
bool lev_name(const std::string& n) {
  if (n.size() < 4 || n.size() > 12)
    return false;
  std::string ext = n.substr(n.size() - 4);
  // The cast matters because tolower is undefined for negative char values.
  for (char& c : ext)
    c = char(std::tolower((unsigned char)c));
  return ext == ".lev";
}

// Changes only the letters a to z, whatever the locale; other bytes stay as they are.
std::string capitals(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z')
      c = char(c - 32);
  return s;
}

// Closes the file on every return path of read_pack_level. It must not be copied, or both copies
// would close the same file.
struct fileguard {
  std::FILE* f;
  ~fileguard() {
    if (f)
      std::fclose(f);
  }
};

// The name and the single-player table of a pack level; false when the file is
// not a level with a readable best-times trailer.
bool read_pack_level(const std::string& path, std::string& name, topten& single) {
  // Read as every level is, so an installed level that the listing shows is found too.
  fileguard g{fopen_ci(path.c_str(), "rb")};
  if (!g.f)
    return false;
  char magic[5];
  if (std::fread(magic, 1, 5, g.f) != 5 || std::memcmp(magic, LEV_MAGIC14, 5) != 0)
    return false;
  constexpr long NAMEOFFSET = 43;
  constexpr std::size_t NAMEBYTES = 50;
  char levelname[NAMEBYTES];
  if (std::fseek(g.f, NAMEOFFSET, SEEK_SET) != 0 || std::fread(levelname, 1, NAMEBYTES, g.f) != NAMEBYTES)
    return false;
  // The trailer is the table block followed by a 4-byte end mark, 688 + 4 = 692 bytes.
  constexpr long TAIL = long(sizeof(toptenblokk)) + 4;
  std::uint8_t tail[TAIL];
  // Seeking back from the end fails on a file shorter than the trailer, which is then refused.
  if (std::fseek(g.f, -TAIL, SEEK_END) != 0 || std::fread(tail, 1, TAIL, g.f) != std::size_t(TAIL))
    return false;
  std::int32_t end;
  // The end mark is compared as stored, before lev_titkosit changes the block in front of it.
  std::memcpy(&end, tail + sizeof(toptenblokk), 4);
  if (end != LEV_TOPTENEND)
    return false;
  lev_titkosit(tail, sizeof(toptenblokk));
  toptenblokk b;
  std::memcpy(&b, tail, sizeof b);
  // Refused rather than clamped, because writepackstats uses the count directly as its loop bound.
  if (b.single.entries < 0 || b.single.entries > MAXTOPTEN)
    return false;
  // The outputs are set only once every check has passed.
  name = field(levelname, NAMEBYTES);
  single = b.single;
  return true;
}

// One player's running sum over the pack. levels counts the levels where the player has a time;
// lost, once set, is never cleared.
struct packname {
  std::string name;
  long long total = 0;
  int levels = 0;
  bool lost = false;
};

// "--:--:--:--", "mm:ss:cc" below an hour, else "hh:mm:ss:cc".
std::string packtotal(long long t, bool lost) {
  if (lost)
    return "--:--:--:--";
  char buf[64];
  // 754321 gives h = 2, m = 125 % 60 = 5, s = 7543 % 60 = 43 and c = 21, shown as 02:05:43:21.
  long long h = t / 360000, m = (t / 6000) % 60, s = (t / 100) % 60, c = t % 100;
  if (h == 0)
    std::snprintf(buf, sizeof buf, "%02lli:%02lli:%02lli", m, s, c);
  else
    std::snprintf(buf, sizeof buf, "%02lli:%02lli:%02lli:%02lli", h, m, s, c);
  return buf;
}

} // namespace

// Returns an empty list unless the pattern starts with PACKPREFIX and the rest passes plain_name.
std::vector<packfile> packfiles(const char* pattern) {
  std::vector<packfile> out;
  if (!pattern || std::strncmp(pattern, PACKPREFIX, std::strlen(PACKPREFIX)) != 0)
    return out;
  const char* rest = pattern + std::strlen(PACKPREFIX);
  if (!plain_name(rest))
    return out;
  for (const std::string& n : list_dir(PACKDIR, rest)) {
    if (out.size() >= std::size_t(PACKMAXFILES))
      break;
    // The capitals are for showing and sorting; the name as listed is kept for opening the file.
    if (plain_name(n.c_str()) && lev_name(n))
      out.push_back({capitals(n), n});
  }
  // This order decides the level numbers in the pack's text.
  std::sort(out.begin(), out.end(), [](const packfile& a, const packfile& b) { return a.shown < b.shown; });
  return out;
}

// False when the output name is refused, no level file matches or the write fails.
bool writepackstats(const char* statsfile, const char* pattern) {
  if (!statsfile || !plain_name(statsfile))
    return false;
  std::vector<packfile> files = packfiles(pattern);
  if (files.empty())
    return false;
  std::string out;
  line(out, "This text file is generated automatically each time you quit the mofl program. If you "
            "modify this file, you will loose the changes next time you run the game. This is only an "
            "output file, the best times are stored in the LEV files.");
  line(out);
  line(out);

  std::vector<packname> names;
  long long anonymous = 0;
  bool anonymous_lost = false;
  int level = 0;
  for (const packfile& f : files) {
    std::string title;
    topten t;
    // A file that cannot be read gets no number, so level counts just the tables used so far.
    if (!read_pack_level(std::string(PACKPREFIX) + f.ondisk, title, t))
      continue;
    ++level;
    char head[96];
    std::snprintf(head, sizeof head, "Level %i, %s:", level, title.c_str());
    line(out, head);
    int n = t.entries;
    // The average is shown only for a full table held by a single name.
    bool onename = n == MAXTOPTEN;
    long long sum = 0;
    for (int i = 0; i < n; ++i) {
      onename = onename && same(t.names1[i], t.names1[0]);
      sum += t.times[i];
    }
    for (int i = 0; i < n; ++i) {
      long long tm = t.times[i];
      char buf[64];
      // Minutes are not wrapped into hours here: 360000 prints as 60:00:00.
      std::snprintf(buf, sizeof buf, "    %02lli:%02lli:%02lli    ", tm / 6000, (tm / 100) % 60, tm % 100);
      std::string l = buf + field(t.names1[i], TOPTENNAMESIZE);
      if (onename && i == n - 1) {
        // The sum of ten times in hundredths equals their average in thousandths, so no division
        // by ten is needed. Ten times of 4512 sum to 45120, shown as 00:45:120.
        std::snprintf(buf, sizeof buf, "    Average: %02lli:%02lli:%03lli", sum / 60000, (sum % 60000) / 1000,
                      sum % 1000);
        l += buf;
      }
      line(out, l);
    }
    line(out);

    for (int i = 0; i < n; ++i) {
      // Only a name's first entry in the table counts towards its total. Names that agree in their
      // first PACKNAMECOMPARE characters are one player.
      bool first = true;
      for (int j = 0; j < i && first; ++j)
        first = std::strncmp(t.names1[j], t.names1[i], PACKNAMECOMPARE) != 0;
      if (!first)
        continue;
      auto it = std::find_if(names.begin(), names.end(), [&](const packname& p) {
        return std::strncmp(p.name.c_str(), t.names1[i], PACKNAMECOMPARE) == 0;
      });
      if (it == names.end()) {
        // Once the list is full new names are left out, but those already in it go on adding up.
        if (names.size() >= std::size_t(PACKMAXNAMES))
          continue;
        names.push_back({field(t.names1[i], TOPTENNAMESIZE)});
        // push_back may move the elements, so the iterator is taken afresh.
        it = names.end() - 1;
      }
      it->total += t.times[i];
      ++it->levels;
    }
    // A player without a time on this level falls behind the level count, and so does one who
    // first appears late: new on level 3 means 1 against 3.
    for (packname& p : names)
      if (p.levels != level)
        p.lost = true;
    // One empty table is enough to give up the anonymous total of the whole pack.
    if (n > 0)
      anonymous += t.times[0];
    else
      anonymous_lost = true;
  }

  line(out, "The following are the single player total times for individual players. If a player doesn't "
            "have a time in the top ten for a level, his total time isn't calculated.");
  // Names start at column 12 either way: 8 characters and four spaces, or 11 characters, hours or
  // dashes, and one space.
  for (const packname& p : names)
    line(out, packtotal(p.total, p.lost) + (p.lost || p.total >= 360000 ? " " : "    ") + p.name);
  line(out);
  line(out, "The following is the anonymous total time of the best single player times. If there is no "
            "single player time for a level, the total time isn't calculated.");
  line(out, packtotal(anonymous, anonymous_lost));
  return write_file_atomic(statsfile, out.data(), out.size());
}

// The first row with an empty pattern ends the table, while a row without a statistics file is
// just skipped. Results are ignored, so a pack that fails does not hold up the next.
void writeallpackstats() {
  for (const packrow& r : Packtable) {
    if (r.pattern[0] == 0)
      break;
    std::string stats = field(r.stats_file, PACKSTATSSIZE);
    if (stats.empty())
      continue;
    writepackstats(stats.c_str(), field(r.pattern, PACKPATTERNSIZE).c_str());
  }
}
