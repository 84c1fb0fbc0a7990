// Target: state.dat read at start-up, turned into stats.txt, then merged with itself as merge.dat and saved.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz.h"
#include "state/state.h"
#include "state/stats.h"

// The input is the plain record: scrambled block by block here, so that mutations
// reach the fields behind the scrambler rather than only its noise.
static bytes scrambled(const std::uint8_t* data, std::size_t size) {
  bytes b(data, data + size);
  std::size_t o = 0;
  for (std::size_t n : STATEBLOCKS) {
    if (o >= b.size())
      break;
    state_scramble(b.data() + o, std::min(n, b.size() - o));
    o += n;
  }
  return b;
}

static const char* title(int) { return "A title"; }

static void run(const std::uint8_t* data, std::size_t size) {
  bytes b = scrambled(data, size);
  put_file("state.dat", b.data(), b.size());
  auto s = std::make_unique<playerstate>();
  // What the readers of the record rely on once it is accepted.
  if (s->playercount < 0 || s->playercount > MAXPLAYERCOUNT)
    std::abort();
  writestats(*s, title);
  // The merge saves the state too.
  put_file("merge.dat", b.data(), b.size());
  s->merge();
  for (const toptenblokk& t : s->besttimes)
    if (t.single.entries > MAXTOPTEN || t.multi.entries > MAXTOPTEN)
      std::abort();
}

// The plain images of a fresh record and of a busy one.
static void seeds(std::vector<bytes>& out) {
  std::unique_ptr<playerstate> s = playerstate::blank();
  s->save();
  bytes b = get_file("state.dat");
  std::size_t o = 0;
  for (std::size_t n : STATEBLOCKS) {
    state_scramble(b.data() + o, n);
    o += n;
  }
  out.push_back(b);
  for (const char* n : {"Anna", "Bob", "Cecil"})
    s->addplayer(n);
  for (int l = 0; l < 55; l += 3) {
    topten& t = s->besttimes[l].single;
    t.entries = 3;
    for (int i = 0; i < 3; ++i) {
      t.times[i] = 1000 * (i + 1) + l;
      std::snprintf(t.names1[i], TOPTENNAMESIZE, "%s", s->players[i].name);
    }
    s->besttimes[l].multi = t;
  }
  s->save();
  b = get_file("state.dat");
  o = 0;
  for (std::size_t n : STATEBLOCKS) {
    state_scramble(b.data() + o, n);
    o += n;
  }
  out.push_back(b);
}

const fuzztarget Fuzztarget{"state", run, seeds};
