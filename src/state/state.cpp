// The player state file: defaults, reading with its checks, saving, the best-times reload, the merge.
#include "state/state.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "level/topol.h"

// The blocks are the record's bytes as they lie in memory; the file is little-endian.
static_assert(std::endian::native == std::endian::little);

namespace {

// Scrambler constants and end code of the state file; files of another build cannot be read.
// The running values cycle soon whatever the constants; these cycle late and use every byte value.
constexpr std::int16_t SKEY_A0 = 13461;
constexpr std::int16_t SKEY_B0 = 18594;
constexpr std::int16_t SKEY_M = 7333;
constexpr std::int16_t SKEY_K = 14711;
// Stored and compared as plain bytes; unlike the blocks before it, the end code is not scrambled.
constexpr std::int32_t STATE_ENDCODE = 741825069;

constexpr std::int32_t DEFAULT_KEYSA[STATEKEYS] = {200, 208, 205, 203, 57, 47, 20, 2};
constexpr std::int32_t DEFAULT_KEYSB[STATEKEYS] = {76, 80, 81, 79, 82, 48, 21, 3};
constexpr std::int32_t DEFAULT_BIGGER = 13, DEFAULT_SMALLER = 12, DEFAULT_SCREENSHOT = 23;

constexpr std::size_t blocks_total() {
  std::size_t n = 4; // the end code
  for (std::size_t b : STATEBLOCKS)
    n += b;
  return n;
}
// Ties the block table to the size that saveto allocates for the image.
static_assert(blocks_total() == STATEFILESIZE);

// Where each block after the version lives in a record, in file order.
struct fieldref {
  void* p;
  std::size_t n;
};

// This list is the file layout: read and image both walk it, so adding, dropping or moving an
// entry changes the format for both. The pointers lead into s and are valid only while it lives.
// smallview is not listed and is therefore neither saved nor loaded.
std::vector<fieldref> fields(playerstate& s) {
  std::vector<fieldref> f = {{s.besttimes, sizeof s.besttimes}, {s.players, sizeof s.players},
                             {&s.playercount, 4},               {s.playera, sizeof s.playera},
                             {s.playerb, sizeof s.playerb},     {&s.sound, 4},
                             {&s.soundcompatible, 4},           {&s.singleplayer, 4},
                             {&s.flagtag, 4},                   {&s.keepbikes, 4},
                             {&s.highdetail, 4},                {&s.animobjects, 4},
                             {&s.animmenus, 4},                 {s.keysa, sizeof s.keysa},
                             {s.keysb, sizeof s.keysb},         {&s.keybigger, 4},
                             {&s.keysmaller, 4},                {&s.keyscreenshot, 4},
                             {s.editorfile, sizeof s.editorfile}, {s.externalfile, sizeof s.externalfile}};
  return f;
}

// The search stops after n bytes, so a text that fills its array without a terminator is detected
// without reading past it.
bool terminated(const char* s, std::size_t n) { return std::memchr(s, 0, n) != nullptr; }

bool table_ok(const topten& t) {
  if (t.entries < 0 || t.entries > MAXTOPTEN)
    return false;
  // Names are checked in all slots, but times only in the used ones, because mergetopten leaves -1
  // in the unused.
  for (int i = 0; i < MAXTOPTEN; ++i)
    if (!terminated(t.names1[i], TOPTENNAMESIZE) || !terminated(t.names2[i], TOPTENNAMESIZE))
      return false;
  for (int i = 0; i < t.entries; ++i)
    if (t.times[i] < 0)
      return false;
  return true;
}

// Closes on every way out, the test backend's unwinding stops included.
struct fileguard {
  std::FILE* f;
  ~fileguard() {
    if (f)
      std::fclose(f);
  }
};

bool key_ok(std::int32_t k) { return k >= 0 && k <= 255; }

// What the readers of the record rely on: counts within their arrays, terminated
// texts, key codes of the key table, times that can be shown.
bool record_ok(const playerstate& s) {
  for (const toptenblokk& b : s.besttimes)
    if (!table_ok(b.single) || !table_ok(b.multi))
      return false;
  if (s.playercount < 0 || s.playercount > MAXPLAYERCOUNT)
    return false;
  // Slots past playercount are checked too, since getjatekosindex compares names there as well.
  for (const playerrec& p : s.players)
    if (!terminated(p.name, sizeof p.name) || p.levelsreached < 0 || p.levelsreached > STATELEVELS ||
        p.currentlevel < -1 || p.currentlevel > STATELEVELS) // -1: the list was left at "External File"
      return false;
  if (!terminated(s.playera, sizeof s.playera) || !terminated(s.playerb, sizeof s.playerb) ||
      !terminated(s.editorfile, sizeof s.editorfile) || !terminated(s.externalfile, sizeof s.externalfile))
    return false;
  for (int i = 0; i < STATEKEYS; ++i)
    if (!key_ok(s.keysa[i]) || !key_ok(s.keysb[i]))
      return false;
  return key_ok(s.keybigger) && key_ok(s.keysmaller) && key_ok(s.keyscreenshot);
}

// Writes the low byte first: 0x01020304 becomes 04 03 02 01. Shifting the unsigned copy keeps
// negative values well defined.
void put32(std::uint8_t* p, std::int32_t v) {
  std::uint32_t u = std::uint32_t(v);
  for (int i = 0; i < 4; ++i)
    p[i] = std::uint8_t(u >> (8 * i));
}

// The inverse of put32: bytes 04 03 02 01 give 0x01020304.
std::int32_t get32(const std::uint8_t* p) {
  return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                      std::uint32_t(p[3]) << 24);
}

