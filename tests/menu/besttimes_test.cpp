// The best-times screens as a player reaches them: the menu, the list of levels and a level's table on screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "gfx/abc8.h"
#include "level/topol.h"
#include "menu/besttimes.h"
#include "menu/chooser.h"
#include "menu/menuframe.h"
#include "menu/menupics.h"
#include "menu/textlist.h"
#include "menufix.h"
#include "play/load/loadlevel.h"
#include "screensfix.h"
#include "state/state.h"
#include "support/testsupport.h"

// Runs the best-times screens on scripted keys and a simulated clock, then checks the frames
// presented and the row texts left behind. Keys are scheduled before a screen function is called,
// because that call returns only when the script has led out of it. For a table, topten_texts
// gives the expected texts and differing_pixels draws them to compare with the recorded frame.
// Here entry() appends without sorting, so callers add times in rising order, in hundredths of a
// second.
static void entry(topten& t, int time, const char* a, const char* b = "") {
  int i = t.entries++;
  t.times[i] = time;
  std::snprintf(t.names1[i], TOPTENNAMESIZE, "%s", a);
  std::snprintf(t.names2[i], TOPTENNAMESIZE, "%s", b);
}

// Joins text and position, as in "Ann @120,110", so one comparison checks both.
static std::string item(const szoveglista& l, int i) {
  return std::string(l.items[i].text) + " @" + std::to_string(l.items[i].x) + "," + std::to_string(l.items[i].y);
}

// Pixels in which the last frame presented before `before` differs from a frame of the
// texts alone on the menu background; -1 when there is no such frame.
static int differing_pixels(std::uint32_t before, szoveglista& texts) {
  const headless::frame* onscreen = nullptr;
  for (const headless::frame& f : hl().frames)
    if (f.at < before)
      onscreen = &f;
  if (!onscreen)
    return -1;
  // The pixels are copied because menuframe() below adds a frame to the same store, which may move
  // the one onscreen points to.
  std::vector<std::uint8_t> got = onscreen->pixels;
  menuframe(&texts, true);
  const std::vector<std::uint8_t>& ref = hl().frames.back().pixels;
  int differ = 0;
  // Each unequal pixel adds 1, so 0 means the two frames are identical.
  for (std::size_t i = 0; i < got.size(); ++i)
    differ += got[i] != ref[i];
  return differ;
}

TEST(besttimes, the_table_of_a_level_with_times_shows_them_in_order_on_screen) {
  playerstate& s = screens_up();
  s.addplayer("Ann");
  // The list goes one row past the furthest level reached, so 5 gives six rows and level 3 can be
  // selected.
  s.players[0].levelsreached = 5;
  topten& t = s.besttimes[2].single;
  entry(t, 99, "Ann");
  entry(t, 6543, "Bob");
  entry(t, 360000, "Cid");
  entry(s.besttimes[2].multi, 50, "Zed", "Yul"); // the other table stays out of it

  hl().max_frames = 1000;
  typist k;
  // Best Times starts on single player: the list, two down to level 3, its table.
  k.key(K_ENTER).key(K_DOWN).key(K_DOWN).key(K_ENTER).wait(200);
  // This is the script's time after the wait and before the first Escape, so the last frame
  // earlier than it is the table's.
  std::uint32_t shown = k.t;
  // One Escape each for the table, the list and the menu.
  k.key(K_ESC).key(K_ESC).key(K_ESC);
  besttimes_menu();

  szoveglista want;
  char title[TEXTLENGTH + 1];
  std::snprintf(title, sizeof title, "3: %s", internaltitle(2));
  topten_texts(t, title, true, want);
  // One title and a name and a time for each of three entries: 1 + 3 * 2. Rows are 34 pixels
  // apart.
  ASSERT_EQ(want.count, 7);
  EXPECT_EQ(item(want, 0).substr(0, 3), "3: ");
  EXPECT_EQ(want.items[0].y, 37);
  EXPECT_EQ(item(want, 1), "Ann @120,110");
  EXPECT_EQ(item(want, 2), "00:00:99 @360,110");
  EXPECT_EQ(item(want, 3), "Bob @120,144");
  EXPECT_EQ(item(want, 4), "01:05:43 @360,144");
  EXPECT_EQ(item(want, 5), "Cid @120,178");
  // 360000 hundredths is a full hour, which the minutes field can't hold, so the largest time that
  // fits is shown.
  EXPECT_EQ(item(want, 6), "59:59:99 @360,178") << "no hours on the table";

  EXPECT_EQ(differing_pixels(shown, want), 0) << "the table screen shows other texts";
}

TEST(besttimes, an_empty_table_shows_nothing_and_waits_for_no_key) {
  screens_up();
  std::uint32_t before = hl().now;
  // No key is scheduled, so a screen that waited for one would move the clock well past the limit
  // below.
  internal_topten_screen(0, true);
  EXPECT_LT(hl().now, before + 5);
}

