// The statistics texts: stats.txt with its totals, the pack texts from the levels' own best times.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "base/datadir.h"
#include "base/files.h"
#include "base/error.h"
#include "config/settings.h"
#include "level/topol.h"
#include "statefix.h"
#include "state/stats.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

namespace {

// The constructor of the single static object Reset registers both callbacks during static
// initialisation, so no test has to ask for the state and settings defaults itself.
struct reset {
  reset() {
    on_test_reset(state_reset);
    on_test_reset(settings_defaults);
  }
} Reset;

const char* title(int index) {
  // The buffer is shared by all calls, so a returned title holds only until the next call and must
  // be used or copied before then. The index counts from 0: title(0) gives "Hill 1".
  static char buf[32];
  std::snprintf(buf, sizeof buf, "Hill %d", index + 1);
  return buf;
}

// A level file in lev/ with a name and a single-player table; without a trailer
// when trailer is false.
std::string levfile(const char* file, const char* levelname, rows single, bool trailer = true) {
  topol t;
  std::snprintf(t.levelname, sizeof t.levelname, "%s", levelname);
  set_table(t.besttimes.single, single);
  // A decoy: every file gets this multiplayer time of 10 hundredths, faster than most single times
  // used here. The pack texts list and total single player times only, so a "Multi" row or a 10 in
  // a total would show that the wrong table was read.
  set_table(t.besttimes.multi, {{10, "Multi"}}, "Only");
  t.header.hadtopten = trailer;
  std::vector<std::uint8_t> img = t.image(false);
  fs::create_directories("lev");
  std::string s(img.begin(), img.end());
  spit(std::string("lev/") + file, s);
  // The caller gets the bytes as well, so that it can write a damaged copy of the same level.
  return s;
}

// The fixed parts of a pack text, compared byte for byte with the output. The rule for a missing
// time differs from stats.txt: here it voids the total, which is then shown as dashes, where
// stats.txt adds ten minutes.
const std::string PACKHEAD =
    "This text file is generated automatically each time you quit the mofl program. If you modify this "
    "file, you will loose the changes next time you run the game. This is only an output file, the best times "
    "are stored in the LEV files.\r\n\r\n\r\n";
const std::string PACKPLAYERS =
    "The following are the single player total times for individual players. If a player doesn't have a time "
    "in the top ten for a level, his total time isn't calculated.\r\n";
const std::string PACKANON =
    "\r\nThe following is the anonymous total time of the best single player times. If there is no single "
    "player time for a level, the total time isn't calculated.\r\n";

} // namespace

