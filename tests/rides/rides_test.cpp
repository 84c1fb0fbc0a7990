// The committed rides of the internal levels: a change to the simulation or to a level that breaks one fails here.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/qopen.h"
#include "level/topol.h"
#include "sim/driver.h"
#include "sim/world.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

namespace {

const bool Registered = (on_test_reset([] { qopen_reset(); }), true);

class InternalRide : public testing::TestWithParam<int> {};

TEST_P(InternalRide, FinishesWithItsRecordedTime) {
  const int n = GetParam();
  char file[32];
  std::snprintf(file, sizeof file, "/tests/rides/internal/%02d.keys", n);
  const std::string text = slurp(std::string(MOFL_SOURCE_DIR) + file);
  ASSERT_NE(text, "") << "no committed ride " << file;
  const auto at = text.find("# expect finished ");
  ASSERT_NE(at, std::string::npos) << "the ride names no time";
  const int want = std::atoi(text.c_str() + at + 18);
  ASSERT_GT(want, 0);

  fs::create_symlink(fs::path(MOFL_GAMEDIR) / "mofl.res", "mofl.res");
  initqopen();
  char entry[16];
  std::snprintf(entry, sizeof entry, "QWQUU%03d.LEB", n);
  topol level(entry, true);
  ASSERT_FALSE(level.hibas);
  world w;
  setlevel(w, &level);
  keyscript keys;
  std::string fault;
  ASSERT_TRUE(keys.parse(text, fault)) << fault;
  rideresult r = driveride(w, keys, scriptsettings(keys));
  EXPECT_EQ(r.outcome, rideoutcome::finished) << "at t = " << r.t << ", x = " << w.bikes[0].body.r.x;
  EXPECT_EQ(r.ido, want);
}

INSTANTIATE_TEST_SUITE_P(Archive, InternalRide, testing::Range(1, INTERNALLEVELS + 1),
                         [](const testing::TestParamInfo<int>& i) {
                           char b[8];
                           std::snprintf(b, sizeof b, "n%02d", i.param);
                           return std::string(b);
                         });

} // namespace
