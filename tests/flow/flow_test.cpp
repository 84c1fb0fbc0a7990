// The game from start-up to its end on the headless backend, played by key scripts as a player would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/start.h"
#include "sim/ridestep.h"
#include "menu/mainmenu.h"
#include "play/load/loadlevel.h"
#include "play/ride/lejatszo.h"
#include "state/state.h"
#include "support/testsupport.h"
#include "flowrun.h"

// Plays the whole game from key scripts and checks what it showed and what it left on disk. Most
// tests set up a directory with gamedir(), write a player into state.dat if the story needs one,
// queue keys in a script and hand it to start(). Its result holds the screens in the order they
// appeared, as rows parted by "|" with the cursor's row after "@"; the tests compare these and
// then reopen state.dat. The rest skip the key scripts: they call state_start(), change Pstate and
// call the result text or the ride options directly.
static playerrec& only_player(playerstate& s, const char* name) { return s.players[s.getjatekosindex(name)]; }

TEST(flow, a_new_player_rides_level_one_quits_and_is_found_again) {
  gamedir();
  script s;
  s.key(K_SPACE, 0).wait(1500).text("anna").key(K_ENTER, 200); // intro, then the new player's name
  s.key(K_ENTER).key(K_ENTER).throttle(25);                      // "Play", level 1, the ride
  s.key(K_ESC, 2000).key(K_ESC);                                 // after the ride, the level list
  s.key(K_ESC).key(K_ESC).key(K_DOWN).key(K_ENTER);              // quit: Escape is no answer, "No"
  s.key(K_ESC).key(K_ENTER);                                     // quit again: "Yes"
  // The name prompt scripted above belongs to a start without a state file; with one the game
  // opens the player chooser and every later key would land on another screen.
  ASSERT_FALSE(fs::exists("state.dat"));
  startresult r = start(s);
  ASSERT_EQ(r.code, 0) << dump(r);
  EXPECT_EQ(r.error, "");
  const auto& v = r.screens;
  ASSERT_GE(v.size(), 9u) << dump(r);
  EXPECT_EQ(v[0], std::string(MAINMENU) + "|@0");
  EXPECT_EQ(v[1], "Select Level!|External File|1 First Ride|@1") << "a new player sees level 1 only";
  EXPECT_EQ(v[2], "Loading");
  // The text is cut at the first "|+", where the result rows begin, because the finish time in
  // them comes from the ride and is not known beforehand. Rows count from 0 below the title, so
  // "@1" is "Play next".
  EXPECT_EQ(v[3].substr(0, v[3].find("|+")), "Level 1: First Ride|Play again|Play next|Replay|Save play|Best times|Save video|@1")
      << "the cursor waits on \"Play next\"";
  EXPECT_NE(v[3].find("     Best Time!"), std::string::npos) << v[3];
  int time = finish_time(v[3]);
  ASSERT_GT(time, 0) << v[3];
  // "External File" is row 0 of this list, so the row number equals the level number. The state
  // file counts levels from 0, which makes the cursor's row currentlevel + 1: here 1 + 1 = 2.
  EXPECT_EQ(v[4], "Select Level!|External File|1 First Ride|2 Rolling Meadow|@2") << "level 2 opens, the cursor on it";
  EXPECT_EQ(v[5], std::string(MAINMENU) + "|@0");
  EXPECT_EQ(v[6], "Do you want to quit?|Yes|No|@0");
  EXPECT_EQ(v[7], std::string(MAINMENU) + "|@0") << "\"No\" goes back to the main menu";
  EXPECT_EQ(v[8], "Do you want to quit?|Yes|No|@0");
  EXPECT_EQ(v.size(), 9u) << dump(r);
  EXPECT_NE(slurp("stats.txt"), "");
  {
    playerstate st("state.dat");
    ASSERT_EQ(st.playercount, 1);
    EXPECT_STREQ(st.playera, "anna");
    playerrec& p = only_player(st, "anna");
    // One finished level gives 1, which is also the zero-based index of the newest open level. The
    // same value in currentlevel therefore means level 2.
    EXPECT_EQ(p.levelsreached, 1);
    EXPECT_EQ(p.currentlevel, 1);
    ASSERT_EQ(st.besttimes[0].single.entries, 1);
    EXPECT_EQ(st.besttimes[0].single.times[0], time);
    EXPECT_STREQ(st.besttimes[0].single.names1[0], "anna");
  }

  // The second start: the player is chosen from the list and finds her progress; the same
  // level again is no new best time, and "Play next" is offered without being the default.
  fs::remove("stats.txt");
  script again;
  // The list opens on level 2, so one Up is needed to ride level 1 again.
  again.key(K_SPACE, 0).key(K_ENTER, 2000).key(K_ENTER).key(K_UP).key(K_ENTER).throttle(25);
  again.key(K_ESC, 2000).key(K_ESC).key(K_ESC).key(K_ENTER);
  r = start(again);
  ASSERT_EQ(r.code, 0) << dump(r);
  ASSERT_GE(r.screens.size(), 5u) << dump(r);
  EXPECT_EQ(r.screens[1], "Select Level!|External File|1 First Ride|2 Rolling Meadow|@2");
  const std::string& after = r.screens[3];
  EXPECT_EQ(after.substr(0, after.find("|+")), "Level 1: First Ride|Play again|Play next|Replay|Save play|Best times|Save video|@0");
  int time2 = finish_time(after);
  ASSERT_GT(time2, 0) << after;
  // The two rides need not take equally long, so the expectation follows from their times: the
  // remark must be missing exactly when the second ride was not faster. An equal time earns no
  // "Best Time!".
  EXPECT_EQ(after.find("Best Time!") == std::string::npos, time2 >= time) << after;
  EXPECT_NE(slurp("stats.txt"), "");
  playerstate st("state.dat");
  EXPECT_EQ(only_player(st, "anna").levelsreached, 1) << "a level finished before changes no progress";
  // Both rides stand in the table, whichever was faster, although the second one moved no
  // progress.
  EXPECT_EQ(st.besttimes[0].single.entries, 2);
}