TEST(besttimes, a_long_pair_of_names_is_cut_at_its_end_before_the_time_column) {
  screens_up();
  topten t = {};
  entry(t, 1234, "Wwwwwwwwwwwwww", "Mmmmmmmmmmmmmm");
  entry(t, 2345, "Al", "Bo");
  szoveglista l;
  topten_texts(t, "x", false, l);
  std::string full = "Wwwwwwwwwwwwww  Mmmmmmmmmmmmmm", cut = l.items[1].text;
  ASSERT_LT(cut.size(), full.size());
  EXPECT_EQ(full.compare(0, cut.size(), cut), 0) << cut;
  EXPECT_EQ(l.items[1].x, 80);
  EXPECT_EQ(l.items[2].x, 400);
  // Names start at 80 and times at 400; with 4 pixels kept free, 316 remain for the pair.
  EXPECT_LE(Pmenufont->len(cut.c_str()), 400 - 80 - 4);
  std::string onemore = full.substr(0, cut.size() + 1);
  EXPECT_GT(Pmenufont->len(onemore.c_str()), 400 - 80 - 4) << "cut no more than needed";
  EXPECT_STREQ(l.items[3].text, "Al  Bo");
  EXPECT_STREQ(l.items[4].text, "00:23:45");
}

TEST(besttimes, the_list_reaches_one_past_the_furthest_player_but_never_the_last_level) {
  playerstate& s = screens_up();
  EXPECT_EQ(besttimes_rows(true), 1) << "no players: level 1 only";
  s.addplayer("Ann");
  s.addplayer("Bob");
  s.players[0].levelsreached = 3;
  s.players[1].levelsreached = 1;
  // The furthest player counts, whoever that is: max(3, 1) + 1 = 4. With 53 reached the result is
  // 54, and 55 still gives 54.
  EXPECT_EQ(besttimes_rows(true), 4);
  s.players[1].levelsreached = 53;
  EXPECT_EQ(besttimes_rows(true), 54);
  s.players[1].levelsreached = 55;
  EXPECT_EQ(besttimes_rows(true), 54);
  for (int i = 0; i < 54; ++i) {
    std::string label = Rubrikak[i], start = std::to_string(i + 1) + " " + internaltitle(i) + " ";
    EXPECT_EQ(label.compare(0, start.size(), start), 0) << label;
    EXPECT_GE(Pmenufont->len(Rubrikak[i]), LISTLABELWIDTH) << label;
    EXPECT_STREQ(Secondcolumn[i], "-");
  }
  // A label grows only by the blanks it needs.
  std::string last = Rubrikak[0];
  // Without its last character the label must fall short of the width, which shows the padding
  // stopped as soon as it was wide enough.
  last.pop_back();
  EXPECT_LT(Pmenufont->len(last.c_str()), LISTLABELWIDTH);
}

TEST(besttimes, the_menu_starts_on_the_play_mode_s_list_with_each_level_s_best_entry) {
  playerstate& s = screens_up();
  s.singleplayer = 0;
  entry(s.besttimes[0].single, 100, "Solo");
  entry(s.besttimes[0].multi, 200, "Ann", "Bob");
  entry(s.besttimes[0].multi, 300, "Cid", "Dan");
  typist().key(K_ENTER).key(K_ESC).key(K_ESC);
  besttimes_menu();
  EXPECT_STREQ(Secondcolumn[0], "Ann  Bob") << "multiplayer list";
  // The menu starts on the multiplayer row again, so one step up reaches single player, whose list
  // overwrites the same second column.
  typist().key(K_UP).key(K_ENTER).key(K_ESC).key(K_ESC);
  besttimes_menu();
  EXPECT_STREQ(Secondcolumn[0], "Solo");
}

TEST(besttimes, the_current_level_shows_its_own_table_under_its_name) {
  screens_up();
  Ptop = new topol();
  std::snprintf(Ptop->levelname, sizeof Ptop->levelname, "Hill Climb");
  entry(Ptop->besttimes.multi, 4200, "Ann", "Bob");
  entry(Ptop->besttimes.multi, 4300, "Cid", "Dan");
  hl().max_frames = 1000;
  typist k;
  k.wait(100);
  std::uint32_t shown = k.t;
  k.key(K_ENTER);
  current_topten_screen(false);
  szoveglista want;
  topten_texts(Ptop->besttimes.multi, "Hill Climb", false, want);
  // The title plus two entries of two texts each. A multiplayer table uses columns 80 and 400, a
  // single-player one 120 and 360.
  ASSERT_EQ(want.count, 5);
  EXPECT_EQ(item(want, 1), "Ann  Bob @80,110");
  EXPECT_EQ(item(want, 4), "00:43:00 @400,144");
  EXPECT_EQ(differing_pixels(shown, want), 0);
  // Its single-player table is empty: nothing is shown.
  std::uint32_t before = hl().now;
  current_topten_screen(true);
  EXPECT_LT(hl().now, before + 5);
  releaselevel();
}
