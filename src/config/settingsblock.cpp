// Reading the settings block that the build appends to the program file.
#include <cstring>

#include "config/settings.h"

// The record's bytes in field order; the struct has no padding (all bytes).
void settings_to_block(const settingsrec& s, std::uint8_t out[SETTINGSBLOCKSIZE]) {
  std::memcpy(out, SETTINGSMAGIC, SETTINGSMAGICSIZE);
  std::memcpy(out + SETTINGSMAGICSIZE, &s, SETTINGSFIELDS);
}

static bool terminated(const char* field, int size) {
  return std::memchr(field, 0, size) != nullptr;
}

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
  if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strstr(name, ".."))
    return false;
  for (const char* p = name; *p; p++)
    if ((unsigned char)*p < 32)
      return false;
  return true;
}

static bool row_ok(const packrow& r) {
  return terminated(r.pattern, PACKPATTERNSIZE) && terminated(r.stats_file, PACKSTATSSIZE) &&
         terminated(r.pack_name, PACKNAMESIZE) && pack_pattern_ok(r.pattern) &&
         stats_name_ok(r.stats_file);
}

bool settings_from_block(const std::uint8_t* record, std::size_t recordsize,
                         const std::uint8_t* table, std::size_t tablesize) {
  settings_defaults();
  if (!record || !table || recordsize != SETTINGSBLOCKSIZE || tablesize != PACKTABLESIZE)
    return false;
  if (std::memcmp(record, SETTINGSMAGIC, SETTINGSMAGICSIZE) != 0)
    return false;
  static packrow rows[PACKROWS];
  std::memcpy(rows, table, PACKTABLESIZE);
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