TEST(stats, stats_txt_lists_the_tables_and_totals_with_ten_minutes_for_each_missing_time) {
  playerstate s;
  s.addplayer("Anna");
  s.addplayer("Bob");
  s.addplayer("Cid"); // no time anywhere
  set_table(s.besttimes[0].single, {{6543, "Anna"}, {7000, "Dan"}});
  set_table(s.besttimes[1].single, {{5000, "Dan"}});
  set_table(s.besttimes[1].multi, {{3000, "Dan"}}, "Bob");
  // set_table gives all its rows the same second name, so the second row, with Dan in second
  // place, is filled in by hand. The entry count has to be raised with it to make the row part of
  // the table.
  s.besttimes[1].multi.times[1] = 4000;
  std::snprintf(s.besttimes[1].multi.names1[1], TOPTENNAMESIZE, "Anna");
  std::snprintf(s.besttimes[1].multi.names2[1], TOPTENNAMESIZE, "Dan");
  s.besttimes[1].multi.entries = 2;
  set_table(s.besttimes[2].single, {{70000, "Anna"}}); // counts ten minutes only
  set_table(s.besttimes[53].single, {{100, "Bob"}});
  set_table(s.besttimes[54].single, {{100, "Anna"}}); // the last level does not count
  writestats(s, title);
  std::string t = slurp("stats.txt");

  // rfind with start position 0 can only match at the very beginning, so this checks a prefix. The
  // 70000 of level 3 is still listed in full as 11:40:00; the ten-minute limit applies to the
  // totals alone.
  EXPECT_EQ(t.rfind("This text file is generated automatically each time you quit the\r\n"
                    "mofl program. If you modify this file, you will loose the\r\n"
                    "changes next time you run the game. This is only an output file, the\r\n"
                    "best times are stored in the STATE.DAT binary file.\r\n"
                    "\r\n"
                    "Single player times:\r\n"
                    "\r\n"
                    "Level 1, Hill 1:\r\n"
                    "    01:05:43    Anna\r\n"
                    "    01:10:00    Dan\r\n"
                    "\r\n"
                    "Level 2, Hill 2:\r\n"
                    "    00:50:00    Dan\r\n"
                    "\r\n"
                    "Level 3, Hill 3:\r\n"
                    "    11:40:00    Anna\r\n"
                    "\r\n"
                    "Level 4, Hill 4:\r\n"
                    "\r\n",
                    0),
            0u);
  // Level 54 ends the single player part and the multiplayer part follows at once, numbered from
  // level 1 again. Each multiplayer row shows both names in their stored order.
  EXPECT_NE(t.find("\r\nLevel 54, Hill 54:\r\n    00:01:00    Bob\r\n\r\n\r\nMultiplayer times:\r\n\r\n"
                   "Level 1, Hill 1:\r\n\r\nLevel 2, Hill 2:\r\n"
                   "    00:30:00    Dan, Bob\r\n    00:40:00    Anna, Dan\r\n\r\nLevel 3, Hill 3:\r\n"),
            std::string::npos);
  EXPECT_EQ(t.find("Level 55"), std::string::npos);
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i] == '\n' && (i == 0 || t[i - 1] != '\r')) {
      ADD_FAILURE() << "a bare line feed at " << i;
      break;
    }

  // 54 levels count, so Cid, with no time, gets 54 * 10 minutes = 9 hours. Anna's single total is
  // 6543 hundredths (1:05:43) plus 53 * 10 minutes = 8:51:05:43. Combined, her 4000 with Dan
  // replaces one ten-minute level: 6543 + 4000 = 1:45:43, plus 52 * 10 minutes. Bob's 3000 counts
  // although he is the second name. The anonymous totals add 6543 + 5000 + 100 for single times
  // and 6543 + 3000 + 100 for combined ones, each plus 51 * 10 minutes, since level 3 is over the
  // limit.
  const std::string totals =
      "\r\nLevel 54, Hill 54:\r\n\r\n"
      "The following are the single player total times for individual players.\r\n"
      "If a player doesn't have a time in the top ten for a level, this\r\n"
      "will add ten minutes to the total time.\r\n"
      "08:51:05:43 Anna\r\n"
      "08:50:01:00 Bob\r\n"
      "09:00:00:00 Cid\r\n"
      "\r\n"
      "The following are the combined total times for individual players. For each\r\n"
      "level the best time is choosen of either the player's single player best\r\n"
      "time, or the best multiplayer time where the player was one of the two\r\n"
      "players.\r\n"
      "If a player doesn't have such a time for a level, this will add ten\r\n"
      "minutes to the total time.\r\n"
      "08:41:45:43 Anna\r\n"
      "08:40:31:00 Bob\r\n"
      "09:00:00:00 Cid\r\n"
      "\r\n"
      "The following is the anonymous total time of the best single player\r\n"
      "times. If there is no single player time for a level, this will\r\n"
      "add ten minutes to the total time.\r\n"
      "08:31:56:43\r\n"
      "\r\n"
      "The following is the anonymous combined total time of the best\r\n"
      "single or multiplayer times. If there is no single or multiplayer\r\n"
      "time for a level, this will add ten minutes to the total time.\r\n"
      "08:31:36:43\r\n"
      "\r\n";
  // The sizes are unsigned: with a shorter text the subtraction below would wrap round and substr
  // would throw instead of reporting a failed check.
  ASSERT_GE(t.size(), totals.size());
  EXPECT_EQ(t.substr(t.size() - totals.size()), totals);
}

