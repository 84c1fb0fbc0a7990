// The two layouts of the game's files: which one a program is in, and reads that fall back to the installed data.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/datadir.h"
#include "base/files.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

// An installed prefix p/ and a game directory g/ in the scratch directory.
static std::string layout() {
  for (const char* d : {"p/bin", "p/share/motoflux/lev", "g"})
    fs::create_directories(d);
  spit("p/bin/mofl", "");
  spit("p/share/motoflux/mofl.res", "");
  spit("g/mofl", "");
  spit("g/mofl.res", "");
  return scratch_dir();
}

TEST(datadir, the_mode_and_the_players_directory) {
  std::string s = layout();
  struct row {
    const char *self, *xdg, *home;
    bool installed;
    const char* user; // relative to the scratch directory
  } rows[] = {
      {"/g/mofl", "/x", "/h", false, ""}, // a game directory stays portable
      {"/p/bin/mofl", "/x", "/h", true, "/x/motoflux"},
      {"/p/bin/mofl", nullptr, "/h", true, "/h/.local/share/motoflux"},
      {"/p/bin/mofl", "", "/h", true, "/h/.local/share/motoflux"},
      {"/p/bin/mofl", "rel", "/h", true, "/h/.local/share/motoflux"}, // not absolute: ignored
      {"/p/bin/mofl", nullptr, nullptr, true, nullptr},
      {"/p/bin/mofl", nullptr, "rel", true, nullptr},
      {"/p/mofl", "/x", "/h", false, ""}, // nothing installed beside it
  };
  for (const row& r : rows) {
    std::string xdg = r.xdg && r.xdg[0] == '/' ? s + r.xdg : r.xdg ? r.xdg : "";
    std::string home = r.home && r.home[0] == '/' ? s + r.home : r.home ? r.home : "";
    file_places d = find_file_places(s + r.self, r.xdg ? xdg.c_str() : nullptr, r.home ? home.c_str() : nullptr);
    SCOPED_TRACE(std::string(r.self) + " " + (r.xdg ? r.xdg : "-") + " " + (r.home ? r.home : "-"));
    EXPECT_EQ(d.installed, r.installed);
    if (!r.installed)
      continue;
    EXPECT_TRUE(fs::equivalent(d.shared, s + "/p/share/motoflux"));
    if (r.user) {
      EXPECT_EQ(d.user, s + r.user);
    } else {
      EXPECT_EQ(d.user, "");
      EXPECT_FALSE(d.why.empty());
      std::string why;
      EXPECT_FALSE(use_file_places(d, why));
      EXPECT_EQ(why, d.why);
    }
  }
  EXPECT_FALSE(find_file_places("mofl", "/x", "/h").installed);
  EXPECT_FALSE(find_file_places("", "/x", "/h").installed);
}

TEST(datadir, first_start_makes_the_players_directory_and_enters_it) {
  std::string s = layout();
  file_places d = find_file_places(s + "/p/bin/mofl", nullptr, (s + "/home").c_str());
  std::string why;
  ASSERT_TRUE(use_file_places(d, why)) << why;
  std::string user = s + "/home/.local/share/motoflux";
  EXPECT_TRUE(fs::equivalent(fs::current_path(), user));
  for (const char* sub : {"lev", "rec", "lgr"})
    EXPECT_TRUE(fs::is_directory(user + "/" + sub)) << sub;
  EXPECT_EQ(fs::status(user).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(shared_datadir(), d.shared);
  // A second start finds it made.
  ASSERT_TRUE(use_file_places(d, why)) << why;
  // A file where the directory should be is reported, not entered.
  fs::current_path(s);
  spit("home2", "");
  file_places blocked = find_file_places(s + "/p/bin/mofl", (s + "/home2").c_str(), nullptr);
  EXPECT_FALSE(use_file_places(blocked, why));
  EXPECT_NE(why.find(s + "/home2/motoflux"), std::string::npos) << why;
}

TEST(datadir, reads_fall_back_to_the_installed_data_and_writes_do_not) {
  fs::create_directories("inst/lev");
  fs::create_directories("lev");
  spit("inst/lev/Meadow.LEV", "installed");
  spit("inst/lev/both.lev", "installed");
  spit("lev/BOTH.lev", "mine");
  spit("lev/own.lev", "mine");
  spit("inst/state.dat", "installed");
  // Portable: only the working directory.
  EXPECT_EQ(read_path("lev/meadow.lev"), "");
  EXPECT_EQ(list_dir("lev", "*.lev"), (std::vector<std::string>{"BOTH.lev", "own.lev"}));
  set_shared_datadir(scratch_dir() + "/inst");
  EXPECT_EQ(read_path("lev/meadow.lev"), scratch_dir() + "/inst/lev/Meadow.LEV");
  EXPECT_EQ(read_path("lev/both.lev"), "lev/BOTH.lev") << "the player's file comes first";
  EXPECT_EQ(slurp(read_path("lev/own.lev")), "mine");
  EXPECT_EQ(read_path("lev/none.lev"), "");
  EXPECT_EQ(read_path((scratch_dir() + "/lev/meadow.lev").c_str()), "") << "an absolute path has no second place";
  EXPECT_TRUE(file_exists_ci("lev/meadow.lev"));
  std::FILE* f = fopen_ci("lev/meadow.lev", "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(fopen_ci("lev/meadow.lev", "r+b"), nullptr) << "an update never reaches the installed data";
  // One row per name, the player's spelling where both have it.
  EXPECT_EQ(list_dir("lev", "*.lev"), (std::vector<std::string>{"BOTH.lev", "Meadow.LEV", "own.lev"}));
  EXPECT_EQ(list_dir("", "*.dat"), (std::vector<std::string>{"state.dat"}));
  // Writes go to the working directory whatever the installed data holds.
  EXPECT_EQ(resolve_ci("state.dat"), "");
  ASSERT_TRUE(write_file_atomic("state.dat", "new", 3));
  EXPECT_EQ(slurp("state.dat"), "new");
  EXPECT_EQ(slurp("inst/state.dat"), "installed");
}