// Reads one block and unscrambles it; false on a short read.
bool read_block(std::FILE* f, std::uint8_t* out, std::size_t n) {
  if (std::fread(out, 1, n, f) != n)
    return false;
  state_scramble(out, n);
  return true;
}

// Reads the version block; stops when it is short or not ours. False after a stop
// that came back (a second report).
bool read_version(std::FILE* f, const char* name) {
  std::uint8_t v[4];
  if (!read_block(f, v, 4)) {
    hiba("Corrupt file, please delete it!", name);
    return false;
  }
  if (get32(v) != STATE_VERSION) {
    hiba("File version is incorrect!", "Please rename it!", name);
    return false;
  }
  return true;
}

} // namespace

playerstate* Pstate = nullptr;

// XORs the buffer with a byte stream that depends only on the position, so the same call scrambles
// and unscrambles. The stream restarts at each call, so a block must be read back with the same
// boundaries it was written with; joining two blocks in one call would give other bytes.
void state_scramble(std::uint8_t* buf, std::size_t n) {
  // Only the low 16 bits of the running values matter, so they live in 16 bits.
  std::int16_t a = SKEY_A0, b = SKEY_B0;
  for (std::size_t i = 0; i < n; ++i) {
    // The first byte of every block meets the low byte of SKEY_A0: 13461 is 0x3495, so a zero
    // there is stored as 0x95.
    buf[i] ^= std::uint8_t(a & 0xff);
    // The running value can be negative, and the remainder then keeps its sign; making it positive
    // would change the stream and make existing files unreadable.
    std::int16_t r = std::int16_t(a % SKEY_M);
    // Both products fit in a 32-bit int, and the cast through unsigned keeps just their low 16
    // bits.
    b = std::int16_t(std::uint16_t(b + r * SKEY_M));
    a = std::int16_t(std::uint16_t(b * SKEY_K + SKEY_M));
  }
}

void playerstate::defaults() {
  std::memset(besttimes, 0, sizeof besttimes);
  std::memset(players, 0, sizeof players);
  playercount = 0;
  std::memset(playera, 0, sizeof playera);
  std::memset(playerb, 0, sizeof playerb);
  sound = 1;
  soundcompatible = 0;
  singleplayer = 1;
  flagtag = 0;
  keepbikes = 1;
  highdetail = 1;
  animobjects = 1;
  animmenus = 1;
  std::memcpy(keysa, DEFAULT_KEYSA, sizeof keysa);
  std::memcpy(keysb, DEFAULT_KEYSB, sizeof keysb);
  keybigger = DEFAULT_BIGGER;
  keysmaller = DEFAULT_SMALLER;
  keyscreenshot = DEFAULT_SCREENSHOT;
  std::memset(editorfile, 0, sizeof editorfile);
  std::memset(externalfile, 0, sizeof externalfile);
  smallview = 0;
}

