// A player who holds a gamepad: the intro, the menus, a whole ride and the quit question, all through the pad.
#include <gtest/gtest.h>

#include "flowrun.h"
#include "state/state.h"

using S = headless::scripted;

// Pad presses of slot 0 on the flow's virtual clock.
struct padscript : script {
  padscript() { keys.push_back({t, S::padplug, 0, 1}); }
  padscript& press(padbutton b, std::uint32_t after = 1500) {
    t += after;
    keys.push_back({t, S::padbutton, 0, (int)b, 1});
    keys.push_back({t + 3 * STEP, S::padbutton, 0, (int)b, 0});
    return *this;
  }
  // The right trigger pulled fully 0.2 of every 0.5 units of simulation time, as the keyboard script does.
  padscript& trigger(double units) {
    std::uint32_t start = t + 100;
    for (double s = 0; s < units; s += 0.5) {
      keys.push_back({start + (std::uint32_t)(s * MSPERUNIT), S::padaxis, 0, (int)padaxis::righttrigger, 32767});
      keys.push_back({start + (std::uint32_t)((s + 0.2) * MSPERUNIT), S::padaxis, 0, (int)padaxis::righttrigger, 0});
    }
    t = start + (std::uint32_t)(units * MSPERUNIT);
    return *this;
  }
};

TEST(padflow, a_new_player_rides_level_one_and_quits_with_the_pad) {
  gamedir();
  padscript s;
  s.press(padbutton::a, 0).wait(1500);
  s.text("anna");                                 // a name is typed on the keyboard
  s.press(padbutton::a, 200);                     // Enter
  s.press(padbutton::a).press(padbutton::a);      // "Play", level 1
  s.trigger(25);                                  // the ride
  s.press(padbutton::b, 2000).press(padbutton::b); // after the ride, the level list
  s.press(padbutton::start).press(padbutton::cross_down).press(padbutton::a); // quit? "No"
  s.press(padbutton::b).press(padbutton::cross_down).press(padbutton::cross_up).press(padbutton::a); // "Yes"
  std::sort(s.keys.begin(), s.keys.end(), [](const S& x, const S& y) { return x.at < y.at; });
  startresult r = start(s);
  ASSERT_EQ(r.code, 0) << dump(r);
  EXPECT_EQ(r.error, "");
  const auto& v = r.screens;
  ASSERT_EQ(v.size(), 9u) << dump(r);
  EXPECT_EQ(v[0], std::string(MAINMENU) + "|@0");
  EXPECT_EQ(v[1], "Select Level!|External File|1 First Ride|@1");
  EXPECT_EQ(v[2], "Loading");
  EXPECT_EQ(v[3].substr(0, v[3].find("|+")), "Level 1: First Ride|Play again|Play next|Replay|Save play|Best times|Save video|@1")
      << "finished";
  int time = finish_time(v[3]);
  EXPECT_GT(time, 0) << v[3];
  // Finished at all, and well within 20 seconds: the trigger was the throttle.
  EXPECT_LT(time, 2000) << "the trigger was the throttle: " << v[3];
  EXPECT_EQ(v[4], "Select Level!|External File|1 First Ride|2 Rolling Meadow|@2");
  EXPECT_EQ(v[5], std::string(MAINMENU) + "|@0");
  EXPECT_EQ(v[6], "Do you want to quit?|Yes|No|@0") << "Start is Escape";
  EXPECT_EQ(v[7], std::string(MAINMENU) + "|@0") << "the cross moved to \"No\"";
  EXPECT_EQ(v[8], "Do you want to quit?|Yes|No|@0");
  playerstate st("state.dat");
  EXPECT_EQ(st.playercount, 1) << "\"Yes\" saved the player";
}
