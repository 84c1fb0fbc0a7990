// state.dat for the targets: plain records scrambled as the game stores them, and the seeds.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "fuzz.h"
#include "state/state.h"

// Targets take the plain record and scramble it here, so that mutations reach the
// fields behind the scrambler rather than only its noise; scrambling twice undoes it.
bytes state_scrambled(const std::uint8_t* data, std::size_t size) {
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

static bytes saved_plain(playerstate& s) {
  s.save();
  bytes b = get_file("state.dat");
  return state_scrambled(b.data(), b.size());
}

// The plain images of a fresh record and of a busy one.
void state_seeds(std::vector<bytes>& out) {
  std::unique_ptr<playerstate> s = playerstate::blank();
  out.push_back(saved_plain(*s));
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
  out.push_back(saved_plain(*s));
}
