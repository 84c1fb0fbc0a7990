// The brushes of every internal level are the same run for run whether rows are walked from a hint or from their start.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
#include "data/qopen.h"
#include "level/topol.h"
#include "play/load/loadlevel.h"
#include "render/terrain/ecset.h"
#include "support/limitslevel.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

namespace {

const bool Registered = (on_test_reset([] {
                           Brushhints = true;
                           qopen_reset();
                           loadlevel_reset();
                           desclist_reset();
                         }),
                         true);

// Everything a brush holds once built: rows, runs (sources are addresses into the one
// graphics set loaded, so equal runs are equal words) and both cursors of every row.
std::vector<long long> contents(const ecset* e) {
  std::vector<long long> v;
  if (!e)
    return v;
  v.push_back(e->sorszam);
  v.push_back(e->maxx);
  v.push_back(e->nagydarabszam);
  for (int r = 0; r <= e->sorszam; r++)
    v.push_back(e->rowindex[r]);
  for (int i = 0; i < e->nagydarabszam; i++) {
    v.push_back(e->nagydarabtomb[i].hossz);
    v.push_back((long long)e->nagydarabtomb[i].forras);
  }
  for (int r = 0; r < e->sorszam; r++)
    for (const ecsetcursor* k : {e->cursorA, e->cursorB}) {
      v.push_back(k[r].index);
      v.push_back(k[r].x);
    }
  return v;
}

std::vector<long long> all_three() {
  std::vector<long long> v;
  for (const ecset* e : {Pecsetalso, Pecsetfelso, Pecsetview}) {
    std::vector<long long> c = contents(e);
    v.push_back((long long)c.size());
    v.insert(v.end(), c.begin(), c.end());
  }
  return v;
}

class LevelBrushes : public testing::TestWithParam<int> {};

TEST_P(LevelBrushes, SameWithAndWithoutRowHints) {
  fs::create_directory("lgr");
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "mofl.res", "mofl.res");
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "lgr/default.lgr", "lgr/default.lgr");
  initqopen();
  char name[16];
  std::snprintf(name, sizeof name, "QWQUU%03d.LEV", GetParam());
  ASSERT_EQ(floadlevel_p(name), 1);
  for (bool high : {true, false}) {
    Brushhints = true;
    betoltecseteket(48.0, high);
    ASSERT_FALSE(hibavolt);
    const std::vector<long long> hinted = all_three();
    Brushhints = false;
    betoltecseteket(48.0, high);
    ASSERT_FALSE(hibavolt);
    const std::vector<long long> walked = all_three();
    ASSERT_GT(hinted.size(), 100u);
    EXPECT_TRUE(hinted == walked) << (high ? "High" : "Low") << " detail";
  }
  releaselevel();
}

INSTANTIATE_TEST_SUITE_P(Archive, LevelBrushes, testing::Range(1, INTERNALLEVELS + 1),
                         [](const testing::TestParamInfo<int>& i) {
                           char b[8];
                           std::snprintf(b, sizeof b, "n%02d", i.param);
                           return std::string(b);
                         });

} // namespace

namespace {

// The level at every limit of the format: over a million runs, rows reordered in memory.
TEST(LimitsLevelBrushes, SameWithAndWithoutRowHints) {
  fs::create_directory("lgr");
  fs::create_directory("lev");
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "lgr/default.lgr", std::string("lgr/") + LIMITS_LGRNAME + ".lgr");
  limits_level()->save("limits.lev");
  ASSERT_EQ(floadlevel_p("limits.lev"), 1);
  Brushhints = true;
  betoltecseteket(48.0, true);
  ASSERT_FALSE(hibavolt);
  ASSERT_GT(Pecsetalso->nagydarabszam, 200000);
  const std::vector<long long> hinted = all_three();
  Brushhints = false;
  betoltecseteket(48.0, true);
  ASSERT_FALSE(hibavolt);
  EXPECT_TRUE(hinted == all_three());
  releaselevel();
}

} // namespace