// A player who reached level 7 (index 6) and skipped levels 2 to 5.
static void four_skips() {
  playerstate st("state.dat");
  st.addplayer("anna");
  std::snprintf(st.playera, STATEPLAYERSIZE, "anna");
  std::snprintf(st.playerb, STATEPLAYERSIZE, "anna");
  playerrec& p = st.players[0];
  p.levelsreached = 6;
  p.currentlevel = 6;
  // Indexes 1 to 4 are levels 2 to 5. Four marks leave room for exactly one more under the limit
  // of five, so the next skip passes and the one after it is refused.
  for (int i = 1; i <= 4; ++i)
    p.skipped[i] = 1;
  st.save();
}

TEST(flow, the_fifth_skip_is_taken_and_the_sixth_refused) {
  gamedir();
  four_skips();
  script s;
  s.key(K_SPACE, 0).key(K_ENTER, 2000).key(K_ENTER).key(K_ENTER); // player, "Play", level 7
  s.key(K_ESC, 2000);                                             // give up the ride
  s.key(K_DOWN).key(K_ENTER).key(K_SPACE);                         // "Skip level", the count, on to level 8
  s.key(K_ESC, 2000).key(K_DOWN).key(K_ENTER).key(K_SPACE);         // give up, "Skip level" refused
  // One Escape each for the after-ride menu, the level list and the main menu; Enter then takes
  // "Yes", where the quit question's cursor starts.
  s.key(K_ESC).key(K_ESC).key(K_ESC).key(K_ENTER);
  startresult r = start(s);
  ASSERT_EQ(r.code, 0) << dump(r);
  const char* failed = "|+*$$^&|@You Failed to Finish!";
  // Each entry is only the beginning of a screen. Level titles and result rows that do not matter
  // here are left off, and the parts that do matter are searched for separately below. "Skips so
  // far" still reads 4 because the count is shown without the skip being made.
  std::vector<std::string> want = {
      std::string(MAINMENU) + "|@0",
      "Select Level!|External File|1 First Ride|2 SKIPPED!|3 SKIPPED!|4 SKIPPED!|5 SKIPPED!|6 ",
      "Loading",
      "Level 7: ",
      "Number of skips allowed: 5|Number of skips so far:   4|Press a key to continue!",
      "Loading",
      "Level 8: ",
      "You already have reached|the maximum number of|skips allowed (5)!|Fullfill a previously skipped|"
      "level to skip this level!|Press a key to continue!",
      "Level 8: ",
      "Select Level!|External File|1 First Ride|2 SKIPPED!|3 SKIPPED!|4 SKIPPED!|5 SKIPPED!|6 ",
  };
  ASSERT_GE(r.screens.size(), want.size()) << dump(r);
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(r.screens[i].compare(0, want[i].size(), want[i]), 0) << i << ": " << r.screens[i];
  EXPECT_NE(r.screens[1].find("|7 "), std::string::npos);
  EXPECT_NE(r.screens[1].find("|@7"), std::string::npos) << r.screens[1];
  // Screens 3, 6 and 8 are the after-ride menus: level 7, level 8, and level 8 again after the
  // refusal. "Skip level" stays on offer even when the limit is reached; the refusal comes after
  // choosing it.
  for (int i : {3, 6, 8}) {
    EXPECT_NE(r.screens[i].find("|Play again|Skip level|Replay|Save play|Best times|Save video|@"), std::string::npos) << r.screens[i];
    EXPECT_NE(r.screens[i].find(failed), std::string::npos) << r.screens[i];
  }
  EXPECT_NE(r.screens[9].find("|7 SKIPPED!|8 "), std::string::npos) << r.screens[9];
  EXPECT_NE(r.screens[9].find("|@8"), std::string::npos) << r.screens[9];
  playerstate st("state.dat");
  playerrec& p = only_player(st, "anna");
  // The accepted skip raised the progress from 6 to 7 and marked index 6, level 7. The refused one
  // must change neither, so index 7 stays unmarked and the progress stays at 7.
  EXPECT_EQ(p.levelsreached, 7);
  EXPECT_EQ(p.skipped[6], 1);
  EXPECT_EQ(p.skipped[7], 0);
  EXPECT_EQ(p.currentlevel, 7);
}

