// Target: a level file of a pack read for its best times into the pack's statistics text.
#include <cstdio>
#include <cstring>

#include "fuzz.h"
#include "level/topol.h"
#include "state/stats.h"

static void run(const std::uint8_t* data, std::size_t size) {
  put_disk_file("lev/PACK1.lev", data, size);
  writepackstats("pack.txt", "lev/PACK*.lev");
}

static void seeds(std::vector<bytes>& out) {
  for (int n : {0, 3, 10}) {
    topol t;
    std::snprintf(t.levelname, sizeof t.levelname, "Pack level %d", n);
    topten& s = t.besttimes.single;
    s.entries = n;
    for (int i = 0; i < n; ++i) {
      s.times[i] = 6000 * (i + 1);
      std::snprintf(s.names1[i], TOPTENNAMESIZE, "%s", i % 2 ? "Anna" : "Bob");
    }
    t.header.hadtopten = true;
    out.push_back(t.image(false));
  }
}

const fuzztarget Fuzztarget{"packstats", run, seeds};
