// The Options and controls screens as a player uses them: rows by play mode, toggles kept in the state, keys reassigned.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "level/topol.h"
#include "menu/chooser.h"
#include "menu/menuframe.h"
#include "menu/options.h"
#include "menufix.h"
#include "platform/keyboard.h"
#include "platform/sound/sound.h"
#include "play/load/loadlevel.h"
#include "screensfix.h"
#include "state/state.h"
#include "support/testsupport.h"

using rows = std::vector<std::pair<std::string, std::string>>;

// The rows the last chooser was filled with.
static rows shown(int k) {
  rows r;
  for (int i = 0; i < k; ++i)
    r.push_back({Rubrikak[i], Secondcolumn[i]});
  return r;
}

TEST(options, the_rows_and_their_values_follow_the_play_mode) {
  playerstate& s = screens_up();
  s.addplayer("Ann");
  std::snprintf(s.playera, sizeof s.playera, "Ann");
  std::snprintf(s.playerb, sizeof s.playerb, "Bo");
  typist().key(K_ESC);
  options_screen();
  EXPECT_EQ(shown(10), (rows{{"Play mode:", "Single Player"}, {"Player A:", "Ann"}, {"Player B:", "Bo"},
                             {"Sound:", "Enabled"}, {"Sound Optimization:", "Best Quality"},
                             {"Animated Menus:", "Yes"}, {"Video Detail:", "High"}, {"Animated Objects:", "Yes"},
                             {"Swap Bikes:", "No"}, {"Customize Controls ...", ""}}));
  s.singleplayer = 0;
  s.flagtag = 1;
  s.sound = 0;
  s.soundcompatible = 1;
  s.animmenus = 0;
  s.highdetail = 0;
  s.animobjects = 0;
  s.keepbikes = 0;
  typist().key(K_ESC);
  options_screen();
  EXPECT_EQ(shown(11), (rows{{"Play mode:", "Multiplayer"}, {"Flag Tag:", "On"}, {"Player A:", "Ann"},
                             {"Player B:", "Bo"}, {"Sound:", "Disabled"}, {"Sound Optimization:", "Compatibility"},
                             {"Animated Menus:", "No"}, {"Video Detail:", "Low"}, {"Animated Objects:", "No"},
                             {"Swap Bikes:", "Yes"}, {"Customize Controls ...", ""}}));
}

TEST(options, toggled_rows_keep_their_actions_in_both_modes_and_reach_state_dat) {
  playerstate& s = screens_up();
  // Play mode to multiplayer (the cursor stays on row 0); four down is Sound in the
  // longer list, five more Swap Bikes; one up Animated Objects.
  typist().key(K_ENTER).keys(4, K_DOWN).key(K_ENTER).keys(5, K_DOWN).key(K_ENTER).key(K_UP).key(K_ENTER)
      .key(K_ESC);
  options_screen();
  EXPECT_EQ(s.singleplayer, 0);
  EXPECT_EQ(s.flagtag, 0);
  EXPECT_EQ(s.sound, 0);
  EXPECT_EQ(s.keepbikes, 0);
  EXPECT_EQ(s.animobjects, 0);
  EXPECT_EQ(s.highdetail, 1);
  EXPECT_EQ(s.animmenus, 1);
  // Back in single-player mode the same row numbers mean one row further on: four down
  // is Animated Menus, which the menu screen follows at once.
  typist().key(K_DOWN).key(K_ENTER).key(K_UP).key(K_ENTER).keys(5, K_DOWN).key(K_ENTER).key(K_ESC);
  Animatedmenus = true;
  options_screen();
  EXPECT_EQ(s.flagtag, 1);
  EXPECT_EQ(s.singleplayer, 1);
  EXPECT_EQ(s.animmenus, 0);
  EXPECT_FALSE(Animatedmenus);
  s.save();
  auto back = std::make_unique<playerstate>("state.dat");
  EXPECT_EQ(back->singleplayer, 1);
  EXPECT_EQ(back->flagtag, 1);
  EXPECT_EQ(back->sound, 0);
  EXPECT_EQ(back->keepbikes, 0);
  EXPECT_EQ(back->animobjects, 0);
  EXPECT_EQ(back->animmenus, 0);
}

