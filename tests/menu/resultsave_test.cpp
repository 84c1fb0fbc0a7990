// A new best time on a level file whose write fails: the file keeps its old times, and the player is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "level/topol.h"
#include "menu/mainmenu.h"
#include "state/state.h"
#include "support/testsupport.h"

// Records 900 on a freshly saved level, tries 800 while writes to the file fail, then 800 again
// with writes working, and checks the file itself after each stage.
TEST(resultsave, a_best_time_that_cannot_be_written_leaves_the_level_files_times_as_they_were) {
  std::filesystem::create_directories("lev");
  {
    topol t;
    t.save("mine.lev");
  }
  state_start();
  Pstate->addplayer("anna");
  std::snprintf(Pstate->playera, STATEPLAYERSIZE, "anna");
  Pstate->singleplayer = 1;
  auto level = std::make_unique<topol>("mine.lev");
  Ptop = level.get();
  char text[RESULTSIZE + 1];
  eredmenyszoveg(900, text, 0, "mine.lev");
  const std::string old = slurp("lev/mine.lev");
  // A copy, not a reference, so it still holds just the 900 after later calls change the table in
  // memory.
  const toptenblokk one = Ptop->besttimes;
  ASSERT_EQ(one.single.entries, 1);

  at_write_faults("lev/mine.lev", old.size(), old,
                  [&] {
                    Ptop->besttimes = one;
                    eredmenyszoveg(800, text, 0, "mine.lev");
                  },
                  [](const std::string& t) { ASSERT_EQ(t, "Could not write file:\r\nlev/mine.lev\r\n"); });
  EXPECT_EQ(topol("mine.lev").besttimes.single.times[0], 900);

  // Starts again from the single 900, so an 800 left in memory by a failed attempt can't add to
  // the two entries expected below.
  Ptop->besttimes = one;
  eredmenyszoveg(800, text, 0, "mine.lev");
  topol back("mine.lev");
  ASSERT_EQ(back.besttimes.single.entries, 2) << "the new times are complete";
  // The shorter time comes first: 800 goes in ahead of 900.
  EXPECT_EQ(back.besttimes.single.times[0], 800);
  EXPECT_EQ(back.besttimes.single.times[1], 900);
  // level still owns the object, so the global is cleared before level frees it.
  Ptop = nullptr;
}
