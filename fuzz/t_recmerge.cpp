// Target: two REC files merged into a two-rider file as Merge Replays does, then loaded and played.
#include <cstring>

#include "fuzz.h"
#include "menu/replaymenu.h"
#include "replay/recorder.h"

// The input: the first file's length (4 bytes, little-endian), the first file, the second.
static void run(const std::uint8_t* data, std::size_t size) {
  if (size < 4)
    return;
  std::size_t n = data[0] | data[1] << 8 | data[2] << 16 | (std::size_t)data[3] << 24;
  if (n > size - 4)
    n = size - 4;
  put_file("rec/first.rec", data + 4, n);
  put_file("rec/second.rec", data + 4 + n, size - 4 - n);
  if (!merge_replays("first", "second"))
    return;
  std::string name = std::string(MERGEDNAME) + ".rec";
  loadrec(name.c_str(), false);
  rec_play(Preca);
  if (ketmotoros)
    rec_play(Precb);
}

static void seeds(std::vector<bytes>& out) {
  std::vector<bytes> recs;
  rec_seeds(recs); // two single ones, then a two-rider one
  for (auto [a, b] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{0, 2}}) {
    std::size_t n = recs[a].size();
    bytes d = {(std::uint8_t)n, (std::uint8_t)(n >> 8), (std::uint8_t)(n >> 16), (std::uint8_t)(n >> 24)};
    d.insert(d.end(), recs[a].begin(), recs[a].end());
    d.insert(d.end(), recs[b].begin(), recs[b].end());
    out.push_back(d);
  }
}

const fuzztarget Fuzztarget{"recmerge", run, seeds};
