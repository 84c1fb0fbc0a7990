// levtool as a level maker uses it: build from text, look into the file, turn it back into text.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "level/levelfix.h"
#include "support/testsupport.h"

static int levtool(const std::string& args) {
  std::string cmd = std::string(MOFL_GAMEDIR) + "/levtool " + args + " >out.txt 2>err.txt";
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(levtool, build_info_text_and_faults) {
  std::string box = "motoflux-level 1\nname \"Box\"\nseed 5\npolygon\n-10 -10\n10 -10\n10 10\n-10 10\nend\n"
                "object start -5 0\nobject exit 5 0\nobject food 0 30\n";
  // Saving refuses a locked level with faults; the unlocked one is built and flagged, and
  // the build fails as the level cannot be played.
  spit("a.txt", box + "locked 1\n");
  EXPECT_EQ(levtool("build a.txt a.lev"), 1);
  EXPECT_NE(slurp("err.txt").find("cannot be built"), std::string::npos);
  spit("a.txt", box);
  ASSERT_EQ(levtool("build a.txt a.lev"), 1) << slurp("err.txt");
  EXPECT_NE(slurp("err.txt").find("line 12: error: object 3: food at (0, 30) is outside the level"), std::string::npos)
      << slurp("err.txt");
  EXPECT_NE(slurp("err.txt").find("a.lev was written but cannot be played"), std::string::npos);
  ASSERT_EQ(levtool("info a.lev"), 0);
  std::string info = slurp("out.txt");
  for (const char* want : {"level name: \"Box\"", "locked flag: 0", "topology error flag: 1",
                           "objects: 3 (exit 1, food 1, killer 0, start 1)",
                           "topology: Error: An object is outside the level borders!", "object 2 at (0, 30)"})
    EXPECT_NE(info.find(want), std::string::npos) << want << "\n" << info;

  ASSERT_EQ(levtool("text a.lev b.txt"), 0);
  ASSERT_EQ(levtool("build b.txt b.lev"), 1);
  EXPECT_EQ(slurp("a.lev"), slurp("b.lev"));
  EXPECT_EQ(levtool("build-internal b.txt c"), 1);

  image_t k = olvas("a.lev");
  k.resize(150);
  ir("cut.lev", k);
  EXPECT_EQ(levtool("info cut.lev"), 1);
  EXPECT_NE(slurp("err.txt").find("cut.lev"), std::string::npos) << slurp("err.txt");
  EXPECT_FALSE(std::filesystem::exists("error.txt"));
  EXPECT_EQ(levtool("frobnicate"), 2);
}
