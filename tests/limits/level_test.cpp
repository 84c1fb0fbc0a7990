// The level at every limit of the format loads, passes the check, renders and rides; one past each limit meets its stop.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../render/viewfix.h"
#include "base/error.h"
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
#include "level/levelfix.h"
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

TEST_F(LimitsLevel, LoadsRendersAndRidesAtBothDetailsAndFarOut) {
  // Also far from the origin: a thousand million units out, where the brushes' origin in
  // pixels is past the range of an int.
  limitsplace centred, far;
  far.x = far.y = 1e9;
  struct pass {
    const char* what;
    limitsplace at;
    bool high;
  } passes[] = {{"High", centred, true}, {"Low", centred, false}, {"High, far out", far, true}};
  std::vector<std::uint8_t> last[2];
  vekt2 end[2];
  for (const pass& p : passes) {
    SCOPED_TRACE(p.what);
    auto t = limits_level(p.at);
    t->save("limits.lev");
    ASSERT_EQ(t->hibas, 0);
    releaselevel();
    Hooks->high = p.high;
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
    EXPECT_LT(Bikea.body.r.x, limits_start(p.at).x - 30);
    ASSERT_FALSE(hl().frames.empty());
    std::set<std::uint8_t> colours(hl().frames.back().pixels.begin(), hl().frames.back().pixels.end());
    EXPECT_GT(colours.size(), 20u);
    if (&p - passes < 2) {
      last[&p - passes] = hl().frames.back().pixels;
      end[&p - passes] = Bikea.body.r;
    }
  }
  // The same ride at both details ends in about the same place (to a pixel at zoom 48);
  // what differs on the screen is what only High draws, the pictures.
  ASSERT_NEAR(end[0].x, end[1].x, 0.02);
  ASSERT_NEAR(end[0].y, end[1].y, 0.02);
  int differ = 0;
  for (std::size_t i = 0; i < last[0].size(); ++i)
    differ += last[0][i] != last[1][i];
  EXPECT_GT(differ, 640 * 480 / 50) << end[0].x - end[1].x << " " << end[0].y - end[1].y;
}

// File offsets in the saved limits level: the records before each count have fixed sizes.
constexpr std::size_t POLYCOUNT = 130, FIRSTPONTSZAM = 138 + 4, LEVELNAME = 43, LGRNAME = 94, GROUNDNAME = 110,
                      SKYNAME = 120;
constexpr std::size_t OBJECTCOUNT = 138 + MAXGYURU * 8 + TOPOL_MAXVERTICES * 16;
constexpr std::size_t PICTURECOUNT = OBJECTCOUNT + 8 + MAXKEREK * 28;

// The level's file image as the editor saves it, without the topology-error flag even
// where the check would set it (a file written elsewhere), so that the load meets the limit.
image_t unflagged(topol& t) {
  t.prepare_save();
  t.hibas = 0;
  ervenyes(t);
  return t.image(false);
}

