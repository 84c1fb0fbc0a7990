// The player's Sound Optimization, chosen on the options screen, reaches the sound of the ride.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/platform.h"
#include "platform/sound/sound.h"
#include "state/state.h"
#include "flowrun.h"

// A new player rides level 1 briefly, having first toggled Sound Optimization
// on the options screen when `toggle`; the child writes what the sound ran with.
static std::string ride_with(bool toggle) {
  gamedir();
  fs::remove("state.dat");
  fs::remove("sound.txt");
  script s;
  s.key(K_SPACE, 0).wait(1500).text("anna").key(K_ENTER, 200);
  if (toggle) {
    for (int i = 0; i < 4; ++i) // main menu row 4: Options
      s.key(K_DOWN, 300);
    s.key(K_ENTER);
    for (int i = 0; i < 4; ++i) // options row 4: Sound Optimization
      s.key(K_DOWN, 300);
    s.key(K_ENTER).key(K_ESC);
    for (int i = 0; i < 4; ++i)
      s.key(K_UP, 300);
  }
  s.key(K_ENTER).key(K_ENTER).throttle(2); // Play, level 1
  s.key(K_ESC, 500).key(K_ESC).key(K_ESC).key(K_ESC).key(K_ENTER); // out of the ride, quit: Yes
  startresult r = start(s, nullptr, [] {
    std::ofstream out("sound.txt");
    out << "started " << Soundstarted << " playing " << Hangenabled << " depth " << sounddepth()
        << " deep device " << hl().sound_deep << " samples " << (hl().sound.size() > 0);
  });
  EXPECT_EQ(r.code, 0) << dump(r);
  return slurp("sound.txt");
}

TEST(soundflow, a_new_players_ride_keeps_the_shallow_queue_of_best_quality) {
  EXPECT_EQ(ride_with(false), "started 1 playing 1 depth 1100 deep device 0 samples 1");
  EXPECT_EQ(playerstate("state.dat").soundcompatible, 0);
}

TEST(soundflow, compatibility_chosen_on_the_options_screen_deepens_the_rides_queue) {
  EXPECT_EQ(ride_with(true), "started 1 playing 1 depth 3300 deep device 1 samples 1");
  EXPECT_EQ(playerstate("state.dat").soundcompatible, 1);
}
