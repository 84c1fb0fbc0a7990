// The level at every limit of the format loads, passes the check, renders and rides; one past each limit meets its stop.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "../render/viewfix.h"
#include "gfx/lgr/lgrfile.h"
#include "level/levformat.h"
#include "level/topology.h"
#include "play/load/levelcheck.h"
#include "play/load/loadlevel.h"
#include "play/ride/lejatszo.h"
#include "replay/recorder.h"
#include "render/terrain/ecset.h"
#include "sim/motor.h"
#include "sim/ridestep.h"
#include "sim/szakaszok.h"
#include "support/limitslevel.h"
#include "support/testsupport.h"

namespace {

namespace fs = std::filesystem;

constexpr int KEY_UP = 200, KEY_ESC = 1;
constexpr double MSPERUNIT = 1.0 / (0.182 * 0.0024); // virtual ms per unit of simulation time

// Detail and dialogs of the loads, as the menus would give them.
struct hooks : loadhooks {
  bool high = true;
  std::vector<std::string> screens, dialogs;
  bool video_detail_high() override { return high; }
  void topology_screen(const char* a, const char* b) override { screens.push_back(std::string(a) + "|" + b); }
  void dialog(const char* const* lines) override { dialogs.push_back(lines[0]); }
};
hooks* Hooks = nullptr;

void reset() {
  releaselevel();
  delete Plgr;
  Plgr = nullptr;
  loadlevel_reset();
  Levelwritten = false;
  delete Hooks;
  Hooks = new hooks;
  Loadhooks = Hooks;
}
const bool registered = (on_test_reset(reset), true);

struct LimitsLevel : testing::Test {
  void SetUp() override {
    viewfix::kornyezet();
    // The real set, also under the level's own 8-character set name.
    const fs::path lgr = fs::path(MOFL_GAMEDIR) / "lgr" / "default.lgr";
    fs::copy_file(lgr, "lgr/DEFAULT.lgr", fs::copy_options::overwrite_existing);
    fs::copy_file(lgr, std::string("lgr/") + LIMITS_LGRNAME + ".lgr", fs::copy_options::overwrite_existing);
    hl().autostep = 16;
    hl().max_frames = 4;
  }
};

int count_parts(const topol& t, int& polygons, int& objects, int& pictures) {
  polygons = objects = pictures = 0;
  for (const gyuru* g : t.polygons)
    polygons += g != nullptr;
  for (const kerek* k : t.objects)
    objects += k != nullptr;
  for (const sp* s : t.pictures)
    pictures += s != nullptr;
  return t.vertexcount();
}

TEST_F(LimitsLevel, HoldsEveryLimitAtOnce) {
  auto t = limits_level();
  int polygons, objects, pictures;
  EXPECT_EQ(count_parts(*t, polygons, objects, pictures), TOPOL_MAXVERTICES);
  EXPECT_EQ(polygons, MAXGYURU);
  EXPECT_EQ(objects, MAXKEREK);
  EXPECT_EQ(pictures, MAXSPRITE);
  EXPECT_EQ(t->polygons[0]->pontszam, MAXPONT);
  EXPECT_EQ(std::strlen(t->levelname), std::size_t(LEVELNAMESIZE - 1));
  EXPECT_EQ(std::strlen(t->lgrname), std::size_t(CURLGRLENGTH));
  double minx, miny, maxx, maxy;
  t->bounds(false, minx, miny, maxx, maxy);
  EXPECT_DOUBLE_EQ(maxx - minx, LIMITS_EXTENT);
  EXPECT_GT(maxy - miny, LIMITS_EXTENT); // the grass reaches a unit into the ground

  // Every kind of object, food subtype and animation; every clipping; both ends of the distances.
  std::set<int> kinds, subtypes, anims, clips, distances;
  for (const kerek* k : t->objects) {
    kinds.insert(k->tipus);
    if (k->tipus == KEREK_FOOD)
      subtypes.insert(k->foodkind), anims.insert(k->animation);
  }
  for (const sp* s : t->pictures)
    clips.insert(s->clipping), distances.insert(s->distance);
  EXPECT_EQ(kinds.size(), 4u);
  EXPECT_EQ(subtypes.size(), std::size_t(FOOD_RIGHT + 1));
  EXPECT_EQ(anims.size(), std::size_t(MAXANIMATION + 1));
  EXPECT_EQ(clips.size(), 3u);
  EXPECT_EQ(*distances.begin(), 1);
  EXPECT_EQ(*distances.rbegin(), 999);

  EXPECT_EQ(topolcheck(*t, nullptr), 0);
  lgrfile set(LIMITS_LGRNAME);
  for (const levelfault& f : level_faults(*t, &set))
    EXPECT_FALSE(f.error) << f.text;
}

TEST_F(LimitsLevel, LoadsRendersAndRidesAtBothDetails) {
  auto t = limits_level();
  t->save("limits.lev");
  ASSERT_EQ(t->hibas, 0);
  for (bool high : {true, false}) {
    SCOPED_TRACE(high ? "High" : "Low");
    releaselevel();
    Hooks->high = high;
    ASSERT_EQ(floadlevel_p("limits.lev"), 1);
    ASSERT_TRUE(Ptop && Pgrid && Pecsetalso);
    int polygons, objects, pictures;
    EXPECT_EQ(count_parts(*Ptop, polygons, objects, pictures), TOPOL_MAXVERTICES);
    EXPECT_EQ(pictures, MAXSPRITE); // every name is in the set: none is dropped
    EXPECT_STREQ(Ptop->levelname, LIMITS_LEVELNAME);
    EXPECT_STRCASEEQ(Curlgrname, LIMITS_LGRNAME);
    EXPECT_TRUE(Hooks->dialogs.empty()) << Hooks->dialogs[0];

    // Throttle in short presses (so that the bike never rears up) for 20 seconds of the
    // virtual clock, then Escape.
    hl().at(hl().now, headless::scripted::keyup, KEY_ESC); // from the pass before
    const std::uint32_t t0 = hl().now + 100, ride = 20000;
    for (std::uint32_t at = 0; at < ride; at += 1150) {
      hl().at(t0 + at, headless::scripted::keydown, KEY_UP);
      hl().at(t0 + at + 450, headless::scripted::keyup, KEY_UP);
    }
    hl().at(t0 + ride, headless::scripted::keydown, KEY_ESC);
    const int presents = hl().presents;
    EXPECT_EQ(rideonce("limits.lev"), -1);
    // Alive until the Escape: a frame recorded for every 1/30 unit of the ride.
    EXPECT_GE(Preca->betoltve, int(ride / MSPERUNIT * FRAMERATE) - 10);
    EXPECT_GT(hl().presents - presents, 400);
    // It rode to the left along the floor, and the frame shows terrain, sky and pictures.
    EXPECT_LT(Bikea.body.r.x, limits_start().x - 30);
    ASSERT_FALSE(hl().frames.empty());
    std::set<std::uint8_t> colours(hl().frames.back().pixels.begin(), hl().frames.back().pixels.end());
    EXPECT_GT(colours.size(), 20u);
  }
}

} // namespace
