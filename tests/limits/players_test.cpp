// The player chooser at 48 and 49 players and a state file with 50, as a player meets them from the game's start.
#include <gtest/gtest.h>

#include <string>

#include "flow/flowrun.h"
#include "state/state.h"
#include "support/testsupport.h"

namespace {

constexpr int K_LCTRL_ = 29, K_LEFT = 203, K_RIGHT = 205;

// A state.dat with `players` players P0, P1, ..., player A being P7.
void players_file(int players) {
  playerstate st("state.dat");
  for (int i = 0; i < players; ++i)
    st.addplayer(("P" + std::to_string(i)).c_str());
  std::snprintf(st.playera, STATEPLAYERSIZE, "P7");
  std::snprintf(st.playerb, STATEPLAYERSIZE, "P7");
  st.save();
}

// Left Ctrl held around a key: the chooser's jump to its first or last row.
script& jump(script& s, int k) {
  s.t += 1500;
  s.keys.push_back({s.t, headless::scripted::keydown, K_LCTRL_});
  s.keys.push_back({s.t + 20, headless::scripted::keydown, k});
  s.keys.push_back({s.t + 50, headless::scripted::keyup, k});
  s.keys.push_back({s.t + 70, headless::scripted::keyup, K_LCTRL_});
  return s;
}

TEST(limitslists, the_49th_player_is_created_at_start_up_and_found_at_the_chooser_end) {
  gamedir();
  players_file(MAXPLAYERCOUNT - 1);
  script s;
  s.key(K_SPACE, 0).wait(1500);
  jump(s, K_LEFT).key(K_ENTER).text("last").key(K_ENTER, 200); // "Create New Player", the name
  s.key(K_ESC).key(K_ENTER);                                   // quit: "Yes"
  startresult r = start(s);
  ASSERT_EQ(r.code, 0) << dump(r);
  ASSERT_FALSE(r.screens.empty());
  EXPECT_EQ(r.screens[0], std::string(MAINMENU) + "|@0");
  {
    playerstate st("state.dat");
    EXPECT_EQ(st.playercount, MAXPLAYERCOUNT);
    EXPECT_STREQ(st.players[MAXPLAYERCOUNT - 1].name, "last");
    EXPECT_STREQ(st.playera, "last");
  }

  // Next start: the last of the chooser's 50 rows is the new player; a step past it stays.
  script t;
  t.key(K_SPACE, 0).wait(1500);
  jump(t, K_LEFT);
  jump(t, K_RIGHT).key(K_DOWN).key(K_ENTER);
  t.key(K_ESC).key(K_ENTER);
  r = start(t);
  ASSERT_EQ(r.code, 0) << dump(r);
  playerstate st("state.dat");
  EXPECT_STREQ(st.playera, "last");
}

TEST(limitslists, a_50th_player_is_refused_with_the_message_and_nothing_is_lost) {
  gamedir();
  players_file(MAXPLAYERCOUNT);
  const std::string before = slurp("state.dat");
  script s;
  s.key(K_SPACE, 0).key(K_ENTER, 2000); // player A stays P7
  for (int i = 0; i < 4; ++i)
    s.key(K_DOWN, 300);
  s.key(K_ENTER).key(K_DOWN).key(K_ENTER); // Options, "Player A:"
  jump(s, K_LEFT).key(K_ENTER).text("more").key(K_ENTER, 200);
  startresult r = start(s);
  // The error stop ends the game there: the main menu was the last screen.
  EXPECT_EQ(r.error, "Sorry, no more players can get onto the list!\r\n") << dump(r);
  ASSERT_EQ(r.screens.size(), 1u) << dump(r);
  EXPECT_EQ(r.screens[0], std::string(MAINMENU) + "|@0");
  EXPECT_EQ(slurp("state.dat"), before);
}

TEST(limitslists, a_state_file_with_50_players_is_refused_at_start_up) {
  gamedir();
  players_file(MAXPLAYERCOUNT);
  playerstate st("state.dat");
  std::snprintf(st.players[MAXPLAYERCOUNT].name, PLAYERNAMESIZE, "P49");
  st.playercount = MAXPLAYERCOUNT + 1;
  st.save();
  const std::string before = slurp("state.dat");
  script s;
  s.key(K_SPACE, 0).key(K_ENTER, 2000);
  startresult r = start(s);
  EXPECT_EQ(r.error, "Corrupt file, please delete it!\r\nstate.dat\r\n") << dump(r);
  EXPECT_TRUE(r.screens.empty()) << dump(r);
  EXPECT_EQ(slurp("state.dat"), before);
}

} // namespace
