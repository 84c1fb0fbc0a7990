// ridepng LEVEL SCRIPT OUTDIR: rides a level from a key script on the headless backend and writes the frames as PNG.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/error.h"
#include "gfx/lgr/lgrfile.h"
#include "play/load/loadlevel.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "sim/driver.h"
#include "play/ride/lejatszo.h"

static int hasznalat() {
  std::fprintf(stderr,
               "usage: ridepng LEVEL SCRIPT OUTDIR [every N] [max N]\n"
               "  LEVEL   a level file in lev/ of the working directory (the game directory)\n"
               "  SCRIPT  a key script (docs/ridetrace.md)\n"
               "  OUTDIR  where frame00000.png, ... are written\n"
               "  every N write every Nth frame (default 1); max N stop after N pictures\n");
  return 2;
}

static int rajzol(const char* szint, gombszkript& sz, const std::string& ki, int minden, int legfeljebb) {
  headless& h = static_cast<headless&>(*Platform);
  if (!floadlevel_p(szint)) {
    std::fprintf(stderr, "ridepng: the level %s cannot be played\n", szint);
    return 1;
  }
  setresdd();
  if (Plgr && Plgr->pal)
    Plgr->pal->set();
  // The ride itself is the driver's, so these pictures show the ride ridetrace prints.
  Redrawcount = REDRAWFRAMES;
  menetbeallitas b;
  b.ketjatekos = sz.ketjatekos;
  b.zaszlos = sz.zaszlos;
  b.kepkockaora = sz.kepkockaora;
  b.idokorlat = sz.idokorlat;
  b.jelzok = Menetnezetjelzok; // the view reads the toggles from there
  nezetbemenet be;
  long k = 0;
  int kepek = 0;
  bool irashiba = false;
  b.kepkockarajz = [&](double t, const menetadat& d, bool ujra) {
    if (ujra)
      Redrawcount = REDRAWFRAMES;
    menetnezet(be, d, t, "");
    drawview(be);
    if (k++ % minden != 0 || h.frames.empty())
      return true;
    char nev[32];
    std::snprintf(nev, sizeof nev, "frame%05d.png", kepek);
    std::string ut = ki + "/" + nev;
    if (!headless::write_png(h.frames.back(), ut.c_str())) {
      std::fprintf(stderr, "ridepng: cannot write %s\n", ut.c_str());
      irashiba = true;
      return false;
    }
    h.frames.clear();
    return ++kepek < legfeljebb;
  };
  menetvegeredmeny e = menetvezetes(sz, b);
  if (irashiba)
    return 2;
  const char* vege = e.kimenet == menetkimenet::celba  ? "finished"
                     : e.kimenet == menetkimenet::halal ? "dead"
                     : kepek >= legfeljebb                ? "stopped"
                                                        : "time limit";
  std::printf("ridepng: %s: %s at t %.4f (time %d), %d pictures\n", szint, vege, e.t, e.ido, kepek);
  return 0;
}

int main(int argc, char** argv) {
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
  gombszkript sz;
  std::string hibauzenet;
  if (!sz.fajlbol(argv[2], hibauzenet)) {
    std::fprintf(stderr, "ridepng: %s: %s\n", argv[2], hibauzenet.c_str());
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[3], ec);
  headless h;
  h.keep_frames = true;
  h.max_frames = 2;
  Platform = &h;
  try {
    return rajzol(argv[1], sz, argv[3], minden, legfeljebb);
  } catch (const program_exit& e) {
    // The game's error stops end here; error.txt holds the message.
    std::fprintf(stderr, "ridepng: stopped (see error.txt)\n");
    return 1;
  }
}
