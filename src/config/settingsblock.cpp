// Reading the settings block that the build appends to the program file.
#include <cstdio>
#include <cstring>

#include "base/files.h"
#include "config/settings.h"

// The record's bytes in field order; the struct has no padding (all bytes).
void settings_to_block(const settingsrec& s, std::uint8_t out[SETTINGSBLOCKSIZE]) {
  // Copies eight bytes only; the array's closing null is not part of the block.
  std::memcpy(out, SETTINGSMAGIC, SETTINGSMAGICSIZE);
  std::memcpy(out + SETTINGSMAGICSIZE, &s, SETTINGSFIELDS);
}

static bool terminated(const char* field, int size) {
  return std::memchr(field, 0, size) != nullptr;
}

// Needs a null-terminated string. The part after "lev/" is 5 to 12 characters including ".lev":
// "ice*.lev" has 8, of which 4 are the name. The wildcards ? and * pass.
bool pack_pattern_ok(const char* pattern) {
  if (!pattern || std::strncmp(pattern, "lev/", 4) != 0)
    return false;
  const char* name = pattern + 4;
  std::size_t len = std::strlen(name);
  if (len < 5 || len > 12 || std::strcmp(name + len - 4, ".lev") != 0)
    return false;
  // The name part must stay inside lev/: no separators, no dots, no control bytes.
  for (std::size_t i = 0; i + 4 < len; i++) {
    unsigned char c = (unsigned char)name[i];
    if (c < 32 || c == '/' || c == '\\' || c == '.')
      return false;
  }
  return true;
}

static bool stats_name_ok(const char* name) {
  if (!*name)
    return true;
  if (!plain_name(name))
    return false;
  // The unsigned cast lets bytes from 128 up pass; as negative chars they would count as control
  // bytes.
  for (const char* p = name; *p; p++)
    if ((unsigned char)*p < 32)
      return false;
  return true;
}

// The terminator checks must come first, because the string functions after them would run past an
// unterminated field.
static bool row_ok(const packrow& r) {
  return terminated(r.pattern, PACKPATTERNSIZE) && terminated(r.stats_file, PACKSTATSSIZE) &&
         terminated(r.pack_name, PACKNAMESIZE) && pack_pattern_ok(r.pattern) &&
         stats_name_ok(r.stats_file);
}

bool settings_from_block(const std::uint8_t* record, std::size_t recordsize,
                         const std::uint8_t* table, std::size_t tablesize) {
  // Defaults go in first and the block is copied over them only after every check, so each early
  // return leaves a complete set.
  settings_defaults();
  if (!record || !table || recordsize != SETTINGSBLOCKSIZE || tablesize != PACKTABLESIZE)
    return false;
  if (std::memcmp(record, SETTINGSMAGIC, SETTINGSMAGICSIZE) != 0)
    return false;
  static packrow rows[PACKROWS];
  std::memcpy(rows, table, PACKTABLESIZE);
  // Checking ends at the first empty pattern. Rows behind it are copied unchecked, and a table
  // whose first row is empty is accepted as having no packs.
  for (int i = 0; i < PACKROWS && rows[i].pattern[0]; i++)
    if (!row_ok(rows[i]))
      return false;
  std::memcpy(&Settings, record + SETTINGSMAGICSIZE, SETTINGSFIELDS);
  std::memcpy(Packtable, rows, PACKTABLESIZE);
  return true;
}

int packcount() {
  int n = 0;
  while (n < PACKROWS && Packtable[n].pattern[0])
    n++;
  return n;
}

// The file's last SETTINGSBLOCKSIZE + PACKTABLESIZE bytes, or false when it is shorter.
static bool read_tail(std::FILE* f, std::uint8_t* rec, std::uint8_t* table) {
  // 32 + 4096 = 4128 bytes: in a file of 10000 the record starts at 5872 and the table at 5904.
  constexpr long TAIL = SETTINGSBLOCKSIZE + PACKTABLESIZE;
  if (std::fseek(f, 0, SEEK_END) != 0)
    return false;
  long size = std::ftell(f);
  // A failed ftell gives -1, which is also below TAIL.
  if (size < TAIL || std::fseek(f, size - TAIL, SEEK_SET) != 0)
    return false;
  return std::fread(rec, 1, SETTINGSBLOCKSIZE, f) == (std::size_t)SETTINGSBLOCKSIZE &&
         std::fread(table, 1, PACKTABLESIZE, f) == (std::size_t)PACKTABLESIZE;
}

bool settings_from_file(const char* path) {
  settings_defaults();
  if (!path || !*path)
    return false;
  std::FILE* f = std::fopen(path, "rb");
  if (!f)
    return false;
  static std::uint8_t rec[SETTINGSBLOCKSIZE], table[PACKTABLESIZE];
  bool got = read_tail(f, rec, table);
  std::fclose(f);
  return got && settings_from_block(rec, sizeof rec, table, sizeof table);
}

bool settings_append_delivered(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f)
    return false;
  static std::uint8_t rec[SETTINGSBLOCKSIZE], table[PACKTABLESIZE];
  // Only the magic in its expected place counts here, not the rows, so running the build step
  // twice adds one block. A file too short for a block simply gets one.
  bool has = read_tail(f, rec, table) && std::memcmp(rec, SETTINGSMAGIC, SETTINGSMAGICSIZE) == 0;
  std::fclose(f);
  if (has)
    return true;
  settings_to_block(delivered_settings(), rec);
  static packrow rows[PACKROWS];
  delivered_packtable(rows);
  // Appended in place: the linker has just written the file and keeps its mode.
  f = std::fopen(path, "ab");
  if (!f)
    return false;
  bool ok = std::fwrite(rec, 1, sizeof rec, f) == sizeof rec &&
            std::fwrite(rows, 1, sizeof rows, f) == sizeof rows;
  // Closing flushes buffered bytes and can fail too, so its result counts; it comes first so that
  // the stream is closed even after a failed write.
  return std::fclose(f) == 0 && ok;
}
