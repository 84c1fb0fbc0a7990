// The delivered settings and pack table, and taking them from a program-file block.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "config/settings.h"
#include "support/testsupport.h"

// Checks the settings record and pack table that a program file carries as its last bytes: first
// the delivered values and the pattern rule, then blocks built in memory, then a block read from a
// file. The loading calls fill the globals Settings and Packtable, and a refused block has to
// leave the delivered values there. Since globals outlive a test, reset_block is registered to
// restore them on a test reset.
static void reset_block() { settings_defaults(); }
// The comma expression registers the hook during static initialisation, before a test can run; the
// bool only gives that call a place.
static const bool registered = (on_test_reset(reset_block), true);

TEST(settingsblock, delivered_defaults) {
  settingsrec s = delivered_settings();
  EXPECT_EQ(s.escape_alias_key, 1);
  EXPECT_EQ(s.escape_alias_enabled, 0);
  const std::uint8_t replay[] = {s.replay_pause_key, s.replay_backward_key, s.replay_slow2_key,
                                 s.replay_slow4_key, s.replay_fast2_key,    s.replay_fast4_key,
                                 s.replay_fast8_key};
  // In the order of replay above. Codes from 128 up are extended keys with bit 7 set: Up has scan
  // code 72, and 72 + 128 = 200.
  const std::uint8_t want[] = {57, 203, 208, 209, 200, 205, 201};
  EXPECT_EQ(std::memcmp(replay, want, sizeof want), 0);
  // An OR is 0 only if each operand is 0, so one comparison covers seven fields of a player.
  for (int p = 0; p < 2; p++)
    EXPECT_EQ(s.whirl_key[p] | s.whirl_enabled[p] | s.brake_alias_key[p] | s.brake_alias_enabled[p] |
                  s.brake_key[p] | s.whirl_rotate_left[p] | s.whirl_rotate_right[p],
              0);
  EXPECT_EQ(s.fast_search_needs_ctrl, 0);

  ASSERT_EQ(packcount(), 10);
  for (int i = 0; i < 10; i++) {
    const packrow& r = Packtable[i];
    EXPECT_TRUE(pack_pattern_ok(r.pattern)) << r.pattern;
    EXPECT_GT(std::strlen(r.pack_name), 0u);
    // The stats file may be empty, unlike the name, but must leave room for its terminator.
    EXPECT_LT(std::strlen(r.stats_file), (size_t)PACKSTATSSIZE);
  }
}

TEST(settingsblock, pattern_form) {
  // The accepted form is lev/, one to eight characters, then .lev. Wildcards count as characters:
  // abcdefgh (8) passes and abcdefghi (9) fails, as do an empty middle and one with a slash,
  // backslash or dot.
  struct c {
    const char* p;
    bool ok;
  } cases[] = {
      {"lev/a.lev", true},         {"lev/abcdefgh.lev", true}, {"lev/q?*.lev", true},
      {"lev/.lev", false},         {"lev/abcdefghi.lev", false}, {"lev/../x.lev", false},
      {"lev/a/b.lev", false},      {"lev/a\\b.lev", false},    {"lv/abc.lev", false},
      {"lev/abc.rec", false},      {"lev/abc.lev.x", false},   {"", false},
  };
  for (auto& t : cases)
    EXPECT_EQ(pack_pattern_ok(t.p), t.ok) << t.p;
}

// Copies the rows to the front of a full-size table; the zero fill turns the rest into empty rows,
// which end the table. The caller must pass no more than PACKROWS rows.
static std::vector<std::uint8_t> table_with(std::initializer_list<packrow> rows) {
  std::vector<std::uint8_t> t(PACKTABLESIZE, 0);
  int i = 0;
  for (const packrow& r : rows)
    std::memcpy(t.data() + PACKROWSIZE * i++, &r, PACKROWSIZE);
  return t;
}

TEST(settingsblock, block_round_trip_and_empty_table) {
  settingsrec s = delivered_settings();
  s.whirl_enabled[1] = 1;
  s.whirl_key[1] = 157;
  s.fast_search_needs_ctrl = 1;
  std::uint8_t rec[SETTINGSBLOCKSIZE];
  settings_to_block(s, rec);

  auto t = table_with({{"lev/one*.lev", "one.txt", "One"}, {"lev/two.lev", "", "Two"}});
  // Rows after the first empty one are ignored, even when they are garbage.
  std::memset(t.data() + 3 * PACKROWSIZE, 'x', PACKROWSIZE);
  // Row 2 is still empty and ends the table at two rows, so the garbage in row 3 must not get the
  // block refused.
  ASSERT_TRUE(settings_from_block(rec, sizeof rec, t.data(), t.size()));
  EXPECT_EQ(Settings.whirl_key[1], 157);
  EXPECT_EQ(Settings.fast_search_needs_ctrl, 1);
  EXPECT_EQ(packcount(), 2);
  EXPECT_STREQ(Packtable[1].pack_name, "Two");

  auto empty = table_with({});
  ASSERT_TRUE(settings_from_block(rec, sizeof rec, empty.data(), empty.size()));
  EXPECT_EQ(packcount(), 0);

  // All 64 rows used: the last row is the last 64 bytes of the table.
  std::vector<std::uint8_t> full(PACKTABLESIZE);
  for (int i = 0; i < PACKROWS; i++) {
    packrow r{"lev/p*.lev", "", "P"};
    std::memcpy(full.data() + i * PACKROWSIZE, &r, PACKROWSIZE);
  }
  ASSERT_TRUE(settings_from_block(rec, sizeof rec, full.data(), full.size()));
  // A full table has no empty row to end it, so the count has to stop at PACKROWS by itself.
  EXPECT_EQ(packcount(), PACKROWS);
}

