// Golden rides: committed key scripts on small levels, checked against committed summaries.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "level/topol.h"
#include "sim/driver.h"
#include "sim/menet.h"
#include "simfixture.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

// The levels the golden scripts name on their first line ("# level: NAME").
static bool golden_palya(const std::string& nev, fixpalya& p) {
  if (nev == "flat") {
    p = dobozpalya(-40, 40, 20);
    p.targyak = {{0, 0.4, 4}, {-6, 0.7, 2}, {-14, 0.5, 1}};
    return true;
  }
  if (nev == "hill") {
    // A ramp up, a pit with a killer, a landing and the flower on a step.
    p.poligonok.push_back({{-60, 3}, {-42, 3}, {-40, 1.5}, {-30, 1.5}, {-28, 0.5}, {-26, -1},
                           {-24, 0.5}, {-20, 2.5}, {-14, 2.5}, {-8, 0}, {20, 0}, {20, 30},
                           {-60, 30}});
    p.targyak = {{0, 0.4, 4}, {-26, -0.5, 3}, {-17, 3.1, 2}, {-35, 2.0, 2}, {-50, 3.5, 1}};
    return true;
  }
  if (nev == "tag") {
    // A flat floor with a bump both ride over.
    p.poligonok.push_back({{-30, 0}, {8, 0}, {12, 1.2}, {16, 0}, {30, 0}, {30, 20}, {-30, 20}});
    p.targyak = {{0, 0.4, 4}, {-20, 0.5, 2, FOOD_UP}, {25, 0.4, 3}, {-25, 0.4, 1}};
    return true;
  }
  return false;
}

static std::string osszegzes(const menetvegeredmeny& e, int ketjatekos, int zaszlos) {
  const char* k = e.kimenet == menetkimenet::celba  ? "finished"
                  : e.kimenet == menetkimenet::halal ? "dead"
                                                     : "time-out";
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, "outcome %s\ntime %d\nsubsteps %ld\nframes %ld\nA %016llx\n",
                        k, e.ido, e.reszlepesek, e.kepkockak, motorosszeg(Motora));
  if (ketjatekos && n > 0 && n < static_cast<int>(sizeof buf))
    n += std::snprintf(buf + n, sizeof buf - n, "B %016llx\nfirst-dead %d\n", motorosszeg(Motorb),
                       e.elsohalott);
  if (zaszlos && n > 0 && n < static_cast<int>(sizeof buf))
    std::snprintf(buf + n, sizeof buf - n, "flag holder %d A %.6f B %.6f\n", Zaszlo.birtokos, Zaszlo.aido,
                  Zaszlo.bido);
  return buf;
}

TEST(golden, rides_match_their_summaries) {
  fs::path dir = fs::path(MOFL_SOURCE_DIR) / "tests/sim/golden";
  bool frissit = std::getenv("MOFL_GOLDEN_UPDATE") != nullptr;
  int db = 0;
  for (const auto& f : fs::directory_iterator(dir)) {
    if (f.path().extension() != ".keys")
      continue;
    db++;
    std::string szkript = slurp(f.path().string());
    std::string elso = szkript.substr(0, szkript.find('\n'));
    const std::string elotag = "# level: ";
    ASSERT_EQ(elso.rfind(elotag, 0), 0u) << f.path();
    fixpalya p;
    ASSERT_TRUE(golden_palya(elso.substr(elotag.size()), p)) << elso;
    palya_telepit(p);
    gombszkript sz;
    std::string hiba;
    ASSERT_TRUE(sz.beolvas(szkript, hiba)) << hiba;
    menetbeallitas b;
    b.ketjatekos = sz.ketjatekos;
    b.zaszlos = sz.zaszlos;
    b.kepkockaora = sz.kepkockaora;
    b.idokorlat = sz.idokorlat;
    // Every golden Flag Tag ride starts with A holding the flag.
    Zaszlokovetkezo = 1;
    std::string kapott = osszegzes(menetvezetes(sz, b), sz.ketjatekos, sz.zaszlos);
    // A second ride of the same script gives the same summary.
    palya_telepit(p);
    Zaszlokovetkezo = 1;
    EXPECT_EQ(osszegzes(menetvezetes(sz, b), sz.ketjatekos, sz.zaszlos), kapott);
    fs::path vart = f.path();
    vart.replace_extension(".txt");
    if (frissit)
      spit(vart.string(), kapott);
    EXPECT_EQ(kapott, slurp(vart.string())) << f.path();
  }
  EXPECT_GE(db, 3);
}
