// ridepng LEVEL SCRIPT OUTDIR: rides a level from a key script on the headless backend and writes the frames as PNG.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "gfx/lgr/lgrfile.h"
#include "level/levformat.h"
#include "level/topol.h"
#include "play/load/loadlevel.h"
#include "play/ride/lejatszo.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "sim/driver.h"
#include "toolrun.h"

namespace fs = std::filesystem;

static int hasznalat() {
  return tool_usage("usage: ridepng LEVEL SCRIPT OUTDIR [every N] [max N]\n"
                    "  LEVEL   a level file (a path, or the name of a level in the game's lev/)\n"
                    "  SCRIPT  a key script (docs/ridetrace.md)\n"
                    "  OUTDIR  where frame00000.png, ... are written\n"
                    "  every N write every Nth frame (default 1); max N stop after N pictures\n");
}

// The level file: the path as given. A bare name that is no file here is also looked
// for in lev/ of the game directory, where this tool used to take it from.
static std::string szintut(const char* arg) {
  std::error_code ec;
  if (fs::exists(arg, ec) || fs::path(arg).filename() != arg)
    return arg;
  std::string dir = tool_game_dir();
  std::string lev = dir.empty() ? "" : resolve_ci((fs::path(dir) / "lev" / arg).c_str());
  return lev.empty() ? arg : lev;
}

// The level made current as loading for play makes it, from a file anywhere: the
// topology verdict, the graphics set, the grid and the brushes.
static bool betolt(const std::vector<std::uint8_t>& adat, const char* mutatott) {
  Ptop = new topol(adat.data(), adat.size(), mutatott, false);
  if (Ptop->hibas) {
    tool_fault("%s has topology errors and cannot be played", mutatott);
    return false;
  }
  return assemble_for_play() == 1;
}

static int rajzol(const char* szint, keyscript& sz, const std::string& ki, int minden, int legfeljebb) {
  headless& h = static_cast<headless&>(*Platform);
  setresdd();
  if (Plgr && Plgr->pal)
    Plgr->pal->set();
  // The ride itself is the driver's, so these pictures show the ride ridetrace prints.
  Redrawcount = REDRAWFRAMES;
  ridesettings b = scriptsettings(sz);
  b.jelzok = Rideviewflags; // the view reads the toggles from there
  viewinput be;
  long k = 0;
  int kepek = 0;
  bool irashiba = false;
  b.drawframe = [&](double t, const ridedata& d, bool ujra) {
    if (ujra)
      Redrawcount = REDRAWFRAMES;
    rideview(be, d, t, "");
    drawview(be);
    if (k++ % minden != 0 || h.frames.empty())
      return true;
    char nev[32];
    std::snprintf(nev, sizeof nev, "frame%05d.png", kepek);
    std::string ut = ki + "/" + nev;
    if (!headless::write_png(h.frames.back(), ut.c_str())) {
      tool_fault("cannot write %s", ut.c_str());
      irashiba = true;
      return false;
    }
    h.frames.clear();
    return ++kepek < legfeljebb;
  };
  rideresult e = driveride(sz, b);
  if (irashiba)
    return 1;
  const char* vege = e.outcome == rideoutcome::finished  ? "finished"
                     : e.outcome == rideoutcome::dead ? "dead"
                     : kepek >= legfeljebb                ? "stopped"
                                                        : "time limit";
  std::printf("ridepng: %s: %s at t %.4f (time %d), %d pictures\n", szint, vege, e.t, e.ido, kepek);
  return 0;
}

int main(int argc, char** argv) {
  tool_start("ridepng");
  if (argc < 4)
    return hasznalat();
  int minden = 1, legfeljebb = 1000000;
  for (int i = 4; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "every") == 0)
      minden = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "max") == 0)
      legfeljebb = std::atoi(argv[i + 1]);
    else
      return hasznalat();
  }
  if (minden < 1 || legfeljebb < 1 || (argc - 4) % 2 != 0)
    return hasznalat();
  keyscript sz;
  std::string hibauzenet;
  if (!sz.fromfile(argv[2], hibauzenet))
    return tool_fault("%s: %s", argv[2], hibauzenet.c_str());
  const char* szint = argv[1];
  std::vector<std::uint8_t> adat;
  std::string why;
  if (!tool_read(szintut(szint), adat, why, LEV_MAXSIZE))
    return tool_fault("%s", why.c_str());
  std::error_code ec;
  const std::string ki = fs::absolute(argv[3], ec).string();
  if (!tool_enter_game_dir())
    return 1;
  headless h;
  h.keep_frames = true;
  h.max_frames = 2;
  Platform = &h;
  try {
    if (!betolt(adat, szint))
      return 1;
    fs::create_directories(ki, ec);
    if (!fs::is_directory(ki, ec))
      return tool_fault("cannot make the directory %s", argv[3]);
    return rajzol(szint, sz, ki, minden, legfeljebb);
  } catch (const program_exit&) {
    return 1; // the stop has told its fault
  }
}
