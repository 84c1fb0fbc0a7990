// ridetrace [-q] LEVEL SCRIPT: rides a level file headless from a key script and prints the full state.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "level/levformat.h"
#include "level/topol.h"
#include "platform/headless/headless.h"
#include "sim/driver.h"
#include "sim/contact.h"
#include "sim/szakaszok.h"
#include "sim/world.h"

// Rides a level from a key script without a display and prints the motion as text that can be
// compared between runs. main sets up the error line and the platform, then futtat loads script
// and level, hooks its printers into the ride and lets driveride do the rest. The bikes' state is
// read from the globals Bikea and Bikeb, after each substep or, with -q, once at the end. Doubles
// are printed with 17 significant digits, enough to read back the exact value.
static void test(const char* nev, const merevtest& b) {
  std::printf(" %s %.17g %.17g %.17g %.17g %.17g %.17g", nev, b.r.x, b.r.y, b.v.x, b.v.y, b.angle,
              b.angularvel);
}

static void allapot(char jatekos, const motor& m) {
  std::printf("%c", jatekos);
  test("body", m.body);
  test("front", m.front);
  test("rear", m.rear);
  std::printf(" rider %.17g %.17g %.17g %.17g head %.17g %.17g turned %d gravity %d food %d\n",
              m.rider.x, m.rider.y, m.ridervel.x, m.ridervel.y, m.head.x, m.head.y, m.turned,
              m.gravity, m.foodeaten);
}

// One observer serves one rider: the letter given at construction is what tells the two riders'
// event lines apart.
class esemenyiro : public rideobserver {
 public:
  explicit esemenyiro(char j) : j_(j) {}
  void esemenyjott(double t, int tipus, double hangero, int targy) override {
    std::printf("event %.17g %c type %d volume %.17g object %d\n", t, j_, tipus, hangero, targy);
  }

 private:
  char j_;
};


static int futtat(const char* szint, const char* szkriptut, bool quiet) {
  keyscript sz;
  std::string hiba;
  if (!sz.fromfile(szkriptut, hiba)) {
    std::fprintf(stderr, "ridetrace: %s: %s\n", szkriptut, hiba.c_str());
    return 2;
  }
  std::vector<std::uint8_t> adat;
  std::string miert;
  // An empty file can be read without a fault, so it is refused separately and given its own
  // reason.
  if (!read_whole_file(szint, LEV_MAXSIZE, adat, miert) || adat.empty()) {
    std::fprintf(stderr, "ridetrace: cannot read %s: %s\n", szint, adat.empty() && miert.empty() ? "empty file" : miert.c_str());
    return 2;
  }
  Ptop = new topol(adat.data(), adat.size(), szint, false);
  if (Ptop->hibas) {
    std::fprintf(stderr, "ridetrace: %s has topology errors\n", szint);
    return 2;
  }
  setlevel(Ptop);

  esemenyiro ea('A'), eb('B');
  ridesettings b = scriptsettings(sz);
  b.observers[0] = &ea;
  b.observers[1] = &eb;
  long n = 0;
  // Printing every state costs far more than the ride itself.
  if (!quiet)
    b.aftersubstep = [&](double t, double dt) {
      // n counts from 0, and each step line is followed by one state line, or two when the script
      // has two riders.
      std::printf("step %ld t %.17g dt %.17g\n", n++, t, dt);
      allapot('A', Bikea);
      if (sz.ketjatekos)
        allapot('B', Bikeb);
    };
  std::printf("ridetrace %s players %d flagtag %d frame %d limit %.17g\n", szint,
              sz.ketjatekos ? 2 : 1, sz.zaszlos, sz.frameclock, sz.timelimit);
  rideresult e = driveride(sz, b);
  if (quiet) {
    allapot('A', Bikea);
    if (sz.ketjatekos)
      allapot('B', Bikeb);
  }
  const char* k = e.outcome == rideoutcome::finished  ? "finished"
                  : e.outcome == rideoutcome::dead ? "dead"
                                                     : "time-out";
  std::printf("end %s time %d t %.17g substeps %ld frames %ld first-dead %d a-finished %d\n", k, e.ido,
              e.t, e.substeps, e.frames, e.elsohalott, e.abeert);
  delete Pgrid;
  Pgrid = nullptr;
  delete Ptop;
  Ptop = nullptr;
  return 0;
}

// The error stops' one-line report: no error.txt is left behind.
static void hibasor(const char* sor) {
  // Sends out the trace printed so far, so the fault comes after it when both streams go to the
  // same place.
  std::fflush(stdout);
  std::fprintf(stderr, "ridetrace: %s\n", sor);
}

int main(int argc, char** argv) {
  Errorline = hibasor;
  // -q counts only as the first of three arguments. LEVEL and SCRIPT are the last two either way,
  // which is why they are taken from the end of argv.
  bool quiet = argc == 4 && std::string(argv[1]) == "-q";
  if (argc != 3 && !quiet) {
    std::fprintf(stderr, "usage: ridetrace [-q] LEVEL.lev SCRIPT\n");
    return 2;
  }
  headless h;
  Platform = &h;
  try {
    // What it refuses is a fault of the files, not of the command line.
    return futtat(argv[argc - 2], argv[argc - 1], quiet) == 0 ? 0 : 1;
  } catch (const program_exit&) {
    return 1; // the level reader's stop has told its fault
  }
}