TEST(stats, stats_txt_that_cannot_be_written_is_the_error_stop) {
  playerstate s;
  // The fault is set for creating the file, so the stop comes before any text is written.
  Savefaults.name = "stats.txt";
  Savefaults.create = true;
  EXPECT_EQ(expect_stop([&] { writestats(s, title); }), "Could not open STATS.TXT for writing!\r\n");
}

TEST(stats, a_pack_text_numbers_the_readable_levels_and_totals_who_rode_them_all) {
  // Dan has two rows here, and only his best may enter the totals: 1000 + 1000 gives 00:20:00. The
  // names Eightchr1 and Eightchr2 differ only in their ninth character and count as one rider,
  // listed under the name met first: 300000 + 310000 = 6100 seconds = 01:41:40:00.
  levfile("P1.lev", "First",
          {{1000, "Dan"}, {5000, "Dan"}, {100000, "Bob"}, {200000, "Anna"}, {300000, "Eightchr1"}});
  // The lower-case name and upper-case extension must still match the pattern P*.lev. Bob is
  // missing here and Cid in the first level, so both get dashes, and riders are listed in the
  // order in which they first appear.
  levfile("p2.LEV", "Second", {{1000, "Dan"}, {150000, "Cid"}, {200000, "Anna"}, {310000, "Eightchr2"}});
  ASSERT_TRUE(writepackstats("pstats.txt", "lev/P*.lev"));
  EXPECT_EQ(slurp("pstats.txt"),
            PACKHEAD +
                "Level 1, First:\r\n"
                "    00:10:00    Dan\r\n"
                "    00:50:00    Dan\r\n"
                "    16:40:00    Bob\r\n"
                "    33:20:00    Anna\r\n"
                "    50:00:00    Eightchr1\r\n"
                "\r\n"
                "Level 2, Second:\r\n"
                "    00:10:00    Dan\r\n"
                "    25:00:00    Cid\r\n"
                "    33:20:00    Anna\r\n"
                "    51:40:00    Eightchr2\r\n"
                "\r\n" +
                PACKPLAYERS +
                "00:20:00    Dan\r\n"
                "--:--:--:-- Bob\r\n"
                "01:06:40:00 Anna\r\n"
                "01:41:40:00 Eightchr1\r\n"
                "--:--:--:-- Cid\r\n" +
                PACKANON + "00:20:00\r\n");
}

TEST(stats, a_pack_text_skips_what_it_cannot_read_and_numbers_on) {
  levfile("ALP01_A.lev", "Alpha", {{6000, "Anna"}, {7000, "Bob"}});
  spit("lev/ALP02_B.lev", "POT06" + std::string(400, '\0')); // an old level
  std::string cut = levfile("ALP03_C.lev", "Cut", {{1, "Anna"}});
  spit("lev/ALP03_C.lev", cut.substr(0, cut.size() - 3));
  levfile("ALP04_D.lev", "Edited", {}); // saved by the editor: empty tables
  levfile("ALP04_E.lev", "No times", {{1, "Anna"}}, false); // no trailer at all
  levfile("alp05_f.lev", "Long", {{450000, "Anna"}});
  levfile("ALP06.txt", "Not a level file", {{1, "Anna"}});
  levfile("ALP07_LONGNAME.lev", "Name too long", {{1, "Anna"}});
  fs::create_directory("lev/ALP08_G.lev");
  // Six files are listed: the .txt file, the over-long name and the directory are left out already
  // here. Reading then drops the old level, the cut one and the one without a trailer, so three
  // levels remain, numbered without gaps.
  ASSERT_EQ(packfiles("lev/ALP*.lev").size(), 6u);
  // The shown name is in capitals while the name on disk keeps its case, which is needed to open
  // the file on a case-sensitive file system.
  EXPECT_EQ(packfiles("lev/ALP*.lev")[5].shown, "ALP05_F.LEV");
  EXPECT_EQ(packfiles("lev/ALP*.lev")[5].ondisk, "alp05_f.lev");

  ASSERT_TRUE(writepackstats("alp.txt", "lev/ALP*.lev"));
  // The level with an empty table is readable and takes a number, but nobody has a time on it.
  // That alone turns every total into dashes, Anna's and the anonymous one included.
  EXPECT_EQ(slurp("alp.txt"), PACKHEAD +
                                  "Level 1, Alpha:\r\n"
                                  "    01:00:00    Anna\r\n"
                                  "    01:10:00    Bob\r\n"
                                  "\r\n"
                                  "Level 2, Edited:\r\n"
                                  "\r\n"
                                  "Level 3, Long:\r\n"
                                  "    75:00:00    Anna\r\n"
                                  "\r\n" +
                                  PACKPLAYERS +
                                  "--:--:--:-- Anna\r\n"
                                  "--:--:--:-- Bob\r\n" +
                                  PACKANON + "--:--:--:--\r\n");
}

