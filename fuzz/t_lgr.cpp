// Target: a graphics set loaded as the current one, then its textures widened for a level.
#include <cstdio>

#include "fuzz.h"
#include "gfx/lgr/lgrfile.h"
#include "level/load/loadlevel.h"

bool small_lgr(bytes& out);

static void run(const std::uint8_t* data, std::size_t size) {
  put_file("lgr/fuzz.lgr", data, size);
  loadlgrfile("fuzz");
  if (!Plgr || Plgr->texturaszam < 1)
    return;
  // A level names its ground and sky (level loading has settled that the set has them).
  const lgrtextura* t = Plgr->texturak;
  Plgr->szinttexturak(t[0].nev, t[Plgr->texturaszam - 1].nev);
  Plgr->szinttexturak(t[Plgr->texturaszam - 1].nev, t[0].nev);
  Plgr->kepindex("qfood1");
  Plgr->maszkindex("");
}

static void seeds(std::vector<bytes>& out) {
  bytes b;
  if (small_lgr(b))
    out.push_back(std::move(b));
  add_built(out, built_game_dir().empty() ? "" : built_game_dir() + "/lgr/default.lgr");
}

const fuzztarget Fuzztarget{"lgr", run, seeds};
