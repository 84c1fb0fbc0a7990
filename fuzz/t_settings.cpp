// Target: the settings block at the end of the program file, then the ride keys it sets applied.
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "config/settings.h"
#include "fuzz.h"

static void run(const std::uint8_t* data, std::size_t size) {
  put_disk_file("mofl", data, size);
  settings_from_file("mofl");
  // Rows in use become paths and chooser texts: they must be what the reader promised.
  for (int i = 0; i < packcount(); ++i)
    if (!std::memchr(Packtable[i].pack_name, 0, PACKNAMESIZE) ||
        !std::memchr(Packtable[i].stats_file, 0, PACKSTATSSIZE) || !pack_pattern_ok(Packtable[i].pattern))
      std::abort();
  std::uint8_t keys[256];
  for (int ride = 0; ride < 2; ++ride) {
    for (int k = 0; k < 256; ++k)
      keys[k] = (std::uint8_t)(k % 3 ? 0x80 : 0);
    in_ride = (std::uint8_t)ride;
    apply_ride_keys(keys);
  }
  in_ride = 0;
  settings_defaults();
}

static void seeds(std::vector<bytes>& out) {
  bytes prog(300);
  for (std::size_t i = 0; i < prog.size(); ++i)
    prog[i] = (std::uint8_t)(i * 31);
  put_disk_file("mofl", prog.data(), prog.size());
  settings_append_delivered("mofl");
  bytes b = get_file("mofl");
  out.push_back(b);
  // Every field set and a full last row: the record's bytes sit right before the table.
  std::size_t rec = b.size() - PACKTABLESIZE - SETTINGSFIELDS;
  for (int i = 0; i < SETTINGSFIELDS; ++i)
    b[rec + i] = (std::uint8_t)(i % 2 ? 200 + i : 1);
  packrow last{};
  std::snprintf(last.pattern, sizeof last.pattern, "%s", "lev/zz??*.lev");
  std::snprintf(last.stats_file, sizeof last.stats_file, "%s", "zzstats.txt");
  std::snprintf(last.pack_name, sizeof last.pack_name, "%s", "The last pack of all");
  std::memcpy(b.data() + b.size() - sizeof last, &last, sizeof last);
  out.push_back(b);
}

const fuzztarget Fuzztarget{"settings", run, seeds};