TEST_F(LimitsLevel, OnePastEachLimitMeetsItsStop) {
  struct row {
    const char* what;
    std::function<image_t()> file;
    const char* stop; // the internal-error stop's text, or null: the level loads
    bool named = true; // the stop names the file (the reader's do; later ones carry a fixed tag)
  };
  auto patched = [](auto change) {
    return [change] {
      auto t = limits_level();
      image_t k = unflagged(*t);
      change(k);
      return k;
    };
  };
  auto solid_edges = [](int n) {
    return [n] {
      auto t = limits_level();
      for (int k = 0; t->vertexcount() - LIMITS_GRASS * 10 < n; ++k)
        limits_add_vertex(*t, k % LIMITS_ISLANDS);
      return unflagged(*t);
    };
  };
  auto sized = [](double w, double h) {
    return [w, h] {
      limitsplace at;
      at.width = w, at.height = h;
      auto t = limits_level(at);
      t->save("sized.lev");
      EXPECT_EQ(t->hibas, 0); // the check takes any size
      return olvas("lev/sized.lev");
    };
  };
  const double past = 188.0;
  const row rows[] = {
      {"at every limit", patched([](image_t&) {}), nullptr},
      {"301 polygons", patched([](image_t& k) { tesz(k, POLYCOUNT, MAXGYURU + 1 + LEV_POLYFRAC); }),
       "topol: polygon count out of range!"},
      {"1001 vertices in a polygon", patched([](image_t& k) { tesz(k, FIRSTPONTSZAM, std::int32_t(MAXPONT + 1)); }),
       "topol: pontszam out of range!"},
      {"53 objects", patched([](image_t& k) { tesz(k, OBJECTCOUNT, MAXKEREK + 1 + LEV_OBJECTFRAC); }),
       "topol: object count out of range!"},
      {"5001 pictures", patched([](image_t& k) { tesz(k, PICTURECOUNT, MAXSPRITE + 1 + LEV_PICTUREFRAC); }),
       "topol: picture count out of range!"},
      {"a 9-character set name", patched([](image_t& k) { std::memcpy(&k[LGRNAME], "limitsets", 9); }),
       "loadlgrfile: long name", false},
      // A file that skipped the check: the segment store holds 5130 edges.
      {"5130 solid edges", solid_edges(5130), nullptr},
      {"5131 solid edges", solid_edges(5131), "szakaszok::szakaszok-ban tul sok szakasz!", false},
      {"188 units wide", sized(past, LIMITS_EXTENT), "xdim > 200 || ydim > 200!", false},
      {"188 units high", sized(LIMITS_EXTENT, past), "xdim > 200 || ydim > 200!", false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    reset();
    hibavolt = false;
    ir("lev/past.lev", r.file());
    if (r.stop) {
      EXPECT_EQ(expect_named_stop([] { floadlevel_p("past.lev"); }), internal_stop(r.stop, r.named ? "past.lev" : nullptr));
      continue;
    }
    ASSERT_EQ(floadlevel_p("past.lev"), 1);
    EXPECT_TRUE(Pgrid && Pecsetalso && Pecsetfelso);
  }
}

TEST_F(LimitsLevel, PastTheNamesAndVerticesTheGameCutsDropsOrRefuses) {
  // 5001 vertices: the check fails at its first step and the save flags the level.
  auto t = limits_level();
  limits_add_vertex(*t, 0);
  topolfault h;
  EXPECT_EQ(topolcheck(*t, nullptr, &h), 1);
  EXPECT_EQ(h.fajta, topolfaultkind::manyvertices);
  EXPECT_EQ(h.vertexcount, TOPOL_MAXVERTICES + 1);
  t->save("many.lev");
  EXPECT_EQ(t->hibas, 1);
  EXPECT_EQ(floadlevel_p("many.lev"), 0);
  ASSERT_EQ(Hooks->screens.size(), 1u);
  EXPECT_EQ(Hooks->screens[0], "Level file has some topology errors!|Use the editor to fix them!");
  EXPECT_EQ(Ptop, nullptr);

  // A 51st character of the name and a 10th of the texture names are cut; a picture name
  // of 9 characters names no picture of the set, and play leaves that picture out.
  t = limits_level();
  image_t k = unflagged(*t);
  std::memset(&k[LEVELNAME], 'n', LEVELNAMESIZE);
  std::memset(&k[GROUNDNAME], 'g', TEXTURENAMESIZE);
  std::memset(&k[SKYNAME], 's', TEXTURENAMESIZE);
  std::memcpy(&k[PICTURECOUNT + 8], "rimstones", 9);
  ir("lev/names.lev", k);
  {
    topol read("names.lev");
    EXPECT_EQ(std::string(read.foregroundname), std::string(TEXTURENAMESIZE - 1, 'g'));
    EXPECT_EQ(std::string(read.backgroundname), std::string(TEXTURENAMESIZE - 1, 's'));
  }
  ASSERT_EQ(floadlevel_p("names.lev"), 1);
  EXPECT_EQ(std::string(Ptop->levelname), std::string(LEVELNAMESIZE - 1, 'n'));
  // The set has no such textures: play fills ground and sky with two of its own.
  EXPECT_GE(Plgr->textureindex(Ptop->foregroundname), 0) << Ptop->foregroundname;
  EXPECT_GE(Plgr->textureindex(Ptop->backgroundname), 0) << Ptop->backgroundname;
  EXPECT_STRCASENE(Ptop->foregroundname, Ptop->backgroundname);
  int polygons, objects, pictures;
  count_parts(*Ptop, polygons, objects, pictures);
  EXPECT_EQ(pictures, MAXSPRITE - 1);
}

} // namespace