class sound_notice : public testing::TestWithParam<bool> {};

TEST_P(sound_notice, follows_a_changed_optimization_only_once_sound_was_used) {
  playerstate& s = screens_up();
  Soundstarted = GetParam();
  // Sound Optimization is row 4 in single-player mode; the notice waits for Enter.
  typist t;
  t.keys(4, K_DOWN).key(K_ENTER).key(K_ESC).wait(300);
  std::uint32_t closing = t.t;
  t.key(K_ENTER);
  options_screen();
  EXPECT_EQ(s.soundcompatible, 1);
  if (GetParam())
    EXPECT_GE(hl().now, closing) << "the notice stayed until Enter";
  else
    EXPECT_LT(hl().now, closing) << "no notice before any sound";
}

TEST_P(sound_notice, never_follows_an_unchanged_optimization) {
  screens_up();
  Soundstarted = GetParam();
  typist t;
  t.keys(4, K_DOWN).key(K_ENTER).key(K_ENTER).key(K_ESC).wait(300);
  std::uint32_t closing = t.t;
  t.key(K_ENTER);
  options_screen();
  EXPECT_LT(hl().now, closing);
}

INSTANTIATE_TEST_SUITE_P(sound, sound_notice, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "used" : "unused"; });

TEST(controls, key_names_the_unnamed_codes_and_no_key) {
  screens_up();
  struct {
    int code;
    const char* text;
  } cases[] = {{0, "???"},         {1, "Key code: 1"},  {2, "1"},           {40, "\""},         {43, "\\"},
               {84, "Key code: 84"}, {88, "F12"},       {156, "PAD_ENTER"}, {221, "APPLICATION"},
               {222, "Key code: 222"}, {255, "Key code: 255"}};
  for (auto& c : cases) {
    char out[KEYNAMESIZE];
    key_text(c.code, out);
    EXPECT_STREQ(out, c.text) << c.code;
  }
}

TEST(controls, the_player_key_rows_name_each_function_s_key_in_screen_order) {
  screens_up();
  ASSERT_EQ(player_key_rows(false), 8);
  EXPECT_EQ(shown(8), (rows{{"Throttle", "UP ARROW"}, {"Brake", "DOWN ARROW"}, {"Rotate left", "LEFT ARROW"},
                            {"Rotate right", "RIGHT ARROW"}, {"Change direction", "SPACEBAR"},
                            {"Toggle Navigator", "V"}, {"Toggle Time", "T"}, {"Toggle Show/Hide", "1"}}));
  ASSERT_EQ(player_key_rows(true), 8);
  EXPECT_EQ(shown(8), (rows{{"Throttle", "PAD_5"}, {"Brake", "PAD_DOWN"}, {"Rotate left", "PAD_END"},
                            {"Rotate right", "PAD_PGDOWN"}, {"Change direction", "PAD_INS"},
                            {"Toggle Navigator", "B"}, {"Toggle Time", "Y"}, {"Toggle Show/Hide", "2"}}));
}

TEST(controls, a_key_taken_from_another_function_leaves_that_one_showing_question_marks) {
  playerstate& s = screens_up();
  // Customize Player B, Throttle, then hold Down: player A's Brake.
  typist().keys(2, K_DOWN).key(K_ENTER).key(K_ENTER).wait(40).hold(K_DOWN).key(K_ESC).key(K_ESC);
  customize_controls();
  EXPECT_EQ(s.keysb[0], 208);
  EXPECT_EQ(s.keysa[1], 0);
  player_key_rows(false);
  EXPECT_EQ(shown(2), (rows{{"Throttle", "UP ARROW"}, {"Brake", "???"}}));
  player_key_rows(true);
  EXPECT_EQ(shown(1), (rows{{"Throttle", "DOWN ARROW"}}));
  // Every other key field keeps its key.
  for (int i = 0; i < STATEKEYS; ++i) {
    EXPECT_EQ(s.keysa[i], i == 1 ? 0 : DEFKEYS_A[i]) << i;
    EXPECT_EQ(s.keysb[i], i == 0 ? 208 : DEFKEYS_B[i]) << i;
  }
  EXPECT_EQ(s.keybigger, DEFKEY_INCSCREEN);
  EXPECT_EQ(s.keyscreenshot, DEFKEY_SCREENSHOT);
}

