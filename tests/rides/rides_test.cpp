// The committed rides of the internal levels: a change to the simulation or to a level that breaks one fails here.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "data/qopen.h"
#include "level/topol.h"
#include "sim/driver.h"
#include "sim/world.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

namespace {

const bool Registered = (on_test_reset([] { qopen_reset(); }), true);

// The built archive, read from the scratch directory.
void shipped_archive() {
  fs::create_symlink(fs::path(MOFL_GAMEDIR) / "mofl.res", "mofl.res");
  initqopen();
}

// Rides the key script file on internal level n of the archive; it must finish
// with the time its "# expect finished N" line names.
void expect_finish(int n, const std::string& file) {
  const std::string text = slurp(file);
  ASSERT_NE(text, "") << "no ride " << file;
  const auto at = text.find("# expect finished ");
  ASSERT_NE(at, std::string::npos) << "the ride names no time";
  const int want = std::atoi(text.c_str() + at + 18);
  ASSERT_GT(want, 0);

  topol level(level_internal_entry(n).c_str(), true);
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

class InternalRide : public testing::TestWithParam<int> {};

TEST_P(InternalRide, FinishesWithItsRecordedTime) {
  char file[32];
  std::snprintf(file, sizeof file, "/tests/rides/internal/%02d.keys", GetParam());
  shipped_archive();
  expect_finish(GetParam(), std::string(MOFL_SOURCE_DIR) + file);
}

// The demos are rides worth watching to their end: each of the data builder's table finishes its level.
TEST(demorides, every_demo_of_the_table_finishes_its_level) {
  const std::string dir = std::string(MOFL_SOURCE_DIR) + "/tools/databuilder/";
  const std::string table = slurp(dir + "demo_recs.cpp");
  const std::regex row(R"re(\{(\d+), "(demo\d\.keys)"\})re");
  std::vector<std::pair<int, std::string>> demos;
  for (std::sregex_iterator i(table.begin(), table.end(), row), e; i != e; ++i)
    demos.push_back({std::stoi((*i)[1]), (*i)[2]});
  ASSERT_EQ(demos.size(), 3u) << "the demo table of demo_recs.cpp";
  shipped_archive();
  for (const auto& [n, keys] : demos) {
    SCOPED_TRACE(keys);
    expect_finish(n, dir + "demos/" + keys);
  }
}

INSTANTIATE_TEST_SUITE_P(Archive, InternalRide, testing::Range(1, INTERNALLEVELS + 1),
                         [](const testing::TestParamInfo<int>& i) {
                           char b[8];
                           std::snprintf(b, sizeof b, "n%02d", i.param);
                           return std::string(b);
                         });

} // namespace
