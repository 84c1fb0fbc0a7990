// The installed game started from its prefix with a player's home: the player's files land in their own directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/start.h"
#include "base/datadir.h"
#include "base/files.h"
#include "level/topol.h"
#include "menu/mainmenu.h"
#include "state/state.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

static const std::string Prefix = MOFL_TEST_PREFIX;

// Every file under dir, relative to it, sorted.
static std::vector<std::string> tree(const std::string& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file())
      out.push_back(fs::relative(e.path(), dir).string());
  std::sort(out.begin(), out.end());
  return out;
}

class installed : public testing::Test {
protected:
  std::string home, user;
  std::vector<std::string> before;
  void SetUp() override {
    ASSERT_TRUE(fs::exists(Prefix + "/bin/mofl")) << "the install fixture did not run";
    home = scratch_dir() + "/home";
    user = home + "/.local/share/motoflux";
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    hl().self_exe = Prefix + "/bin/mofl";
    before = tree(Prefix);
  }
  void TearDown() override { EXPECT_EQ(tree(Prefix), before) << "the installed files stay as installed"; }
};

TEST_F(installed, starts_from_the_prefix_and_writes_only_the_players_directory) {
  // Intro, the name "a", "Play", level 1, Escape in the ride, then away.
  std::uint32_t t = 300;
  for (int k : {57, 30, 28, 28, 28}) {
    hl().at(t, headless::scripted::keydown, k);
    hl().at(t + 3, headless::scripted::keyup, k);
    t += 2000;
  }
  hl().at(t + 1000, headless::scripted::keydown, 1);
  hl().at(t + 1100, headless::scripted::keyup, 1);
  hl().at(t + 4000, headless::scripted::activate, 0);
  std::string started_in = scratch_dir();
  EXPECT_EQ(exit_code([] { mofl_start(); }), 99);
  EXPECT_TRUE(hl().message_boxes.empty()) << hl().message_boxes[0];
  ASSERT_GE(Flowlog.size(), 4u);
  EXPECT_EQ(Flowlog[3].substr(0, 20), "Level 1: First Ride|") << "the installed archive and graphics set were read";
  EXPECT_TRUE(fs::equivalent(fs::current_path(), user));
  EXPECT_EQ(slurp(user + "/error.txt"), "");
  ASSERT_TRUE(fs::exists(user + "/state.dat"));
  EXPECT_TRUE(playerstate((user + "/state.dat").c_str()).good());
  // Nothing beside the player's directory: the directory the program was started from stays empty.
  EXPECT_EQ(tree(started_in + "/home").size(), tree(user).size());
  for (auto& e : fs::directory_iterator(started_in))
    EXPECT_EQ(e.path().filename(), "home");
}

TEST_F(installed, a_level_saved_lands_in_the_players_directory_and_is_found_again) {
  file_places d = find_file_places(hl().self_exe, nullptr, home.c_str());
  std::string why;
  ASSERT_TRUE(use_file_places(d, why)) << why;
  {
    topol shipped("meadow.lev");
    shipped.save("mine.lev");
  }
  EXPECT_TRUE(fs::exists(user + "/lev/mine.lev"));
  EXPECT_FALSE(fs::exists(Prefix + "/share/motoflux/lev/mine.lev"));
  std::vector<std::string> levs = list_dir("lev", "*.lev");
  EXPECT_NE(std::find(levs.begin(), levs.end(), "mine.lev"), levs.end());
  EXPECT_NE(std::find(levs.begin(), levs.end(), "meadow.lev"), levs.end());
  topol again("mine.lev");
  EXPECT_EQ(again.hibas, 0);
  EXPECT_STREQ(again.levelname, topol("meadow.lev").levelname);
  // Best times of a shipped level go into the player's copy of it.
  topol shipped("tutor1.lev");
  shipped.save_topten("tutor1.lev");
  EXPECT_TRUE(fs::exists(user + "/lev/tutor1.lev"));
  levs = list_dir("lev", "*.lev");
  EXPECT_EQ(std::count(levs.begin(), levs.end(), "tutor1.lev"), 1);
}