TEST(controls, the_common_keys_take_over_too_and_reset_brings_every_default_back) {
  playerstate& s = screens_up();
  // Make a Screenshot (row 5) takes Space from player A; Rotate left of A (row 2) gets X.
  typist().keys(5, K_DOWN).key(K_ENTER).wait(40).hold(57)
      .keys(4, K_UP).key(K_ENTER).keys(2, K_DOWN).key(K_ENTER).wait(40).hold(K_X).key(K_ESC).key(K_ESC);
  customize_controls();
  EXPECT_EQ(s.keyscreenshot, 57);
  EXPECT_EQ(s.keysa[4], 0);
  EXPECT_EQ(s.keysa[3], K_X) << "Rotate left is the fourth key of the record";
  EXPECT_EQ(s.keysa[2], 205);
  typist().key(K_ENTER).key(K_ESC);
  customize_controls();
  for (int i = 0; i < STATEKEYS; ++i) {
    EXPECT_EQ(s.keysa[i], DEFKEYS_A[i]) << i;
    EXPECT_EQ(s.keysb[i], DEFKEYS_B[i]) << i;
  }
  EXPECT_EQ(s.keybigger, DEFKEY_INCSCREEN);
  EXPECT_EQ(s.keysmaller, DEFKEY_DECSCREEN);
  EXPECT_EQ(s.keyscreenshot, DEFKEY_SCREENSHOT);
}

TEST(controls, escape_while_waiting_keeps_the_old_key_and_enter_is_never_taken) {
  playerstate& s = screens_up();
  // Inc. Screen Size (row 3): Escape keeps "="; again, with Enter held the wait goes on
  // until M comes too.
  typist t;
  t.keys(3, K_DOWN).key(K_ENTER).wait(40).hold(K_ESC).wait(30);
  t.key(K_ENTER).wait(40);
  hl().key_down_at(t.t, K_ENTER);
  t.wait(60).hold(K_M);
  hl().key_up_at(t.t, K_ENTER);
  t.wait(20).key(K_ESC);
  customize_controls();
  EXPECT_EQ(s.keybigger, K_M);
  // And once more with only Escape: the list shows the old name again.
  typist().keys(3, K_DOWN).key(K_ENTER).wait(40).hold(K_ESC).wait(30).key(K_ESC);
  customize_controls();
  EXPECT_EQ(s.keybigger, K_M);
  EXPECT_EQ(shown(6)[3], (std::pair<std::string, std::string>{"Inc. Screen Size", "M"}));
}

TEST(controls, the_help_screen_stays_until_escape_or_enter) {
  screens_up();
  for (gamekey closing : {K_ESC, K_ENTER}) {
    typist t;
    t.key(K_DOWN).key(K_A).wait(100);
    std::uint32_t at = t.t;
    t.key(closing);
    controls_help();
    EXPECT_GE(hl().now, at) << closing;
  }
}

TEST(options, video_detail_lets_the_next_ride_build_its_level_again) {
  playerstate& s = screens_up();
  Ptop = new topol();
  std::snprintf(Curlevelname, sizeof Curlevelname, "QWQUU001.LEV");
  // Video Detail is row 6 in single-player mode.
  typist().keys(6, K_DOWN).key(K_ENTER).key(K_ESC);
  options_screen();
  EXPECT_EQ(s.highdetail, 0);
  EXPECT_EQ(Ptop, nullptr);
  EXPECT_STREQ(Curlevelname, "");
}
