// Target: merge.dat merged into a good state.dat as at start-up; what is saved must read back whole.
#include <cstdlib>
#include <memory>

#include "base/files.h"
#include "fuzz.h"
#include "state/state.h"

static void run(const std::uint8_t* data, std::size_t size) {
  // The busy seed state stands as the player's own, so that every table has something to merge with.
  static bytes own;
  if (own.empty()) {
    std::vector<bytes> s;
    state_seeds(s);
    own = state_scrambled(s.back().data(), s.back().size());
  }
  put_file("state.dat", own.data(), own.size());
  bytes b = state_scrambled(data, size);
  put_file("merge.dat", b.data(), b.size());
  auto s = std::make_unique<playerstate>();
  if (!s->merge())
    return;
  memory_files_clear(); // the next read is of the saved file
  auto again = std::make_unique<playerstate>();
  if (!again->good())
    std::abort();
  for (const toptenblokk& t : again->besttimes)
    if (t.single.entries < 0 || t.single.entries > MAXTOPTEN || t.multi.entries < 0 || t.multi.entries > MAXTOPTEN)
      std::abort();
}

const fuzztarget Fuzztarget{"merge", run, state_seeds};