// A player with no progress, saved; the game then starts with the player chooser.
static void one_player() {
  playerstate st("state.dat");
  st.addplayer("anna");
  std::snprintf(st.playera, STATEPLAYERSIZE, "anna");
  std::snprintf(st.playerb, STATEPLAYERSIZE, "anna");
  st.save();
}

TEST(flow, rows_of_later_screens_say_so_and_a_window_close_saves_and_stops) {
  gamedir();
  one_player();
  script s;
  s.key(K_SPACE, 0).key(K_ENTER, 2000);               // the player
  s.key(K_DOWN).key(K_DOWN).key(K_ENTER).key(K_SPACE); // "Replay" without a replay file: straight back
  s.key(K_DOWN).key(K_DOWN).key(K_DOWN).key(K_DOWN).key(K_ENTER).key(K_ENTER); // "About"
  s.wait(1500);
  // A window close is no key, so it goes into the script's list by hand, at the time the wait
  // before it has reached.
  s.keys.push_back({s.t, headless::scripted::close});
  startresult r = start(s);
  ASSERT_EQ(r.code, 0) << dump(r);
  EXPECT_EQ(r.error, "");
  std::vector<std::string> want = {
      std::string(MAINMENU) + "|@0",
      std::string(MAINMENU) + "|@2",
      "Motoflux 1.11a to 1.11h beta Patch|Made by the Motoflux developers|https://motoflux.example/",
      std::string(MAINMENU) + "|@6",
  };
  // The whole list is compared, not just its beginning, so a quit question brought up by the close
  // would show as an extra screen and fail here.
  EXPECT_EQ(r.screens, want) << dump(r);
  EXPECT_NE(slurp("stats.txt"), "") << "the close is the quit question's Yes";
  EXPECT_EQ(slurp("state.dat").size(), STATEFILESIZE);
}

TEST(flow, an_external_file_is_chosen_ridden_and_remembered) {
  gamedir();
  one_player();
  script s;
  s.key(K_SPACE, 0).key(K_ENTER, 2000).key(K_ENTER);  // player, "Play"
  // A player without progress starts on row 1, level 1; one Up reaches "External File" on row 0.
  s.key(K_UP).key(K_ENTER).key(K_ENTER);             // "External File", the first file
  s.key(K_ESC, 2000).key(K_ESC).key(K_ESC).key(K_ESC).key(K_ESC).key(K_ENTER);
  startresult r = start(s);
  ASSERT_EQ(r.code, 0) << dump(r);
  ASSERT_GE(r.screens.size(), 7u) << dump(r);
  const std::string& files = r.screens[2];
  ASSERT_EQ(files.compare(0, 22, "Select External File!|"), 0) << files;
  EXPECT_NE(files.find("|@0"), std::string::npos) << files;
  // 22 is the length of "Select External File!|", so the name runs from there to the next bar.
  // With "hills.lev" first, that bar is at 31 and 31 - 22 = 9 characters are taken.
  std::string first = files.substr(22, files.find('|', 22) - 22);
  EXPECT_EQ(r.screens[3], "Loading");
  EXPECT_EQ(r.screens[4], "External: " + first + "|Play again|Replay|Save play|Best times|Save video|@0|+*$$^&|@You Failed to Finish!")
      << "no next level and no skip for a level file";
  EXPECT_EQ(r.screens[5], files) << "back to the files, the cursor on the one ridden";
  EXPECT_EQ(r.screens[6], "Select Level!|External File|1 First Ride|@0") << "the list remembers External File";
  playerstate st("state.dat");
  EXPECT_STREQ(st.externalfile, first.c_str());
  // -1 stands for "External File" in place of a level index, and by the same currentlevel + 1 it
  // puts the list's cursor on row 0.
  EXPECT_EQ(st.players[0].currentlevel, -1);
}

