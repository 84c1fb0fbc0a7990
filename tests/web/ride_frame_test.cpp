// The headless half of the page's ride comparison: the keys of ride.keys played on the headless backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/start.h"
#include "config/settings.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

TEST(webride, the_keys_of_the_page_ride_reach_level_1_with_the_throttle_held) {
  for (const char* d : {"lev", "lgr", "rec"})
    fs::copy(fs::path(MOFL_GAMEDIR) / d, d, fs::copy_options::recursive);
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "mofl.res", "mofl.res");
  std::ifstream in(MOFL_SOURCE_DIR "/tests/web/ride.keys");
  ASSERT_TRUE(in);
  std::uint32_t shot = 0, throttle = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    std::string first, what;
    if (!(l >> first) || first[0] == '#')
      continue;
    if (first == "step") {
      l >> hl().autostep;
    } else if (first == "shot") {
      l >> shot;
    } else {
      int key = 0;
      ASSERT_TRUE(l >> what >> key) << line;
      std::uint32_t at = (std::uint32_t)std::stoul(first);
      hl().at(at, what == "down" ? headless::scripted::keydown : headless::scripted::keyup, key);
      if (key == 200 && what == "down")
        throttle = at;
    }
  }
  ASSERT_GT(shot, throttle);
  ASSERT_GT(throttle, 0u);
  // Going to the background right after the frame to compare ends the headless run.
  hl().at(shot, headless::scripted::activate, 0);
  hl().max_frames = 16;
  EXPECT_EQ(exit_code([] { mofl_start(); }), 99);
  EXPECT_EQ(in_ride, 1) << "the keys should leave the game in the ride";
  const headless::frame* f = nullptr;
  for (const headless::frame& k : hl().frames)
    if (!f && k.at >= shot)
      f = &k;
  ASSERT_NE(f, nullptr);
  EXPECT_LT(f->at, shot + hl().autostep);
  // The page test compares the canvas of the page's replay mode with this.
  headless::write_png(*f, MOFL_BINARY_DIR "/ride_headless.png");
}