// Defaults come first, so the record is complete whatever happens next. A missing file is created
// from them at once; an existing one replaces them only if read accepts it.
playerstate::playerstate(const char* name) {
  defaults();
  if (!name)
    name = STATE_FILE;
  if (!file_exists_ci(name)) {
    saveto(name);
    return;
  }
  read(name);
}

playerstate::playerstate(blank_t) { defaults(); }

// Makes a record with defaults and no file access, the staging copy for read and merge. Returns
// null if memory runs out and the error stop comes back.
std::unique_ptr<playerstate> playerstate::blank() {
  std::unique_ptr<playerstate> p(new (std::nothrow) playerstate(blank_t{}));
  if (!p)
    hiba("Not enough memory for the player state!");
  return p;
}

void playerstate::read(const char* name) {
  // Stays false on every early return below, which makes saveto refuse. A file that failed its
  // checks is thus not overwritten with defaults.
  readok = false;
  fileguard g{fopen_ci(name, "rb")};
  if (!g.f) {
    belsohiba("playerstate: nem nyithato meg", name);
    return;
  }
  // Read into a copy first: the record changes only when the whole file is good.
  std::unique_ptr<playerstate> uj = blank();
  if (!uj || !read_version(g.f, name))
    return;
  for (const fieldref& r : fields(*uj))
    if (!read_block(g.f, static_cast<std::uint8_t*>(r.p), r.n)) {
      hiba("Corrupt file, please delete it!", name);
      return;
    }
  std::uint8_t end[4];
  // The end code must follow directly after the last block, so a file cut short or laid out with
  // other block sizes fails here.
  if (std::fread(end, 1, 4, g.f) != 4 || get32(end) != STATE_ENDCODE) {
    hiba("Corrupt file, please rename it!", name);
    return;
  }
  if (!record_ok(*uj)) {
    hiba("Corrupt file, please delete it!", name);
    return;
  }
  // Both lists come from the same function, so entry i names the same field in each. Only fields
  // kept in the file are copied; smallview keeps its present value.
  std::vector<fieldref> to = fields(*this), from = fields(*uj);
  for (std::size_t i = 0; i < to.size(); ++i)
    std::memcpy(to[i].p, from[i].p, to[i].n);
  readok = true;
}

// Writes version, blocks and end code to out, which must have room for STATEFILESIZE bytes. The
// const_cast serves only to reuse fields; the record is read, not changed.
void playerstate::image(std::uint8_t* out) const {
  std::uint8_t* p = out;
  put32(p, STATE_VERSION);
  state_scramble(p, 4);
  p += 4;
  for (const fieldref& r : fields(const_cast<playerstate&>(*this))) {
    std::memcpy(p, r.p, r.n);
    // One call per block, matching read_block, which restarts the stream for each.
    state_scramble(p, r.n);
    p += r.n;
  }
  put32(p, STATE_ENDCODE);
}

void playerstate::save() { saveto(STATE_FILE); }

void playerstate::saveto(const char* name) {
  // After a failed read the record holds values that did not come from the file, and saving them
  // would replace the player's data.
  if (!readok) {
    belsohiba("playerstate::save: hibas allapot!");
    return;
  }
  // The whole image is built in memory before the file is opened for writing.
  std::vector<std::uint8_t> img(STATEFILESIZE);
  image(img.data());
  if (!write_file_atomic(name, img.data(), img.size()))
    hiba("Could not open for write file!: ", name);
}

// Refreshes only the best times from the state file, leaving players, keys and options as they are
// in memory. A missing file changes nothing. The tables come straight after the version, so the
// rest of the file is not read.
void playerstate::reload_besttimes() {
  fileguard g{fopen_ci(STATE_FILE, "rb")};
  if (!g.f)
    return;
  // Pins the table block's size in the file to the size of the array in memory, which the copies
  // below depend on.
  static_assert(sizeof besttimes == STATEBLOCKS[1]);
  std::vector<std::uint8_t> buf(sizeof besttimes);
  if (!read_version(g.f, STATE_FILE))
    return;
  if (!read_block(g.f, buf.data(), buf.size())) {
    hiba("Corrupt file, please delete it!", STATE_FILE);
    return;
  }
  std::vector<toptenblokk> uj(STATELEVELS);
  std::memcpy(uj.data(), buf.data(), sizeof besttimes);
  // All tables are checked before any is taken over, so one bad table leaves the old times whole.
  for (const toptenblokk& b : uj)
    if (!table_ok(b.single) || !table_ok(b.multi)) {
      hiba("Corrupt file, please delete it!", STATE_FILE);
      return;
    }
  std::memcpy(besttimes, uj.data(), sizeof besttimes);
}

