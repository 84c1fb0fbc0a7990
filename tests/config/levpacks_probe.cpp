// Run by the tool's smoke test: starts the game on the headless backend with a given program file and opens "Lev-Packs".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/start.h"
#include "menu/mainmenu.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

// MOFL_PROBE_PROGRAM: the program file whose block the game reads;
// MOFL_PROBE_PACK: the pack name the "Lev-Packs" chooser must list.
TEST(levpacks, the_chooser_lists_the_packs_of_the_program_file) {
  const char* program = std::getenv("MOFL_PROBE_PROGRAM");
  const char* pack = std::getenv("MOFL_PROBE_PACK");
  if (!program || !pack)
    GTEST_SKIP() << "run by the smoke test of moflcfg";
  for (const char* d : {"lev", "lgr", "rec"}) {
    fs::create_directory(d);
    fs::path from = fs::path(MOFL_GAMEDIR) / d;
    if (fs::exists(from))
      fs::copy(from, d, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "mofl.res", "mofl.res");
  hl().self_exe = program;
  // Intro, the new player "a", then "Lev-Packs".
  std::uint32_t t = 300;
  for (int k : {57, 30, 28, 208, 28}) {
    hl().at(t, headless::scripted::keydown, k);
    hl().at(t + 3, headless::scripted::keyup, k);
    t += 2000;
  }
  hl().at(t + 1000, headless::scripted::activate, 0); // ends the run wherever it is
  EXPECT_EQ(exit_code([] { mofl_start(); }), 99);
  EXPECT_EQ(slurp("error.txt"), "");
  std::string chooser;
  for (const std::string& s : Flowlog)
    if (s.rfind("Select Lev-Pack!|", 0) == 0)
      chooser = s;
  std::printf("%s\n", chooser.c_str());
  EXPECT_NE(chooser.find(std::string("|") + pack + "|"), std::string::npos) << chooser;
}
