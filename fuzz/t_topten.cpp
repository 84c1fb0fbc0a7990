// Target: a level's best times saved into its file as after a ride; the patched file must read back with them.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/files.h"
#include "fuzz.h"
#include "level/topol.h"

static void run(const std::uint8_t* data, std::size_t size) {
  put_file("lev/fuzz.lev", data, size);
  topol t("fuzz.lev");
  topten& s = t.besttimes.single;
  s = topten{};
  s.entries = 2;
  s.times[0] = 1234, s.times[1] = 99999;
  std::snprintf(s.names1[0], TOPTENNAMESIZE, "%s", "Ann");
  std::snprintf(s.names1[1], TOPTENNAMESIZE, "%s", "Bob");
  t.save_topten("fuzz.lev");
  memory_files_clear(); // the next read is of the patched file
  topol u("fuzz.lev");
  if (std::memcmp(&u.besttimes, &t.besttimes, sizeof t.besttimes) != 0 || u.polygons[0] == nullptr)
    std::abort();
}

static void seeds(std::vector<bytes>& out) {
  std::uint32_t seed = 3;
  topol plain;
  plain.prepare_save(&seed);
  out.push_back(plain.image(false));
  topol busy;
  busy.prepare_save(&seed);
  busy.besttimes.multi.entries = 1;
  busy.besttimes.multi.times[0] = 777;
  std::snprintf(busy.besttimes.multi.names1[0], TOPTENNAMESIZE, "%s", "Cy");
  std::snprintf(busy.besttimes.multi.names2[0], TOPTENNAMESIZE, "%s", "Di");
  busy.header.hadtopten = true;
  out.push_back(busy.image(false));
}

const fuzztarget Fuzztarget{"topten", run, seeds};
