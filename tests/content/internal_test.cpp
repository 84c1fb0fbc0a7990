// Every internal level of the built archive loads for play and for editing and has its title.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "data/qopen.h"
#include "level/topol.h"
#include "play/load/loadlevel.h"
#include "sim/szakaszok.h"
#include "sim/world.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

namespace {

const bool Registered = (on_test_reset([] {
                           qopen_reset();
                           loadlevel_reset();
                           desclist_reset();
                         }),
                         true);

// The archive and the default graphics set of the built game, in the scratch directory.
void shipped_game() {
  fs::create_directory("lgr");
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "mofl.res", "mofl.res");
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "lgr/default.lgr", "lgr/default.lgr");
  initqopen();
}

class InternalLevel : public testing::TestWithParam<int> {};

TEST_P(InternalLevel, LoadsForPlayAndForEditing) {
  const int n = GetParam();
  shipped_game();
  const std::string file = level_internal_name(n);
  const char* name = file.c_str();
  ASSERT_EQ(internallevel(name), n);
  ASSERT_EQ(floadlevel_p(name), 1);
  ASSERT_NE(Ptop, nullptr);
  EXPECT_FALSE(Ptop->hibas);
  EXPECT_STREQ(Ptop->lgrname, "default");

  const char* title = internaltitle(n - 1);
  EXPECT_GT(std::strlen(title), 0u);
  EXPECT_LE(std::strlen(title), (size_t)DESCLENGTH);
  if (n != 31) {  // level 31's title is fixed by the game, whatever the list says
    EXPECT_STREQ(title, Ptop->levelname);
  }

  // Within the segment grid's limit (loading would have stopped otherwise; the margin
  // shows how close the level comes).
  ASSERT_NE(Pgrid, nullptr);
  EXPECT_LE(Pgrid->xdim(), 200);
  EXPECT_LE(Pgrid->ydim(), 200);

  // Whether a level can be finished is the committed rides' test (tests/rides).
  std::string played = Ptop->levelname;
  releaselevel();
  ASSERT_EQ(floadlevel_e(name, 0), 1);
  ASSERT_NE(Ptop, nullptr);
  EXPECT_EQ(Ptop->levelname, played);
  releaselevel();
}

INSTANTIATE_TEST_SUITE_P(Archive, InternalLevel, testing::Range(1, INTERNALLEVELS + 1),
                         [](const testing::TestParamInfo<int>& i) {
                           char b[8];
                           std::snprintf(b, sizeof b, "n%02d", i.param);
                           return std::string(b);
                         });

// The list holds exactly one title per level, and the archive no level past the last.
TEST(InternalLevels, DescriptionListAndEntriesEndAtTheLastLevel) {
  shipped_game();
  // An entry has no end of file of its own: read the 55 lines the game reads, then the
  // entry must end right there.
  std::FILE* f = qopen("desclist.txt", "rt");
  ASSERT_NE(f, nullptr);
  char line[200];
  for (int i = 0; i < INTERNALLEVELS; ++i) {
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr) << i;
    ASSERT_EQ(line[std::strlen(line) - 1], '\n') << i;
    line[std::strcspn(line, "\r\n")] = 0;
    EXPECT_GT(std::strlen(line), 0u) << i;
    EXPECT_LE(std::strlen(line), (size_t)DESCLENGTH) << line;
  }
  long at = std::ftell(f);
  qseek(f, 0, SEEK_END);
  EXPECT_EQ(std::ftell(f), at);
  qclose(f);
  std::FILE* last = qopen(internalentry(INTERNALLEVELS), "rb");
  EXPECT_NE(last, nullptr);
  if (last)
    qclose(last);
  EXPECT_EQ(internallevel("QWQUU056.LEV"), 0);
}

}  // namespace