TEST(flow, save_play_writes_a_plain_name_and_the_hidden_name_nothing) {
  gamedir();
  one_player();
  script s;
  s.key(K_SPACE, 0).key(K_ENTER, 2000).key(K_ENTER).key(K_ENTER); // player, "Play", level 1
  s.key(K_ESC, 2000);                                              // give up the ride
  s.key(K_DOWN).key(K_DOWN).key(K_DOWN).key(K_ENTER);              // "Save play"
  // The Space must have no effect. If it left the hidden screen, the Escape after it would leave
  // the after-ride menu too, and the second "Save play" would never be reached.
  s.text("fluxcrew").key(K_ENTER, 300).key(K_SPACE).key(K_ESC);     // the hidden screen: only Escape leaves
  // The cursor is still on "Save play", so Enter opens the prompt again without moving. The ninth
  // character is dropped, and "ride12345" ends up as ride1234.rec.
  s.key(K_ENTER).text("ride12345").key(K_ENTER, 300);              // "Save play" again: 8 characters are taken
  s.key(K_ESC).key(K_ESC).key(K_ESC).key(K_ESC).key(K_ENTER);
  startresult r = start(s);
  ASSERT_EQ(r.code, 0) << dump(r);
  ASSERT_GE(r.screens.size(), 8u) << dump(r);
  EXPECT_EQ(r.screens[3].substr(0, r.screens[3].find("|+")),
            "Level 1: First Ride|Play again|Skip level|Replay|Save play|Best times|Save video|@0");
  EXPECT_EQ(r.screens[4], "Please enter the filename:|_");
  // Built from pieces, so that this program holds no copy of the line.
  const std::string hiddenline = std::string("You found the back ") + "room of the garage.";
  EXPECT_EQ(r.screens[5].substr(0, hiddenline.size() + 1), hiddenline + "|") << r.screens[5];
  EXPECT_EQ(r.screens[6].substr(0, r.screens[6].find("|+")),
            "Level 1: First Ride|Play again|Skip level|Replay|Save play|Best times|Save video|@3");
  EXPECT_FALSE(fs::exists("rec/fluxcrew.rec"));
  ASSERT_TRUE(fs::exists("rec/ride1234.rec"));
  EXPECT_GT(fs::file_size("rec/ride1234.rec"), 44u);
  EXPECT_FALSE(fs::exists("rec/ride12345.rec"));
  // The hidden lines are kept enciphered in the program.
  std::string self = slurp("/proc/self/exe");
  // An unreadable program file would give an empty string, in which the search below finds nothing
  // and passes without having tested anything.
  ASSERT_GT(self.size(), 0u);
  EXPECT_EQ(self.find(hiddenline), std::string::npos);
}

// Best-times entries of a finished ride, straight on the player state.
struct entrycase {
  const char* what;
  // Times are in hundredths of a second, shortest first: 501 is shown as 00:05:01.
  std::vector<int> before;
  int time;
  const char* text;          // after the centre mark
  std::vector<int> after;
  int newat;                 // where the new entry stands, -1 for nowhere
};