TEST(settingsblock, damaged_block_means_defaults) {
  settingsrec s = delivered_settings();
  // Differs from the delivered 0, so a 0 in Settings after a refused block shows that none of this
  // record was kept.
  s.escape_alias_enabled = 1;
  std::uint8_t rec[SETTINGSBLOCKSIZE];
  settings_to_block(s, rec);
  auto good = table_with({{"lev/one*.lev", "one.txt", "One"}});

  std::uint8_t badmagic[SETTINGSBLOCKSIZE];
  std::memcpy(badmagic, rec, sizeof rec);
  badmagic[0] ^= 1;
  auto unterminated = good;
  // Fills the name field of row 0, which follows the pattern and stats fields, to its last byte
  // and so removes the terminator.
  std::memset(unterminated.data() + PACKPATTERNSIZE + PACKSTATSSIZE, 'n', PACKNAMESIZE);
  auto badpattern = table_with({{"lev/../../x.lev", "", "Up"}});
  auto badstats = table_with({{"lev/a.lev", "../evil.txt", "A"}});

  struct c {
    const char* what;
    const std::uint8_t* rec;
    std::size_t recsize;
    const std::vector<std::uint8_t>* table;
  } cases[] = {
      {"no record", nullptr, 0, &good},
      {"short record", rec, sizeof rec - 1, &good},
      {"wrong magic", badmagic, sizeof rec, &good},
      {"unterminated name", rec, sizeof rec, &unterminated},
      {"pattern leaving lev", rec, sizeof rec, &badpattern},
      {"stats file with a path", rec, sizeof rec, &badstats},
  };
  for (auto& t : cases) {
    EXPECT_FALSE(settings_from_block(t.rec, t.recsize, t.table->data(), t.table->size())) << t.what;
    EXPECT_EQ(Settings.escape_alias_enabled, 0) << t.what;
    EXPECT_EQ(packcount(), 10) << t.what;
  }
  EXPECT_FALSE(settings_from_block(rec, sizeof rec, good.data(), good.size() - 1));
}

TEST(settingsblock, read_from_the_end_of_the_program_file) {
  spit("prog", std::string(5000, '\x7f'));
  ASSERT_TRUE(settings_append_delivered("prog"));
  ASSERT_TRUE(settings_append_delivered("prog")); // a second run adds nothing
  std::string img = slurp("prog");
  // The block lies behind the program's own bytes: the record at 5000, then the table up to the
  // end of the file.
  ASSERT_EQ(img.size(), 5000u + SETTINGSBLOCKSIZE + PACKTABLESIZE);
  EXPECT_TRUE(settings_from_file("prog"));
  EXPECT_EQ(packcount(), 10);

  // What the tool would change: a switch in the record, the last pack row in use.
  settingsrec s = delivered_settings();
  s.escape_alias_enabled = 1;
  std::uint8_t rec[SETTINGSBLOCKSIZE];
  settings_to_block(s, rec);
  img.replace(5000, SETTINGSBLOCKSIZE, (const char*)rec, SETTINGSBLOCKSIZE);
  packrow last{"lev/z*.lev", "", "Last"};
  img.replace(img.size() - PACKROWSIZE, PACKROWSIZE, (const char*)&last, PACKROWSIZE);
  // Rows 10 to 62 need filling as well, since an empty row among them would end the count early;
  // row 63 was set just above.
  for (int i = 10; i < PACKROWS - 1; i++)
    img.replace(5000 + SETTINGSBLOCKSIZE + i * PACKROWSIZE, PACKROWSIZE, (const char*)&last, PACKROWSIZE);
  spit("prog", img);
  ASSERT_TRUE(settings_from_file("prog"));
  EXPECT_EQ(Settings.escape_alias_enabled, 1);
  EXPECT_EQ(packcount(), PACKROWS);
  EXPECT_STREQ(Packtable[PACKROWS - 1].pack_name, "Last");

  // No file, or one too short to hold a block: the delivered defaults.
  for (const char* p : {"", "missing", "short"}) {
    // As long as the table alone, which leaves no room for the record in front of it.
    spit("short", std::string(PACKTABLESIZE, '\0'));
    EXPECT_FALSE(settings_from_file(p)) << p;
    // The successful load above left 1 here, so a 0 after the first failing call shows that it
    // restored the defaults.
    EXPECT_EQ(Settings.escape_alias_enabled, 0) << p;
    EXPECT_EQ(packcount(), 10) << p;
  }
}
