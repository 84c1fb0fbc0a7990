// Target: desclist.txt of the archive, the titles of the internal levels.
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz.h"
#include "play/load/loadlevel.h"
#include "level/topol.h"

static void run(const std::uint8_t* data, std::size_t size) {
  put_file("../files/desclist.txt", data, size);
  archive_dirmode();
  for (int i = 0; i < INTERNALLEVELS; ++i)
    if (std::strlen(internaltitle(i)) > DESCLENGTH) // titles are drawn into fixed boxes
      std::abort();
}

static void seeds(std::vector<bytes>& out) {
  std::string s;
  for (int i = 0; i < INTERNALLEVELS; ++i)
    s += "Level number " + std::to_string(i + 1) + (i % 3 ? "\n" : "\r\n");
  out.push_back(bytes(s.begin(), s.end()));
  std::string edge;
  for (int i = 0; i < INTERNALLEVELS; ++i)
    edge += i % 2 ? std::string(DESCLENGTH, 'x') + "\n" : "\n";
  out.push_back(bytes(edge.begin(), edge.end()));
}

const fuzztarget Fuzztarget{"desclist", run, seeds};
