// Editing the rows of the pack table inside the tool's image.
#include "config/cfgtool/cfgpacks.h"

#include <cstdio>
#include <cstring>

#include "base/files.h"

// Edits the pack table in place. The table carries no count: the rows in use are those before the
// first empty pattern, or all PACKROWS when none is empty. So the edits must leave no gap. A row
// goes through fields_of to the dialog and fields_refused judges what comes back. Only then may
// store_fields write it, since that cuts long texts but checks nothing.
int rows_used(const packrow* rows) {
  int n = 0;
  while (n < PACKROWS && rows[n].pattern[0])
    n++;
  return n;
}

// strnlen stops at the field's size, so a text that fills its field without a closing zero is not
// read past.
static std::string field(const char* p, int size) { return std::string(p, strnlen(p, size)); }

packfields fields_of(const packrow& row) {
  packfields f;
  f.name = field(row.pack_name, PACKNAMESIZE);
  f.stats = field(row.stats_file, PACKSTATSSIZE);
  std::string p = field(row.pattern, PACKPATTERNSIZE);
  // "lev/" and ".lev" take 8 bytes and are judged by length alone: "lev/abc.lev" has 11, which
  // leaves the 3 from offset 4, "abc". Any other length opens as an empty pattern.
  if (p.size() >= 8 && p.size() <= 16)
    f.pattern = p.substr(4, p.size() - 8);
  return f;
}

// The game refuses the whole block when one row names a path outside lev/.
static bool pattern_chars_ok(const std::string& s) {
  for (unsigned char c : s)
    if (c < 32 || c == '/' || c == '\\' || c == '.')
      return false;
  return true;
}

static bool stats_chars_ok(const std::string& s) {
  for (unsigned char c : s)
    if (c < 32)
      return false;
  return s.empty() || plain_name(s.c_str());
}

const char* fields_refused(const packfields& f) {
  if (f.pattern.empty())
    return "You must enter a pattern.";
  if (!pattern_chars_ok(f.pattern))
    return "A pattern is a file name without its extension: it cannot hold '/', '\\' or '.'.";
  if (!stats_chars_ok(f.stats))
    return "The stats file must be a plain file name in the game directory.";
  return nullptr;
}

// At most max bytes of s, never cut inside a UTF-8 sequence.
static std::string cut(const std::string& s, std::size_t max) {
  std::size_t n = s.size() < max ? s.size() : max;
  // s[n] is the first byte dropped. If it continues a sequence, n steps back to the lead byte, so
  // the whole character goes.
  if (n < s.size())
    while (n > 0 && ((unsigned char)s[n] & 0xC0) == 0x80)
      n--;
  return s.substr(0, n);
}

static void put(char* dst, int size, const std::string& s) {
  std::string t = cut(s, size - 1);
  // Clearing the whole field first ends the text and leaves nothing of a longer old one behind it.
  std::memset(dst, 0, size);
  std::memcpy(dst, t.data(), t.size());
}

void store_fields(packrow& row, const packfields& f, bool adding) {
  // The pattern is cut before ".lev" is added, so the extension always survives: 4 + 8 + 4 bytes
  // at most.
  put(row.pattern, PACKPATTERNSIZE, "lev/" + cut(f.pattern, PACKTEXTMAX) + ".lev");
  put(row.stats_file, PACKSTATSSIZE, f.stats);
  if (adding)
    put(row.pack_name, PACKNAMESIZE, f.name);
}

void delete_row(packrow* rows, int used, int at) {
  if (at < 0 || at >= used)
    return;
  // With 5 rows used and at = 1, three rows move up and row 4 is zeroed, which ends the table
  // there.
  std::memmove(rows + at, rows + at + 1, sizeof(packrow) * (used - at - 1));
  std::memset(&rows[used - 1], 0, sizeof(packrow));
}

void swap_rows(packrow* rows, int a, int b) {
  packrow t = rows[a];
  rows[a] = rows[b];
  rows[b] = t;
}
