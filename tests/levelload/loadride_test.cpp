// The shipped sample rides give the same ride after the game's play load as after a plain read of the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "level/leveltext.h"
#include "play/load/loadlevel.h"
#include "level/topol.h"
#include "lgrfixture.h"
#include "sim/driver.h"
#include "sim/contact.h"
#include "sim/szakaszok.h"
#include "sim/world.h"
#include "support/testsupport.h"

namespace {

// What two rides are compared by: the result and times, the step counts, and a checksum of each
// bike's final state.
struct lovaglas {
  rideoutcome outcome;
  int ido;
  double t;
  long substeps, frames;
  unsigned long long a, b;
};

// Rides on whichever level is current. The checksums read the global bikes, so they have to be
// taken after the ride and before another one starts.
lovaglas lovagol(keyscript& sz) {
  rideresult e = driveride(sz, scriptsettings(sz));
  return {e.outcome, e.ido, e.t, e.substeps, e.frames, bikechecksum(Bikea), bikechecksum(Bikeb)};
}

TEST(PlayLoad, SampleRidesMatchThePlainRead) {
  // The test set lacks the samples' pictures, so the load also drops pictures on the way.
  lgrfix().save("default");
  std::filesystem::create_directories("lev");
  const std::filesystem::path forras = std::filesystem::path(MOFL_SOURCE_DIR) / "tools/databuilder/levels";
  int szintek = 0;
  for (const auto& f : std::filesystem::directory_iterator(forras)) {
    if (f.path().extension() != ".keys")
      continue;
    const std::string nev = f.path().stem().string() + ".lev";
    SCOPED_TRACE(nev);
    std::vector<std::uint8_t> kep;
    bool belso;
    std::string uzenet;
    ASSERT_TRUE(level_text_image(slurp(std::filesystem::path(f.path()).replace_extension(".txt").string()), kep,
                                 belso, uzenet))
        << uzenet;
    {
      // The inner block closes the stream, so the whole file is on disk before the loader opens
      // it.
      std::ofstream ki("lev/" + nev, std::ios::binary);
      ki.write(reinterpret_cast<const char*>(kep.data()), static_cast<std::streamsize>(kep.size()));
    }
    keyscript sz;
    ASSERT_TRUE(sz.fromfile(f.path().string().c_str(), uzenet)) << uzenet;

    ASSERT_EQ(floadlevel_p(nev.c_str()), 1);
    const lovaglas jatek = lovagol(sz);
    // The first level must be gone before setlevel installs the second.
    releaselevel();

    // Built from the same bytes in memory, without the loader's picture and graphics steps, so a
    // difference can come just from those.
    setlevel(new topol(kep.data(), kep.size(), nev.c_str(), false));
    const lovaglas sima = lovagol(sz);
    releaselevel();

    EXPECT_EQ(jatek.outcome, sima.outcome);
    EXPECT_EQ(jatek.ido, sima.ido);
    // Exact equality of doubles: both rides must perform the same arithmetic, and a tolerance
    // would hide a drift.
    EXPECT_EQ(jatek.t, sima.t);
    EXPECT_EQ(jatek.substeps, sima.substeps);
    EXPECT_EQ(jatek.frames, sima.frames);
    EXPECT_EQ(jatek.a, sima.a);
    EXPECT_EQ(jatek.b, sima.b);
    szintek++;
  }
  // Without this, a folder with no key files would pass with nothing compared.
  EXPECT_GE(szintek, 3);
}

} // namespace
