// The game program from start-up to its first screen, as a player meets it, on the headless backend.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/frame.h"
#include "app/start.h"
#include "base/error.h"
#include "menu/mainmenu.h"
#include "play/ride/lejatszo.h"
#include "state/state.h"
#include "config/settings.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

// A game directory in the scratch directory: the built archive and data.
static void gamedir() {
  for (const char* d : {"lev", "lgr", "rec"}) {
    fs::create_directory(d);
    fs::path from = fs::path(MOFL_GAMEDIR) / d;
    if (fs::exists(from))
      fs::copy(from, d, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "mofl.res", "mofl.res");
}

static int run() {
  return exit_code([] { mofl_start(); });
}

TEST(startup, missing_archive_is_reported_in_a_message_box) {
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(hl().message_boxes.size(), 1u);
  EXPECT_EQ(hl().message_boxes[0], "Message: MOFL.RES file is missing!");
  EXPECT_EQ(slurp("error.txt"), "MOFL.RES file is missing!\r\n");
  EXPECT_FALSE(hl().video_up);
}

TEST(startup, removes_what_killed_saves_left_behind) {
  for (const char* d : {"lev", "rec", "lgr"})
    fs::create_directory(d);
  for (const char* n : {".state.dat.mofl-Ab12Cd", "lev/.hill.lev.mofl-x9y8z7", "rec/.a.rec.mofl-000000",
                        "lgr/.default.lgr.mofl-abcdef", "state.dat.tmp"})
    spit(n, "");
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(fs::exists(".state.dat.mofl-Ab12Cd"));
  EXPECT_FALSE(fs::exists("lev/.hill.lev.mofl-x9y8z7"));
  EXPECT_FALSE(fs::exists("rec/.a.rec.mofl-000000"));
  EXPECT_TRUE(fs::exists("lgr/.default.lgr.mofl-abcdef")) << "no save of the game writes there";
  EXPECT_TRUE(fs::exists("state.dat.tmp")) << "not of the game's naming";
}

TEST(startup, damaged_archive_stops_before_the_display) {
  spit("mofl.res", std::string("\x97\x00\x00\x00", 4) + std::string(3700, '\0'));
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(slurp("error.txt"), "Sorry, internal error.\r\n");
  EXPECT_EQ(hl().message_boxes.size(), 1u);
  // Behind the short text: the archive's entry count.
  hibavolt = false;
  EXPECT_EQ(expect_named_stop([] { mofl_start(); }), internal_stop("initqopen: hibas fajlszam!", "mofl.res"));
}

TEST(startup, shows_the_intro_and_waits_for_a_key) {
  gamedir();
  spit("fordit.inf", "");
  // Going to the background with nothing else to come ends the headless run
  // while the intro is still waiting.
  hl().at(400, headless::scripted::activate, 0);
  EXPECT_EQ(run(), 99);
  EXPECT_TRUE(Introshown);
  EXPECT_TRUE(Rotationswap) << "fordit.inf swaps the rotation keys from start-up on";
  ASSERT_FALSE(hl().frames.empty());
  const headless::frame& f = hl().frames.back();
  // The intro's transparent colour lets the canvas colour 254 through.
  int canvas = 0, colours[256] = {};
  for (std::uint8_t p : f.pixels) {
    canvas += p == 254;
    colours[p] = 1;
  }
  int distinct = 0;
  for (int c : colours)
    distinct += c;
  EXPECT_GT(distinct, 16) << "the intro should be a picture, not a blank screen";
  EXPECT_EQ(f.rgb[0] | f.rgb[1] | f.rgb[2], 0) << "colour 0 of the intro is black";
  EXPECT_FALSE(hl().cursor_shown);
  // The smoke test of the real program compares its window with this frame.
  headless::write_png(f, MOFL_BINARY_DIR "/intro_headless.png");
}

TEST(startup, key_leaves_the_intro_for_the_name_and_escape_ends_in_order) {
  gamedir();
  hl().at(300, headless::scripted::keydown, 57);
  hl().at(302, headless::scripted::keyup, 57);
  // Escape at the new player's name: the game ends at once, with nobody saved.
  hl().at(3000, headless::scripted::keydown, 1);
  hl().at(3400, headless::scripted::keyup, 1);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(Introshown);
  EXPECT_TRUE(programzar);
  EXPECT_TRUE(Flowlog.empty()) << "no menu before a player exists";
  // The last frames are of the menu screen, not of the intro.
  ASSERT_FALSE(hl().frames.empty());
  const headless::frame& f = hl().frames.back();
  EXPECT_NE(f.pixels[0], 254);
  headless::write_png(f, MOFL_BINARY_DIR "/name_headless.png");
  EXPECT_EQ(slurp("error.txt"), "");
  EXPECT_FALSE(hl().video_up) << "the display is released by the orderly stop";
  playerstate s("state.dat");
  EXPECT_EQ(s.playercount, 0);
}

TEST(startup, the_program_file_carries_the_ride_keys) {
  gamedir();
  // A program file whose block makes Q a second Escape key.
  spit("prog", std::string(1000, 'p'));
  ASSERT_TRUE(settings_append_delivered("prog"));
  std::string img = slurp("prog");
  settingsrec s = delivered_settings();
  s.escape_alias_key = 16;
  s.escape_alias_enabled = 1;
  std::uint8_t rec[SETTINGSBLOCKSIZE];
  settings_to_block(s, rec);
  img.replace(1000, SETTINGSBLOCKSIZE, (const char*)rec, SETTINGSBLOCKSIZE);
  spit("prog", img);
  hl().self_exe = "prog";
  // Intro, the name "a", "Play", level 1, then Q in the ride.
  std::uint32_t t = 300;
  for (int k : {57, 30, 28, 28, 28}) {
    hl().at(t, headless::scripted::keydown, k);
    hl().at(t + 3, headless::scripted::keyup, k);
    t += 2000;
  }
  hl().at(t + 1000, headless::scripted::keydown, 16);
  hl().at(t + 1100, headless::scripted::keyup, 16);
  hl().at(t + 4000, headless::scripted::activate, 0); // ends the run wherever it is
  EXPECT_EQ(run(), 99);
  EXPECT_EQ(slurp("error.txt"), "");
  ASSERT_GE(Flowlog.size(), 4u);
  EXPECT_EQ(Flowlog[2], "Loading");
  EXPECT_EQ(Flowlog[3].substr(0, 20), "Level 1: First Ride|") << "Q left the ride as Escape does";
  EXPECT_NE(Flowlog[3].find("You Failed to Finish!"), std::string::npos) << Flowlog[3];
}