int playerstate::getjatekosindex(const char* name) const {
  // A name too long for a slot cannot match and goes straight to the error. If that stop comes
  // back, the result is 0, the first player, so callers get a usable index even for an unknown
  // name.
  if (name && std::strlen(name) < PLAYERNAMESIZE)
    for (int i = 0; i < MAXJATEKOS; ++i)
      if (std::strncmp(players[i].name, name, PLAYERNAMESIZE) == 0)
        return i;
  belsohiba("getjatekosindex: nincs ilyen nevu jatekos!", name);
  return 0;
}

// Accepts 1 to MAXPLAYERNAME ASCII letters and digits; null counts as length 0 and is refused.
static bool name_ok(const char* name) {
  std::size_t n = name ? std::strlen(name) : 0;
  if (n < 1 || n > MAXPLAYERNAME)
    return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
      return false;
  }
  return true;
}

// Returns the new player's index, or -1 when the list is full or the name is refused. With 3
// players the newcomer gets index 3 and the count becomes 4. Duplicate names are not looked for
// here.
int playerstate::addplayer(const char* name) {
  if (playercount >= MAXPLAYERCOUNT) {
    hiba("Sorry, no more players can get onto the list!");
    return -1;
  }
  if (!name_ok(name)) {
    belsohiba("addplayer: rossz nev!", name);
    return -1;
  }
  playerrec& p = players[playercount];
  // Clears what an earlier use may have left, so the player starts with no levels reached and no
  // stray bytes go to the file.
  std::memset(&p, 0, sizeof p);
  std::snprintf(p.name, sizeof p.name, "%s", name);
  return playercount++;
}

void playerstate::deleteplayer(int index) {
  if (index < 0 || index >= playercount) {
    belsohiba("deleteplayer: index out of range!");
    return;
  }
  // The last remaining player is kept, so players[0] below is a real player to fall back on.
  if (playercount < 2)
    return;
  // The name is saved before the shift overwrites its slot; it is needed afterwards to see whether
  // player A or B was the one removed.
  char gone[PLAYERNAMESIZE];
  std::memcpy(gone, players[index].name, sizeof gone);
  // Closes the gap and keeps the order: removing index 1 of three moves index 2 down to 1. The
  // last slot is then cleared, as the shift leaves it a copy of its neighbour.
  for (int i = index; i + 1 < MAXJATEKOS; ++i)
    players[i] = players[i + 1];
  std::memset(&players[MAXJATEKOS - 1], 0, sizeof(playerrec));
  --playercount;
  if (std::strncmp(playera, gone, sizeof playera) == 0)
    std::snprintf(playera, sizeof playera, "%.*s", MAXPLAYERNAME, players[0].name);
  if (std::strncmp(playerb, gone, sizeof playerb) == 0)
    std::snprintf(playerb, sizeof playerb, "%.*s", MAXPLAYERNAME, players[0].name);
}

// Merges another state file's best times into this record and saves it. False means the file is
// absent or was refused, and then nothing here has changed. Only times are taken, not players or
// options. Merging the same file again adds nothing, since mergetopten drops entries already
// present.
bool playerstate::merge(const char* name) {
  if (!name)
    name = MERGE_FILE;
  if (!file_exists_ci(name))
    return false;
  std::unique_ptr<playerstate> m = blank();
  if (!m)
    return false;
  m->read(name);
  if (!m->good())
    return false;
  // Takes the times now in the state file first, so that results saved there since this record was
  // read survive the save below.
  reload_besttimes();
  for (int i = 0; i < STATELEVELS; ++i) {
    mergetopten(besttimes[i].single, m->besttimes[i].single, false);
    mergetopten(besttimes[i].multi, m->besttimes[i].multi, true);
  }
  save();
  return true;
}

