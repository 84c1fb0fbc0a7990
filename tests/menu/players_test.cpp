// The player screens as a player uses them: typing a name, choosing, creating up to the limit, deleting.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "menu/players.h"
#include "menufix.h"
#include "screensfix.h"
#include "state/state.h"
#include "support/testsupport.h"

static std::unique_ptr<playerstate> from_file() { return std::make_unique<playerstate>("state.dat"); }

TEST(players, a_name_typed_at_start_up_is_the_first_player_then_others_are_created_and_chosen) {
  playerstate& s = screens_up();
  ASSERT_EQ(s.playercount, 0);
  typist().text("Anna9").key(K_ENTER);
  choose_first_player();
  ASSERT_EQ(s.playercount, 1);
  EXPECT_STREQ(s.players[0].name, "Anna9");
  EXPECT_STREQ(s.playera, "Anna9");
  EXPECT_STREQ(s.playerb, "Anna9") << "the first player is both";

  // From the Options screen: the cursor starts on player A's row; up to "Create New Player".
  typist().key(K_UP).key(K_ENTER).text("Bob").key(K_ENTER);
  choose_player(false, true);
  ASSERT_EQ(s.playercount, 2);
  EXPECT_STREQ(s.playera, "Bob");
  EXPECT_STREQ(s.playerb, "Anna9");
  // For B the cursor starts on Anna9 (row 1); one down is Bob.
  typist().key(K_DOWN).key(K_ENTER);
  choose_player(true, true);
  EXPECT_STREQ(s.playerb, "Bob");
  // At start-up the chooser starts on A (Bob, row 2); up picks Anna9.
  typist().key(K_UP).key(K_ENTER);
  choose_first_player();
  EXPECT_STREQ(s.playera, "Anna9");

  s.save();
  auto back = from_file();
  EXPECT_EQ(back->playercount, 2);
  EXPECT_EQ(back->getjatekosindex("Bob"), 1);
  EXPECT_STREQ(back->playera, "Anna9");
  EXPECT_STREQ(back->playerb, "Bob");
}

struct namecase {
  const char* what;
  std::function<void(typist&)> keys;
  const char* name;
};
static void PrintTo(const namecase& c, std::ostream* os) { *os << c.what; }
class name_entry_keys : public testing::TestWithParam<namecase> {};