TEST(flow, a_finish_time_enters_the_best_times_where_it_belongs) {
  state_start();
  Pstate->addplayer("anna");
  Pstate->addplayer("bob");
  // The new entry is bob's while the prepared ones are anna's, so the names tell where it went
  // even when its time equals a neighbour's.
  std::snprintf(Pstate->playera, STATEPLAYERSIZE, "bob");
  Pstate->singleplayer = 1;
  std::vector<int> ten = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
  // The cases pin down two rules. A time goes behind the entries equal to it, except that one
  // equal to the tenth takes the tenth place. The remark needs a strictly better time: below the
  // first entry it is "Best Time!", otherwise below the last it is "You Made the Top Ten". So 100
  // against {100, 200} gets the second remark, and 200 gets none.
  const entrycase cases[] = {
      {"empty table", {}, 501, "00:05:01     Best Time!", {501}, 0},
      {"best of two", {100, 200}, 99, "00:00:99     Best Time!", {99, 100, 200}, 0},
      {"equal to the best", {100, 200}, 100, "00:01:00     You Made the Top Ten", {100, 100, 200}, 1},
      {"equal to the last stays behind", {100, 200}, 200, "00:02:00", {100, 200, 200}, 2},
      {"equal to the tenth replaces it", ten, 1000, "00:10:00", ten, 9},
      {"one past the tenth", ten, 1001, "00:10:01", ten, -1},
      {"one below the tenth", ten, 999, "00:09:99     You Made the Top Ten",
       {100, 200, 300, 400, 500, 600, 700, 800, 900, 999}, 9},
  };
  for (const entrycase& c : cases) {
    topten& t = Pstate->besttimes[3].single;
    t = {};
    for (int v : c.before) {
      t.times[t.entries] = v;
      std::snprintf(t.names1[t.entries++], TOPTENNAMESIZE, "anna");
    }
    // Without this write the reload would put the file's older table in place of the one just
    // prepared.
    Pstate->save(); // the result reloads the best times from the file first
    char text[RESULTSIZE + 1];
    eredmenyszoveg(c.time, text, 3, nullptr);
    EXPECT_EQ(std::string(text), std::string("*$$^&|@") + c.text) << c.what;
    std::vector<int> got(t.times, t.times + t.entries);
    EXPECT_EQ(got, c.after) << c.what;
    // Where newat is -1 no index matches it, so every name must still be anna's.
    for (int i = 0; i < t.entries; ++i)
      EXPECT_STREQ(t.names1[i], i == c.newat ? "bob" : "anna") << c.what << ", entry " << i;
  }
  EXPECT_EQ(Pstate->besttimes[3].multi.entries, 0) << "a single-player ride leaves the multiplayer table";

  // No finish: the one who died first is told.
  char text[RESULTSIZE + 1];
  for (int who : {0, 1, 2}) {
    elsohalott = who;
    eredmenyszoveg(-1, text, 3, nullptr);
    EXPECT_EQ(std::string(text), std::string("*$$^&|@You Failed to Finish!") +
                                     (who == 1 ? "    (A died first)" : who == 2 ? "    (B died first)" : ""));
  }
  // The variable is global and outlives the test; a later result text would otherwise still name a
  // player.
  elsohalott = 0;
}

TEST(flow, a_finish_time_divisible_by_four_leaves_one_note_a_run) {
  state_start();
  Pstate->addplayer("anna");
  std::snprintf(Pstate->playera, STATEPLAYERSIZE, "anna");
  Pstate->save();
  char text[RESULTSIZE + 1];
  // 501 leaves a remainder of 1 and writes nothing; 504 is 4 * 126 and writes the note.
  eredmenyszoveg(501, text, 0, nullptr);
  EXPECT_FALSE(fs::exists("ridenote.txt"));
  eredmenyszoveg(504, text, 0, nullptr);
  ASSERT_TRUE(fs::exists("ridenote.txt"));
  EXPECT_NE(slurp("ridenote.txt").find("divides by four"), std::string::npos);
  fs::remove("ridenote.txt");
  // 508 is 4 * 127 and would qualify as well. The first note was deleted just before, so a file
  // found now could only be a second one.
  eredmenyszoveg(508, text, 0, nullptr);
  EXPECT_FALSE(fs::exists("ridenote.txt")) << "once a run";
}

