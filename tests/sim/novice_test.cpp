// A newcomer finishes the first internal levels and the sample levels at every reaction delay.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "level/leveltext.h"
#include "level/topol.h"
#include "novicerider.h"
#include "sim/ridestep.h"
#include "sim/world.h"
#include "simfixture.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

// Levels are read as text from the source tree and built into an image in memory, so the rides
// test the sources themselves.
static const fs::path Sources = fs::path(MOFL_SOURCE_DIR) / "tools/databuilder/levels";

struct novice_ride {
  const char* level;  // source under tools/databuilder/levels
  double delay;       // seconds
};
// googletest finds this by argument-dependent lookup and prints it for a failing case; without it
// the struct would show as raw bytes.
static void PrintTo(const novice_ride& r, std::ostream* os) { *os << r.level << " at " << r.delay; }

// Crosses each level with each delay: 8 levels times 4 delays give 32 separate tests.
static std::vector<novice_ride> novice_table() {
  const char* const levels[] = {"internal/01.txt", "internal/02.txt", "internal/03.txt", "internal/04.txt",
                                "internal/05.txt", "hills.txt",       "meadow.txt",      "rocks.txt"};
  std::vector<novice_ride> v;
  for (const char* l : levels)
    for (double d : {0.10, 0.15, 0.20, 0.25})
      v.push_back({l, d});
  return v;
}

class novice : public testing::TestWithParam<novice_ride> {};

TEST_P(novice, finishes_the_level) {
  const novice_ride& r = GetParam();
  std::string text = slurp((Sources / r.level).string());
  ASSERT_FALSE(text.empty()) << r.level;
  std::vector<std::uint8_t> img;
  bool belso = false;
  std::string msg;
  ASSERT_TRUE(level_text_image(text, img, belso, msg)) << r.level << ": " << msg;
  // The unique_ptr keeps ownership; the world gets only a raw pointer, so the level must outlive
  // the ride.
  auto level = std::make_unique<topol>(img.data(), img.size(), "novice.lev", belso);
  ASSERT_FALSE(level->hibas) << r.level;
  world w;
  setlevel(w, level.get());
  novicerider rider(w, r.delay);
  ridesettings b;
  b.timelimit = 120;
  rideresult e = driveride(w, rider, b);
  EXPECT_EQ(e.outcome, rideoutcome::finished)
      << r.level << " at " << r.delay << " s: ended at x " << w.bikes[0].body.r.x << " with food "
      << w.bikes[0].foodeaten << " of " << w.foodcount;
  // Drop the borrowed pointer while the level is still alive.
  w.level = nullptr;
}

INSTANTIATE_TEST_SUITE_P(levels, novice, testing::ValuesIn(novice_table()),
                         [](const testing::TestParamInfo<novice_ride>& i) {
                           // Test names may hold only letters, digits and underscores, so the
                           // folder and extension go and the delay becomes rounded hundredths:
                           // internal/01.txt at 0.10 gives internal01_10, hills.txt gives
                           // hills_10.
                           std::string n = fs::path(i.param.level).stem().string() + "_" +
                                           std::to_string(static_cast<int>(i.param.delay * 100 + 0.5));
                           return fs::path(i.param.level).parent_path().empty() ? n : "internal" + n;
                         });

// The rider is as slow as it says: the flower lies behind it from the start, and it turns
// in the first frame after its delay, not a frame sooner.
TEST(novice, reacts_one_delay_late) {
  for (double d : {0.10, 0.25}) {
    fixpalya p = dobozpalya(-40, 40, 20);
    p.targyak = {{0, 0.4, KEREK_START}, {20, 0.5, KEREK_EXIT}};
    fixworld f(p);
    novicerider rider(f.w, d);
    // Stays negative if the bike never turns, which then fails the lower bound below.
    double turned_at = -1;
    ridesettings b;
    b.timelimit = 1.0;
    b.afterframe = [&](double t) {
      if (turned_at < 0 && f.a().turned)
        turned_at = t;
    };
    driveride(f.w, rider, b);
    // A delay of 0.25 s is 45.5 clock units, which falls between frames of 3 units, so the turn
    // may come up to one frame late.
    double delay = d * 182 * TIMEUNIT, frame = 3 * TIMEUNIT;
    EXPECT_GE(turned_at, delay) << d;
    EXPECT_LT(turned_at, delay + frame + 1e-9) << d;
  }
}
