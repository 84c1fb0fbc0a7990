// Target: state.dat read at start-up, turned into stats.txt, then merged with itself as merge.dat and saved.
#include <cstdlib>
#include <memory>

#include "fuzz.h"
#include "state/state.h"
#include "state/stats.h"

static const char* title(int) { return "A title"; }

static void run(const std::uint8_t* data, std::size_t size) {
  bytes b = state_scrambled(data, size);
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

const fuzztarget Fuzztarget{"state", run, state_seeds};
