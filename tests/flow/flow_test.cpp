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
#include "menu/mainmenu.h"
#include "state/state.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

constexpr int K_ESC = 1, K_ENTER = 28, K_SPACE = 57, K_UP = 200, K_DOWN = 208;
constexpr std::uint32_t STEP = 10;        // virtual ms per pump
constexpr double MSPERUNIT = 1.0 / (0.182 * 0.0024); // virtual ms per unit of simulation time

static void gamedir() {
  for (const char* d : {"lev", "lgr", "rec"}) {
    fs::create_directory(d);
    fs::path from = fs::path(MOFL_GAMEDIR) / d;
    if (fs::exists(from))
      fs::copy(from, d, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "mofl.res", "mofl.res");
}

// A player's key script on the virtual clock: each step some time after the one before.
struct script {
  std::uint32_t t = 300;
  std::vector<headless::scripted> keys;
  script& key(int k, std::uint32_t after = 1500) {
    t += after;
    keys.push_back({t, headless::scripted::keydown, k});
    keys.push_back({t + 3 * STEP, headless::scripted::keyup, k});
    return *this;
  }
  script& text(const char* s) {
    for (; *s; ++s)
      key(*s >= 'a' && *s <= 'z' ? letter(*s) : 0, 100);
    return *this;
  }
  // The throttle held 0.6 of every 0.9 units of simulation time, for `units` of it.
  script& throttle(double units) {
    std::uint32_t start = t + 100;
    for (double s = 0; s < units; s += 0.9) {
      keys.push_back({start + (std::uint32_t)(s * MSPERUNIT), headless::scripted::keydown, K_UP});
      keys.push_back({start + (std::uint32_t)((s + 0.6) * MSPERUNIT), headless::scripted::keyup, K_UP});
    }
    t = start + (std::uint32_t)(units * MSPERUNIT);
    return *this;
  }
  script& wait(std::uint32_t ms) { t += ms; return *this; }
  static int letter(char c) {
    static const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static const int first[] = {16, 30, 44};
    for (int r = 0; r < 3; ++r)
      for (int i = 0; rows[r][i]; ++i)
        if (rows[r][i] == c)
          return first[r] + i;
    return 0;
  }
};

struct startresult {
  int code = -2;
  std::vector<std::string> screens;
  std::string error;
};

// One run of the game in a child process, so that every start is the program's first.
static startresult start(const script& s) {
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    hl().autostep = STEP;
    hl().keep_frames = false;
    for (const headless::scripted& k : s.keys)
      hl().at(k.at, k.what, k.a, k.b);
    // Nothing left to wake it: going to the background ends a run that lost its way.
    hl().at(s.t + 5000, headless::scripted::activate, 0);
    int code = exit_code([] { mofl_start(); });
    {
      std::ofstream out("flow.log", std::ios::binary);
      for (const std::string& l : Flowlog)
        out << l << '\n';
    }
    std::fflush(nullptr);
    ::_exit(code < 0 ? 98 : code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  startresult r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream in(slurp("flow.log"));
  for (std::string l; std::getline(in, l);)
    r.screens.push_back(l);
  r.error = slurp("error.txt");
  return r;
}

static std::string dump(const startresult& r) {
  std::string s = "exit " + std::to_string(r.code) + ", error.txt \"" + r.error + "\"\n";
  for (const std::string& l : r.screens)
    s += "  " + l + "\n";
  return s;
}

static const char* const MAINMENU =
    "Main Menu|Play|Lev-Packs|Replay|Merge Replays|Options|Help|About 1.11hb|Demo|Best Times|Editor";

// The first screen whose text begins with `head` at or after `from`; its index or -1.
static int find(const startresult& r, const std::string& head, int from = 0) {
  for (int i = from; i < (int)r.screens.size(); ++i)
    if (r.screens[i].compare(0, head.size(), head) == 0)
      return i;
  return -1;
}

static int finish_time(const std::string& afterplay) {
  std::size_t at = afterplay.find("|+*$$^&|@");
  int m = 0, sec = 0, c = 0;
  if (at == std::string::npos || std::sscanf(afterplay.c_str() + at + 9, "%d:%d:%d", &m, &sec, &c) != 3)
    return -1;
  return (m * 60 + sec) * 100 + c;
}

static playerrec& only_player(playerstate& s, const char* name) { return s.players[s.getjatekosindex(name)]; }

TEST(flow, a_new_player_rides_level_one_quits_and_is_found_again) {
  gamedir();
  script s;
  s.key(K_SPACE, 0).wait(1500).text("anna").key(K_ENTER, 200); // intro, then the new player's name
  s.key(K_ENTER).key(K_ENTER).throttle(25);                      // "Play", level 1, the ride
  s.key(K_ESC, 2000).key(K_ESC);                                 // after the ride, the level list
  s.key(K_ESC).key(K_ESC).key(K_DOWN).key(K_ENTER);              // quit: Escape is no answer, "No"
  s.key(K_ESC).key(K_ENTER);                                     // quit again: "Yes"
  ASSERT_FALSE(fs::exists("state.dat"));
  startresult r = start(s);
  ASSERT_EQ(r.code, 0) << dump(r);
  EXPECT_EQ(r.error, "");
  const auto& v = r.screens;
  ASSERT_GE(v.size(), 9u) << dump(r);
  EXPECT_EQ(v[0], std::string(MAINMENU) + "|@0");
  EXPECT_EQ(v[1], "Select Level!|External File|1 Warm Up|@1") << "a new player sees level 1 only";
  EXPECT_EQ(v[2], "Loading");
  EXPECT_EQ(v[3].substr(0, v[3].find("|+")), "Level 1: Warm Up|Play again|Play next|Replay|Save play|Best times|@1")
      << "the cursor waits on \"Play next\"";
  EXPECT_NE(v[3].find("     Best Time!"), std::string::npos) << v[3];
  int time = finish_time(v[3]);
  ASSERT_GT(time, 0) << v[3];
  EXPECT_EQ(v[4], "Select Level!|External File|1 Warm Up|2 Easy Going|@2") << "level 2 opens, the cursor on it";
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
  again.key(K_SPACE, 0).key(K_ENTER, 2000).key(K_ENTER).key(K_UP).key(K_ENTER).throttle(25);
  again.key(K_ESC, 2000).key(K_ESC).key(K_ESC).key(K_ENTER);
  r = start(again);
  ASSERT_EQ(r.code, 0) << dump(r);
  ASSERT_GE(r.screens.size(), 5u) << dump(r);
  EXPECT_EQ(r.screens[1], "Select Level!|External File|1 Warm Up|2 Easy Going|@2");
  const std::string& after = r.screens[3];
  EXPECT_EQ(after.substr(0, after.find("|+")), "Level 1: Warm Up|Play again|Play next|Replay|Save play|Best times|@0");
  int time2 = finish_time(after);
  ASSERT_GT(time2, 0) << after;
  EXPECT_EQ(after.find("Best Time!") == std::string::npos, time2 >= time) << after;
  EXPECT_NE(slurp("stats.txt"), "");
  playerstate st("state.dat");
  EXPECT_EQ(only_player(st, "anna").levelsreached, 1) << "a level finished before changes no progress";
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
  s.key(K_ESC).key(K_ESC).key(K_ESC).key(K_ENTER);
  startresult r = start(s);
  ASSERT_EQ(r.code, 0) << dump(r);
  const char* failed = "|+*$$^&|@You Failed to Finish!";
  std::vector<std::string> want = {
      std::string(MAINMENU) + "|@0",
      "Select Level!|External File|1 Warm Up|2 SKIPPED!|3 SKIPPED!|4 SKIPPED!|5 SKIPPED!|6 ",
      "Loading",
      "Level 7: ",
      "Number of skips allowed: 5|Number of skips so far:   4|Press a key to continue!",
      "Loading",
      "Level 8: ",
      "You already have reached|the maximum number of|skips allowed (5)!|Fullfill a previously skipped|"
      "level to skip this level!|Press a key to continue!",
      "Level 8: ",
      "Select Level!|External File|1 Warm Up|2 SKIPPED!|3 SKIPPED!|4 SKIPPED!|5 SKIPPED!|6 ",
  };
  ASSERT_GE(r.screens.size(), want.size()) << dump(r);
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(r.screens[i].compare(0, want[i].size(), want[i]), 0) << i << ": " << r.screens[i];
  EXPECT_NE(r.screens[1].find("|7 "), std::string::npos);
  EXPECT_NE(r.screens[1].find("|@7"), std::string::npos) << r.screens[1];
  for (int i : {3, 6, 8}) {
    EXPECT_NE(r.screens[i].find("|Play again|Skip level|Replay|Save play|Best times|@"), std::string::npos) << r.screens[i];
    EXPECT_NE(r.screens[i].find(failed), std::string::npos) << r.screens[i];
  }
  EXPECT_NE(r.screens[9].find("|7 SKIPPED!|8 "), std::string::npos) << r.screens[9];
  EXPECT_NE(r.screens[9].find("|@8"), std::string::npos) << r.screens[9];
  playerstate st("state.dat");
  playerrec& p = only_player(st, "anna");
  EXPECT_EQ(p.levelsreached, 7);
  EXPECT_EQ(p.skipped[6], 1);
  EXPECT_EQ(p.skipped[7], 0);
  EXPECT_EQ(p.currentlevel, 7);
}
