// The brushes of every internal level, and of the limits level, are the same run for run whether
// rows are walked from a hint or from their start, and hash to the digests recorded here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
#include "data/qopen.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"
#include "level/topol.h"
#include "play/load/loadlevel.h"
#include "render/terrain/ecset.h"
#include "render/terrain/rowfeed.h"
#include "support/limitslevel.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

namespace {

const bool Registered = (on_test_reset([] {
                           Brushhints = true;
                           Brushthreads = 0;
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

// Internal level n loaded from the shipped archive with the shipped set.
int load_internal(int n) {
  fs::create_directory("lgr");
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "mofl.res", "mofl.res");
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "lgr/default.lgr", "lgr/default.lgr");
  initqopen();
  return floadlevel_p(level_internal_name(n).c_str());
}

// The limits level, its set default.lgr's content under the level's own set name.
int load_limits() {
  fs::create_directory("lgr");
  fs::create_directory("lev");
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "lgr/default.lgr", std::string("lgr/") + LIMITS_LGRNAME + ".lgr");
  limits_level()->save("limits.lev");
  return floadlevel_p("limits.lev");
}

std::string levelname(const testing::TestParamInfo<int>& i) {
  char b[8];
  std::snprintf(b, sizeof b, "n%02d", i.param);
  return std::string(b);
}

class LevelBrushes : public testing::TestWithParam<int> {};

TEST_P(LevelBrushes, SameWithAndWithoutRowHints) {
  ASSERT_EQ(load_internal(GetParam()), 1);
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

INSTANTIATE_TEST_SUITE_P(Archive, LevelBrushes, testing::Range(1, INTERNALLEVELS + 1), levelname);

// The level at every limit of the format: over a million runs, rows reordered in memory.
TEST(LimitsLevelBrushes, SameWithAndWithoutRowHints) {
  ASSERT_EQ(load_limits(), 1);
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

// A stop met while adding to a row comes back at that row, with its text, whether the
// row was built by this thread or by a worker ahead of it; nothing is made meanwhile.
TEST(LimitsLevelBrushes, StopAtItsRowFromAnyThread) {
  ASSERT_EQ(load_limits(), 1);
  for (int workers : {0, 1, 3}) {
    ecset* lo = new ecset(false, 48.0);
    rowfeed feed;
    ASSERT_TRUE(feed.prepare(*lo, *Plgr, *Ptop));
    const int q = lo->sorszam / 2 + 7;
    lo->cursorA[q].x = 50; // refused by every addition to the row
    rowstop kept;
    int at = -1;
    {
      rowahead ahead;
      ASSERT_TRUE(workers == 0 || ahead.start(feed, *lo, workers));
      for (int r = 0; r < lo->sorszam && at < 0; ++r) {
        if (workers) {
          if (!ahead.ready(r, kept))
            at = r;
          ahead.finished(r);
          continue;
        }
        Workerstop = &kept;
        feed.addrow(*lo, r);
        Workerstop = nullptr;
        if (kept.set)
          at = r;
      }
    }
    EXPECT_FALSE(hibavolt);
    EXPECT_EQ(at, q) << workers << " workers";
    EXPECT_STREQ(kept.text, "addbytesor: row start") << workers << " workers";
    lo->deletemdarabok();
    lo->nagydarabtomb = static_cast<nagydarab*>(std::malloc(sizeof(nagydarab)));
    delete lo;
  }
  releaselevel();
}

// The digests: every brush's rows, runs and cursors, with pixel addresses made places in
// the graphics set so that they are the same from run to run.
// The stretches of the graphics set a run may point into, in address order.
struct place {
  std::uintptr_t from;
  std::size_t bytes;
};
std::vector<place> places(const lgrfile& l) {
  std::vector<place> v;
  auto rows = [&](const pic8* p) {
    if (p)
      for (int r = 0; r < p->ysize; ++r)
        v.push_back({reinterpret_cast<std::uintptr_t>(p->sor[r]), (std::size_t)p->xsize});
  };
  for (int i = 0; i < l.picturecount; ++i)
    v.push_back({reinterpret_cast<std::uintptr_t>(l.kepek[i].runs), (std::size_t)l.kepek[i].runlength});
  for (int i = 0; i < l.texturecount; ++i)
    rows(l.textures[i].kep);
  for (int i = 0; i < l.grasscount; ++i)
    rows(l.grasses[i].kep);
  rows(l.groundpic);
  v.push_back({reinterpret_cast<std::uintptr_t>(l.killermarker), 3});
  v.push_back({reinterpret_cast<std::uintptr_t>(l.exitmarker), 3});
  return v;
}

struct digest {
  std::uint64_t h = 1469598103934665603ull;
  void add(std::uint64_t x) {
    for (int i = 0; i < 8; ++i, x >>= 8)
      h = (h ^ (x & 0xff)) * 1099511628211ull;
  }
};

std::uint64_t brushdigest(const ecset* e, const lgrfile& l) {
  digest d;
  if (!e)
    return 0;
  const std::vector<place> v = places(l);
  std::vector<std::size_t> order(v.size());
  for (std::size_t i = 0; i < v.size(); ++i)
    order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return v[a].from < v[b].from; });
  d.add(e->sorszam);
  d.add(e->maxx);
  d.add(e->nagydarabszam);
  for (int r = 0; r <= e->sorszam; r++)
    d.add(e->rowindex[r]);
  for (int i = 0; i < e->nagydarabszam; i++) {
    const nagydarab& n = e->nagydarabtomb[i];
    d.add((std::uint64_t)n.hossz);
    if (n.forras < PX_ADDRESS) {
      d.add(n.forras);
      continue;
    }
    auto at = std::upper_bound(order.begin(), order.end(), n.forras,
                               [&](std::uintptr_t a, std::size_t k) { return a < v[k].from; });
    if (at == order.begin() || n.forras >= v[*(at - 1)].from + v[*(at - 1)].bytes) {
      ADD_FAILURE() << "run " << i << " points outside the graphics set";
      return 0;
    }
    d.add(PX_ADDRESS + *(at - 1));
    d.add(n.forras - v[*(at - 1)].from);
  }
  for (int r = 0; r < e->sorszam; r++)
    for (const ecsetcursor* k : {e->cursorA, e->cursorB}) {
      d.add((std::uint64_t)k[r].index);
      d.add((std::uint64_t)k[r].x);
    }
  return d.h;
}

std::string digests() {
  char b[64];
  std::string s;
  for (const ecset* e : {Pecsetalso, Pecsetfelso, Pecsetview}) {
    std::snprintf(b, sizeof b, "%016" PRIx64 " ", brushdigest(e, *Plgr));
    s += b;
  }
  s.pop_back();
  return s;
}

// Lower, upper and navigator brush of each level at zoom 48: High, then Low.
struct recorded {
  const char* high;
  const char* low;
};
const recorded Internal[INTERNALLEVELS] = {
#include "brushdigests.inc"
};
const recorded Limits = {
#include "brushdigests_limits.inc"
};

class BrushDigests : public testing::TestWithParam<int> {};

// High detail with 1, 2 and 4 threads (the pictures added by workers ahead of the
// finishing), then the automatic count; Low has no pictures to add.
TEST_P(BrushDigests, AsRecorded) {
  ASSERT_EQ(load_internal(GetParam()), 1);
  const recorded& r = Internal[GetParam() - 1];
  for (int threads : {1, 2, 4, 0}) {
    Brushthreads = threads;
    betoltecseteket(48.0, true);
    ASSERT_FALSE(hibavolt);
    EXPECT_EQ(digests(), r.high) << "High detail, threads " << threads;
  }
  betoltecseteket(48.0, false);
  ASSERT_FALSE(hibavolt);
  EXPECT_EQ(digests(), r.low) << "Low detail";
  releaselevel();
}

INSTANTIATE_TEST_SUITE_P(Archive, BrushDigests, testing::Range(1, INTERNALLEVELS + 1), levelname);

TEST(LimitsLevelBrushDigests, AsRecorded) {
  ASSERT_EQ(load_limits(), 1);
  for (int threads : {1, 2, 4, 0}) {
    Brushthreads = threads;
    betoltecseteket(48.0, true);
    ASSERT_FALSE(hibavolt);
    EXPECT_EQ(digests(), Limits.high) << "High detail, threads " << threads;
  }
  betoltecseteket(48.0, false);
  ASSERT_FALSE(hibavolt);
  EXPECT_EQ(digests(), Limits.low) << "Low detail";
  releaselevel();
}

} // namespace