TEST(flow, a_pack_lists_its_own_files_and_play_lists_them_all_again) {
  gamedir();
  one_player();
  script s;
  s.key(K_SPACE, 0).key(K_ENTER, 2000).key(K_DOWN).key(K_ENTER); // player, "Lev-Packs"
  s.key(K_ENTER).key(K_ESC);                                      // "Rolling Hills": its files
  s.key(K_DOWN).key(K_ENTER);                                     // "Deep Caves": no file
  // Coming back from the packs, the cursor is on "Lev-Packs", row 1, hence the Up to "Play".
  s.key(K_ESC).key(K_UP).key(K_ENTER).key(K_UP).key(K_ENTER);      // "Play", "External File"
  s.key(K_ESC).key(K_ESC).key(K_ESC).key(K_ESC).key(K_ENTER);
  startresult r = start(s);
  ASSERT_EQ(r.code, 0) << dump(r);
  std::string packs = "Select Lev-Pack!|Rolling Hills|Deep Caves|Loop Lane|Ice Fields|Long Drops|Speed Runs|"
                      "Trick Garden|Mini Tracks|";
  ASSERT_GE(r.screens.size(), 8u) << dump(r);
  EXPECT_EQ(r.screens[1].compare(0, packs.size(), packs), 0) << r.screens[1];
  EXPECT_EQ(r.screens[2], "Select External File!|hills.lev|@0");
  EXPECT_NE(r.screens[3].find("|@0"), std::string::npos) << r.screens[3];
  EXPECT_NE(r.screens[4].find("|@1"), std::string::npos) << "a pack without files goes straight back: " << r.screens[4];
  EXPECT_EQ(r.screens[5], std::string(MAINMENU) + "|@1");
  EXPECT_EQ(r.screens[6], "Select Level!|External File|1 First Ride|@1");
  EXPECT_EQ(r.screens[7], "Select External File!|hills.lev|meadow.lev|rocks.lev|tutor1.lev|@0") << "\"Play\" lists every file again";
  EXPECT_NE(slurp("hills.txt"), "") << "the quit writes the packs' statistics";
}

// The after-ride menu where the progress offers neither a next level nor a skip.
struct nonextcase {
  const char* what;
  // 0 for single means two players. The value of reached is a zero-based level index and serves as
  // both progress and chosen level, so 54 is level 55.
  int single, reached;
  std::string afterplay;
};

TEST(flow, two_players_and_the_last_level_get_no_next_and_no_skip) {
  const nonextcase cases[] = {
      {"two players", 0, 0, "Level 1: First Ride|Play again|Replay|Save play|Best times|Save video|@0|+*$$^&|@You Failed to Finish!"
                            "|+Player A:     anna|+Player B:     anna|+0|+0|+ "},
      {"the last level", 1, 54, "Level 55: "},
  };
  for (const nonextcase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both cases run in the same directory; the second must not start with the player the first
    // one saved.
    fs::remove_all("state.dat");
    gamedir();
    {
      playerstate st("state.dat");
      st.addplayer("anna");
      std::snprintf(st.playera, STATEPLAYERSIZE, "anna");
      std::snprintf(st.playerb, STATEPLAYERSIZE, "anna");
      st.singleplayer = c.single;
      st.players[0].levelsreached = c.reached;
      st.players[0].currentlevel = c.reached;
      st.save();
    }
    script s;
    s.key(K_SPACE, 0).key(K_ENTER, 2000).key(K_ENTER).key(K_ENTER).key(K_ESC, 2000); // a ride given up
    // With neither "Play next" nor "Skip level" in the menu, "Save play" is on row 2 and two Downs
    // reach it; elsewhere it is row 3.
    s.key(K_DOWN).key(K_DOWN).key(K_ENTER);                                            // "Save play"
    // The name prompt needs an Escape of its own. On the last level no prompt opens, and an extra
    // Escape would leave the after-ride menu and put all later keys one screen ahead.
    if (c.reached != 54)
      s.key(K_ESC); // no name after all
    s.key(K_ESC).key(K_ESC).key(K_ESC).key(K_ENTER);
    startresult r = start(s);
    ASSERT_EQ(r.code, 0) << dump(r);
    ASSERT_GE(r.screens.size(), 5u) << dump(r);
    EXPECT_EQ(r.screens[3].compare(0, c.afterplay.size(), c.afterplay), 0) << r.screens[3];
    EXPECT_NE(r.screens[3].find("|Play again|Replay|Save play|Best times|Save video|@0"), std::string::npos) << r.screens[3];
    if (!c.single) {
      EXPECT_EQ(r.screens[3], c.afterplay);
    }
    // "Save play" asks for a name, except on the last level.
    EXPECT_EQ(r.screens[4] == "Please enter the filename:|_", c.reached != 54) << r.screens[4];
    playerstate st("state.dat");
    EXPECT_EQ(st.players[0].levelsreached, c.reached);
  }
}