TEST(stats, a_pack_text_reads_the_installed_levels_it_lists) {
  // An installed game lists its own levels beside the player's; both must be read.
  levfile("INS1.lev", "Installed", {{6000, "Anna"}});
  levfile("INS2.lev", "Mine", {{7000, "Bob"}});
  fs::create_directories("inst/lev");
  // levfile writes to lev/ only, so the installed level is made there and then moved. Afterwards
  // each folder holds one of the two levels.
  fs::rename("lev/INS1.lev", "inst/lev/INS1.lev");
  set_shared_datadir(scratch_dir() + "/inst");
  ASSERT_EQ(packfiles("lev/INS*.lev").size(), 2u);
  ASSERT_TRUE(writepackstats("ins.txt", "lev/INS*.lev"));
  const std::string t = slurp("ins.txt");
  EXPECT_NE(t.find("Level 1, Installed:\r\n    01:00:00    Anna\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("Level 2, Mine:\r\n    01:10:00    Bob\r\n"), std::string::npos) << t;
}

TEST(stats, ten_times_of_one_rider_get_their_average) {
  levfile("AV1.lev", "Same", {{6000, "Zed"}, {6001, "Zed"}, {6002, "Zed"}, {6003, "Zed"}, {6004, "Zed"},
                              {6005, "Zed"}, {6006, "Zed"}, {6007, "Zed"}, {6008, "Zed"}, {6009, "Zed"}});
  levfile("AV2.lev", "Mixed", {{6000, "Zed"}, {6001, "Zed"}, {6002, "Zed"}, {6003, "Zed"}, {6004, "Zed"},
                               {6005, "Zed"}, {6006, "Zed"}, {6007, "Zed"}, {6008, "Zed"}, {6009, "Ann"}});
  levfile("AV3.lev", "Nine", {{6000, "Zed"}, {6001, "Zed"}, {6002, "Zed"}, {6003, "Zed"}, {6004, "Zed"},
                              {6005, "Zed"}, {6006, "Zed"}, {6007, "Zed"}, {6008, "Zed"}});
  ASSERT_TRUE(writepackstats("av.txt", "lev/AV?.lev"));
  std::string t = slurp("av.txt");
  // The times 6000 to 6009 average 6004.5 hundredths, which is 60.045 seconds, so the average is
  // printed with three digits after the seconds. It stands on the table's last row.
  EXPECT_NE(t.find("    01:00:08    Zed\r\n    01:00:09    Zed    Average: 01:00:045\r\n\r\nLevel 2"),
            std::string::npos);
  // The first and last occurrence coincide, so neither the table with one foreign name nor the one
  // with nine rows has an average.
  EXPECT_EQ(t.find("Average"), t.rfind("Average")) << "only the table of one rider";
  // Zed's best time is 6000 in each of the three levels: 18000 hundredths are three minutes.
  EXPECT_NE(t.find("03:00:00    Zed\r\n"), std::string::npos);
}

TEST(stats, a_pack_without_files_or_with_a_name_outside_its_folder_writes_nothing) {
  spit("old.txt", "old text");
  levfile("ONE.lev", "One", {{100, "Anna"}});
  EXPECT_FALSE(writepackstats("old.txt", "lev/NONE*.lev"));
  EXPECT_EQ(slurp("old.txt"), "old text");
  fs::create_directory("other");
  // The path leads out of lev/ into the folder made above. With a real level there, the patterns
  // that point to it are refused for their form and not for want of a match.
  levfile("../other/TWO.lev", "Two", {{100, "Anna"}});
  for (const char* bad : {"lev/../other/*.lev", "other/*.lev", "lev\\*.lev", "lev/", ""})
    EXPECT_FALSE(writepackstats("old.txt", bad)) << bad;
  EXPECT_EQ(slurp("old.txt"), "old text");
  // This pattern does match a level, as the last call of the test shows, so it is the output name
  // with its parent folder that is refused.
  EXPECT_FALSE(writepackstats("../out.txt", "lev/*.lev"));
  EXPECT_FALSE(fs::exists("../out.txt"));
  EXPECT_TRUE(writepackstats("new.txt", "lev/*.lev"));
}

TEST(stats, the_pack_table_rows_name_the_texts_up_to_the_first_empty_pattern) {
  levfile("ALP1.lev", "Alpha", {{100, "Anna"}});
  levfile("BET1.lev", "Beta", {{100, "Anna"}});
  levfile("ZET1.lev", "Zeta", {{100, "Anna"}});
  // Row 1 has a pattern but no text name and must leave no file. Row 2 ends the table with its
  // empty pattern, so zetstats.txt must not appear although row 3 has a matching level.
  packrow rows[4] = {{"lev/ALP*.lev", "alpstats.txt", "Alpha"},
                     {"lev/BET*.lev", "", "Beta"},
                     {"", "empty.txt", ""},
                     {"lev/ZET*.lev", "zetstats.txt", "Zeta"}};
  for (int i = 0; i < 4; ++i)
    Packtable[i] = rows[i];
  // A name that fills its field has no terminator.
  std::memcpy(Packtable[0].stats_file, "alp45678901234567.tx", PACKSTATSSIZE);
  writeallpackstats();
  EXPECT_NE(slurp("alp45678901234567.tx").find("Level 1, Alpha:"), std::string::npos);
  std::set<std::string> written;
  for (const auto& e : fs::directory_iterator("."))
    written.insert(e.path().filename().string());
  // The whole directory is compared, so a text written under any unexpected name fails the test
  // too.
  EXPECT_EQ(written, (std::set<std::string>{"alp45678901234567.tx", "lev"}));
}

TEST(stats, a_stats_txt_failing_anywhere_keeps_the_old_one_and_tells_the_user) {
  playerstate s;
  writestats(s, title);
  const std::string old = slurp("stats.txt");
  ASSERT_GT(old.size(), 1000u);
  s.addplayer("Anna");
  // statstext builds the text without touching the disk, so the new content is known while
  // stats.txt still holds the old one. The two must differ, or a failed write that had replaced
  // the file would go unnoticed.
  const std::string fresh = statstext(s, title);
  ASSERT_NE(fresh, old);
  // The message is the same wherever the write fails, even when the file could be opened.
  at_write_faults("stats.txt", fresh.size(), old, [&] { writestats(s, title); },
                  [](const std::string& t) { ASSERT_EQ(t, "Could not open STATS.TXT for writing!\r\n"); });
  writestats(s, title);
  EXPECT_EQ(slurp("stats.txt"), fresh) << "the new file is complete";
}