TEST_P(name_entry_keys, only_letters_and_digits_up_to_eight_are_taken) {
  screens_up();
  typist t;
  GetParam().keys(t);
  t.key(K_ENTER);
  char name[MAXPLAYERNAME + 1] = "junk";
  ASSERT_EQ(name_entry(name, true), 1);
  EXPECT_STREQ(name, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(cases, name_entry_keys, testing::Values(
  namecase{"eight characters", [](typist& t) { t.text("abcdefg8"); }, "abcdefg8"},
  namecase{"a ninth is ignored", [](typist& t) { t.text("abcdefghi"); }, "abcdefgh"},
  namecase{"dot blank and minus are ignored", [](typist& t) { t.text("a.b c-d"); }, "abcd"},
  namecase{"shift gives capitals", [](typist& t) { t.text("ZoE0"); }, "ZoE0"},
  namecase{"backspace removes the last", [](typist& t) { t.text("Abx").key(K_BACK_T).text("c"); }, "Abc"},
  namecase{"backspace on nothing", [](typist& t) { t.key(K_BACK_T).text("q"); }, "q"},
  namecase{"enter on an empty name is ignored", [](typist& t) { t.key(K_ENTER).text("x"); }, "x"},
  namecase{"after the ninth is refused a backspace makes room", [](typist& t) { t.text("abcdefghi").key(K_BACK_T).text("z"); }, "abcdefgz"}));

TEST(players, escape_leaves_quietly_in_options_and_ends_the_game_unsaved_outside) {
  playerstate& s = screens_up();
  typist().text("ab").key(K_ESC);
  char name[MAXPLAYERNAME + 1] = "";
  EXPECT_EQ(name_entry(name, true), 0);
  s.addplayer("Ann");
  std::snprintf(s.playera, sizeof s.playera, "Ann");
  typist().text("ab").key(K_ESC);
  new_player(false, true);
  EXPECT_EQ(s.playercount, 1) << "Escape in options mode creates nobody";
  EXPECT_STREQ(s.playera, "Ann");
  typist().key(K_ESC);
  choose_player(true, true);
  EXPECT_EQ(s.playercount, 1);

  // At start-up Escape in the chooser ends the run; state.dat stays as it was.
  s.save();
  std::string before = slurp("state.dat");
  s.sound = 0;
  typist().key(K_DOWN).key(K_ESC);
  EXPECT_NE(exit_code([] { choose_first_player(); }), -1);
  EXPECT_EQ(slurp("state.dat"), before);
}

class no_player_yet : public testing::TestWithParam<bool> {};

TEST_P(no_player_yet, escape_from_the_first_name_ends_the_game) {
  playerstate& s = screens_up();
  std::string before = slurp("state.dat");
  typist().text("ab").key(K_ESC);
  bool options = GetParam();
  EXPECT_NE(exit_code([options] { options ? new_player(false, true) : choose_first_player(); }), -1);
  EXPECT_EQ(s.playercount, 0);
  EXPECT_EQ(slurp("state.dat"), before);
}

INSTANTIATE_TEST_SUITE_P(from, no_player_yet, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "options" : "start_up"; });

TEST(players, the_49th_player_is_accepted_and_the_50th_refused) {
  playerstate& s = screens_up();
  for (int i = 0; i < 48; ++i)
    s.addplayer(("P" + std::to_string(i)).c_str());
  std::snprintf(s.playera, sizeof s.playera, "P7");
  // Left Ctrl and Left jump to "Create New Player" over a list of 49 rows.
  typist().holding({K_LCTRL}, K_LEFT).key(K_ENTER).text("Last").key(K_ENTER);
  choose_player(false, true);
  ASSERT_EQ(s.playercount, 49);
  EXPECT_STREQ(s.players[48].name, "Last");
  EXPECT_STREQ(s.playera, "Last");
  // The chooser now has 50 rows; the last is the new player.
  typist().holding({K_LCTRL}, K_RIGHT).key(K_ENTER);
  choose_player(true, true);
  EXPECT_STREQ(s.playerb, "Last");

  typist().holding({K_LCTRL}, K_LEFT).key(K_ENTER).text("More").key(K_ENTER);
  EXPECT_EQ(expect_stop([] { choose_player(false, true); }),
            "Sorry, no more players can get onto the list!\r\n");
  EXPECT_EQ(s.playercount, 49);
}

TEST(players, left_ctrl_and_left_alt_delete_the_chosen_player_in_options_mode) {
  playerstate& s = screens_up();
  for (const char* n : {"Ann", "Ben", "Cid"})
    s.addplayer(n);
  std::snprintf(s.playera, sizeof s.playera, "Ben");
  std::snprintf(s.playerb, sizeof s.playerb, "Cid");
  s.players[2].levelsreached = 7;
  s.players[2].skipped[3] = 1;

  // The cursor starts on Ben, A's player: deleted; A falls to slot 0. The list stays up.
  typist().holding({K_LCTRL, K_LALT_T}, K_ENTER).key(K_ESC);
  choose_player(false, true);
  ASSERT_EQ(s.playercount, 2);
  EXPECT_STREQ(s.players[0].name, "Ann");
  EXPECT_STREQ(s.players[1].name, "Cid");
  EXPECT_EQ(s.players[1].levelsreached, 7) << "records move down whole";
  EXPECT_EQ(s.players[2].name[0], 0) << "the freed slot is cleared";
  EXPECT_STREQ(s.playera, "Ann");
  EXPECT_STREQ(s.playerb, "Cid");

  // Only Left Ctrl: an ordinary choice.
  typist().holding({K_LCTRL}, K_ENTER);
  choose_player(true, true);
  EXPECT_EQ(s.playercount, 2);
  EXPECT_STREQ(s.playerb, "Cid");

  // A new player takes the freed slot with no progress.
  typist().holding({K_LCTRL}, K_LEFT).key(K_ENTER).text("Dan").key(K_ENTER);
  choose_player(false, true);
  ASSERT_EQ(s.playercount, 3);
  EXPECT_STREQ(s.players[2].name, "Dan");
  EXPECT_EQ(s.players[2].levelsreached, 0);
  EXPECT_EQ(s.players[2].skipped[3], 0);

  // B's player (Cid, row 2) deleted: B falls to slot 0; the cursor stays on row 2, now Dan,
  // who goes too; with one player left the third request changes nothing.
  typist().holding({K_LCTRL, K_LALT_T}, K_ENTER).holding({K_LCTRL, K_LALT_T}, K_ENTER)
      .holding({K_LCTRL, K_LALT_T}, K_ENTER).key(K_ESC);
  choose_player(true, true);
  EXPECT_EQ(s.playercount, 1);
  EXPECT_STREQ(s.playerb, s.players[0].name);
  // The last player cannot be deleted.
  typist().holding({K_LCTRL, K_LALT_T}, K_ENTER).key(K_ESC);
  choose_player(true, true);
  EXPECT_EQ(s.playercount, 1);
}

TEST(players, outside_options_mode_left_ctrl_and_left_alt_only_choose) {
  playerstate& s = screens_up();
  for (const char* n : {"Ann", "Ben"})
    s.addplayer(n);
  std::snprintf(s.playera, sizeof s.playera, "Ann");
  typist().key(K_DOWN).holding({K_LCTRL, K_LALT_T}, K_ENTER);
  choose_player(false, false);
  EXPECT_EQ(s.playercount, 2);
  EXPECT_STREQ(s.playera, "Ben");
}
