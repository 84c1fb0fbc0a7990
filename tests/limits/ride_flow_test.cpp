// The level at every limit played from the game's External File list, its ride saved and the replay read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

} // namespace