namespace {

// The names are pointers into the tables being merged, which must outlive the list. fromm marks
// entries from the merged file.
struct mergeentry {
  std::int32_t time;
  const char* name1;
  const char* name2;
  bool fromm;
};

int namecmp(const char* a, const char* b) { return std::strncmp(a, b, TOPTENNAMESIZE); }

// Entry i goes after entry j.
bool after(const mergeentry& i, const mergeentry& j) {
  // Faster times come first, then names decide. On a full tie the table's own entry precedes the
  // merged one, which the duplicate removal relies on.
  if (i.time != j.time)
    return i.time > j.time;
  if (int c = namecmp(i.name1, j.name1))
    return c > 0;
  if (int c = namecmp(i.name2, j.name2))
    return c > 0;
  return i.fromm && !j.fromm;
}

} // namespace

void mergetopten(topten& s, const topten& m, bool multi) {
  static const char empty[1] = "";
  std::vector<mergeentry> list;
  // The list's name pointers lead into this copy, so they stay valid whatever happens to s.
  topten old = s;
  auto add = [&](const topten& t, bool fromm) {
    int n = t.entries < 0 ? 0 : (t.entries > MAXTOPTEN ? MAXTOPTEN : t.entries);
    for (int i = 0; i < n; ++i)
      list.push_back({t.times[i], t.names1[i], multi ? t.names2[i] : empty, fromm});
  };
  add(old, false);
  add(m, true);
  std::size_t n = list.size();
  // Bubble sort: n - 1 passes are enough for n entries, and the list holds at most twice
  // MAXTOPTEN.
  for (std::size_t pass = 0; pass < n + 4; ++pass)
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
      if (after(list[i], list[i + 1]))
        std::swap(list[i], list[i + 1]);
  for (std::size_t pass = 0; pass < n + 2; ++pass) {
    bool removed = false;
    for (std::size_t i = 0; i + 1 < list.size();) {
      const mergeentry &a = list[i], &b = list[i + 1];
      // Only a merged entry is dropped, so equal results already in the player's own table all
      // stay. Own 1500 A with merged 1500 A and 1600 B gives 1500 A, 1600 B. After an erase i
      // stays put, to compare the same entry with its new neighbour.
      if (b.fromm && a.time == b.time && namecmp(a.name1, b.name1) == 0 &&
          (!multi || namecmp(a.name2, b.name2) == 0)) {
        list.erase(list.begin() + std::ptrdiff_t(i) + 1);
        removed = true;
      } else {
        ++i;
      }
    }
    if (!removed)
      break;
  }
  // The list is sorted, so the cut drops the slowest times.
  int count = list.size() < std::size_t(MAXTOPTEN) ? int(list.size()) : MAXTOPTEN;
  topten out = {};
  out.entries = count;
  for (int i = 0; i < MAXTOPTEN; ++i) {
    if (i < count) {
      out.times[i] = list[i].time;
      std::snprintf(out.names1[i], TOPTENNAMESIZE, "%.*s", TOPTENNAMESIZE - 1, list[i].name1);
      std::snprintf(out.names2[i], TOPTENNAMESIZE, "%.*s", TOPTENNAMESIZE - 1, list[i].name2);
    } else {
      // Marks an unused slot; its names stay empty from the zeroed table.
      out.times[i] = -1;
    }
  }
  s = out;
}

// Level numbers start at 1, so n 1 gives besttimes[0]. Returns null for other numbers or when no
// record is loaded.
static const toptenblokk* internal_tables(int n) {
  if (!Pstate || n < 1 || n > STATELEVELS)
    return nullptr;
  return &Pstate->besttimes[n - 1];
}

// Loads the record, merges the merge file if there is one, then installs the table lookup, so
// lookups through the hook see merged times. A second call reports an error and returns the
// existing record.
playerstate* state_start() {
  if (Pstate) {
    belsohiba("state_start: masodszor!");
    return Pstate;
  }
  Pstate = new (std::nothrow) playerstate();
  if (!Pstate) {
    hiba("Not enough memory for the player state!");
    return nullptr;
  }
  Pstate->merge();
  Internaltopten = internal_tables;
  return Pstate;
}

void state_reset() {
  delete Pstate;
  Pstate = nullptr;
  // The hook is cleared only if it is still the one set by state_start, so a lookup installed by
  // other code stays. With Pstate null, state_start can run again.
  if (Internaltopten == internal_tables)
    Internaltopten = nullptr;
}
