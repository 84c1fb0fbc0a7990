// The level at every limit played from the game's External File list, its ride saved and the replay read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <string>
#include <vector>

#include "flow/flowrun.h"
#include "replay/recorder.h"
#include "state/state.h"
#include "support/limitslevel.h"
#include "support/testsupport.h"

namespace {

TEST(limitsflow, the_level_at_every_limit_is_ridden_from_the_menu_and_its_ride_saved) {
  gamedir();
  fs::copy_file("lgr/default.lgr", std::string("lgr/") + LIMITS_LGRNAME + ".lgr");
  limits_level()->save("limits.lev");
  {
    playerstate st("state.dat");
    st.addplayer("anna");
    std::snprintf(st.playera, STATEPLAYERSIZE, "anna");
    std::snprintf(st.playerb, STATEPLAYERSIZE, "anna");
    std::snprintf(st.externalfile, sizeof st.externalfile, "limits.lev"); // the list starts on it
    st.save();
  }
  script s;
  s.key(K_SPACE, 0).key(K_ENTER, 2000).key(K_ENTER); // player, "Play"
  s.key(K_UP).key(K_ENTER).key(K_ENTER, 3000);       // "External File", limits.lev
  s.throttle(8).key(K_ESC, 500);                     // eight units of riding, then give up
  s.key(K_DOWN).key(K_DOWN).key(K_ENTER);            // "Save play"
  s.text("limride").key(K_ENTER, 300);
  s.key(K_ESC).key(K_ESC).key(K_ESC).key(K_ESC).key(K_ENTER);
  startresult r = start(s);
  ASSERT_EQ(r.code, 0) << dump(r);
  ASSERT_GE(r.screens.size(), 6u) << dump(r);
  EXPECT_EQ(r.screens[3], "Loading") << dump(r);
  EXPECT_EQ(r.screens[4].substr(0, r.screens[4].find("|@")),
            "External: limits.lev|Play again|Replay|Save play|Best times|Save video")
      << dump(r);
  EXPECT_EQ(r.error, "");

  // The saved ride names its level and holds the frames of what was ridden.
  make_recorders();
  loadrec("limride.rec", false);
  EXPECT_STREQ(Preca->levelname(), "limits.lev");
  EXPECT_GT(Preca->betoltve, int(7 * FRAMERATE));
}

// Full best-times tables with the longest names and times past an hour, under the longest
// level name: the table screen after a ride draws them (the sanitizers watch the drawing
// of texts wider than their room) and goes back to the menu.
TEST(limitsflow, full_tables_of_the_longest_names_are_shown_after_a_ride) {
  gamedir();
  fs::copy_file("lgr/default.lgr", std::string("lgr/") + LIMITS_LGRNAME + ".lgr");
  {
    auto t = limits_level();
    t->prepare_save();
    for (topten* tab : {&t->besttimes.single, &t->besttimes.multi}) {
      tab->entries = MAXTOPTEN;
      for (int i = 0; i < MAXTOPTEN; ++i) {
        tab->times[i] = 360000 * 9 + i; // hours: shown as the largest time below one
        std::snprintf(tab->names1[i], TOPTENNAMESIZE, "%.*s", TOPTENNAMESIZE - 1, "WWWWWWWWWWWWWWWWWWWW");
        std::snprintf(tab->names2[i], TOPTENNAMESIZE, "%.*s", TOPTENNAMESIZE - 1, "MMMMMMMMMMMMMMMMMMMM");
      }
    }
    t->header.hadtopten = true;
    const std::vector<std::uint8_t> k = t->image(false);
    std::FILE* f = std::fopen("lev/limits.lev", "wb");
    std::fwrite(k.data(), 1, k.size(), f);
    std::fclose(f);
  }
  {
    playerstate st("state.dat");
    st.addplayer("anna");
    std::snprintf(st.playera, STATEPLAYERSIZE, "anna");
    std::snprintf(st.playerb, STATEPLAYERSIZE, "anna");
    std::snprintf(st.externalfile, sizeof st.externalfile, "limits.lev");
    st.save();
  }
  script s;
  s.key(K_SPACE, 0).key(K_ENTER, 2000).key(K_ENTER);
  s.key(K_UP).key(K_ENTER).key(K_ENTER, 3000);
  s.key(K_ESC, 2000);                                   // give up at once
  s.key(K_DOWN).key(K_DOWN).key(K_DOWN).key(K_ENTER);   // "Best times"
  s.key(K_ESC, 500);
  s.key(K_ESC).key(K_ESC).key(K_ESC).key(K_ESC).key(K_ENTER);
  startresult r = start(s);
  ASSERT_EQ(r.code, 0) << dump(r);
  EXPECT_EQ(r.error, "");
  ASSERT_GE(r.screens.size(), 10u) << dump(r);
  EXPECT_EQ(r.screens[5].substr(0, r.screens[5].find("|+")),
            "External: limits.lev|Play again|Replay|Save play|Best times|Save video|@3")
      << "back from the table, on its row";
  EXPECT_EQ(r.screens.back(), "Do you want to quit?|Yes|No|@0");
}

} // namespace