TEST(flow, a_ride_takes_the_players_options_and_keys) {
  state_start();
  playerstate& s = *Pstate;
  s.singleplayer = 0, s.flagtag = 1, s.sound = 0, s.soundcompatible = 0, s.animobjects = 0, s.keepbikes = 1;
  s.smallview = 1;
  // Each key gets its own code, so a key filed under the wrong action or the wrong player shows
  // up: index 2 must arrive as rotatecw, 62 for the first player and 72 for the second.
  for (int i = 0; i < STATEKEYS; ++i)
    s.keysa[i] = 60 + i, s.keysb[i] = 70 + i;
  s.keybigger = 80, s.keysmaller = 81, s.keyscreenshot = 82;
  rideoptions_from_state();
  const rideoptions& o = Rideoptions;
  EXPECT_EQ(std::vector<int>({o.egyjatekos, o.zaszlos, o.sound, o.compatible, o.animalt, o.csere, o.smallview}),
            std::vector<int>({0, 1, 0, 0, 0, 0, 1}));
  const playerkeycodes& a = o.gombok[0];
  const playerkeycodes& b = o.gombok[1];
  EXPECT_EQ(std::vector<int>({a.gaz, a.brake, a.rotatecw, a.rotateccw, a.turn, a.navigator, a.ora, a.view}),
            std::vector<int>({60, 61, 62, 63, 64, 65, 66, 67}));
  EXPECT_EQ(std::vector<int>({b.gaz, b.brake, b.rotatecw, b.rotateccw, b.turn, b.navigator, b.ora, b.view}),
            std::vector<int>({70, 71, 72, 73, 74, 75, 76, 77}));
  EXPECT_EQ(std::vector<int>({o.bigger, o.smaller, o.kepernyokep}), std::vector<int>({80, 81, 82}));
  s.keepbikes = 0;
  rideoptions_from_state();
  EXPECT_EQ(Rideoptions.csere, 1) << "bikes are swapped unless each keeps his own";

  flow_install();
  // The hook is asked again after each change without a new install, so it has to read the player
  // state at the time of the call.
  s.highdetail = 0;
  EXPECT_FALSE(Loadhooks->video_detail_high());
  s.highdetail = 1;
  EXPECT_TRUE(Loadhooks->video_detail_high());
  flow_reset();
  Rideoptions = rideoptions();
}

TEST(flow, a_skipped_level_finished_later_loses_its_mark) {
  gamedir();
  {
    playerstate st("state.dat");
    st.addplayer("anna");
    std::snprintf(st.playera, STATEPLAYERSIZE, "anna");
    std::snprintf(st.playerb, STATEPLAYERSIZE, "anna");
    // Progress 3 opens levels 1 to 4. Level 2, index 1, lies below it, so finishing that level may
    // clear its mark but must not raise the progress.
    st.players[0].levelsreached = 3;
    st.players[0].currentlevel = 1;
    st.players[0].skipped[1] = 1;
    st.save();
  }
  script s;
  s.key(K_SPACE, 0).key(K_ENTER, 2000).key(K_ENTER).key(K_ENTER).throttle(25); // level 2, ridden to its end
  s.key(K_ESC, 2000).key(K_ESC).key(K_ESC).key(K_ENTER);
  startresult r = start(s);
  ASSERT_EQ(r.code, 0) << dump(r);
  ASSERT_GE(r.screens.size(), 5u) << dump(r);
  EXPECT_EQ(r.screens[1], "Select Level!|External File|1 First Ride|2 SKIPPED!|3 Over the Hill|4 Little Hops|@2") << dump(r);
  EXPECT_EQ(r.screens[3].substr(0, 17), "Level 2: Rolling ");
  EXPECT_GT(finish_time(r.screens[3]), 0) << r.screens[3];
  EXPECT_NE(r.screens[3].find("|Play again|Play next|Replay|Save play|Best times|Save video|@0|"), std::string::npos)
      << "a level finished before: next offered, not the default: " << r.screens[3];
  // The cursor stays on level 2, the level just ridden. It moves on to the next level when a
  // finish opens a new one, as in a new player's first ride.
  EXPECT_EQ(r.screens[4], "Select Level!|External File|1 First Ride|2 Rolling Meadow|3 Over the Hill|4 Little Hops|@2");
  playerstate st("state.dat");
  EXPECT_EQ(st.players[0].skipped[1], 0);
  EXPECT_EQ(st.players[0].levelsreached, 3);
}
